// SPDX-License-Identifier: MIT
#pragma once
// The forms runtime's backend on Windows: the windows of the tables as
// native Win32 controls (Window.h), and the message loop.

#include "forms/Backend.h"

#include <memory>
#include <vector>

#include <windows.h>

namespace forms::win32 {

class Win32Backend final : public Backend {
public:
    Win32Backend();
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    std::unique_ptr<forms::Window> createWindow(const FormData& data, WindowEvents& events) override;
    void disposeLater(std::shared_ptr<forms::Window> window) override;
    // The loop ends at once when quit() is called: no message that is
    // already queued runs after it.
    int run() override;
    void quit(int status) override;
    // The folder of vorbix.exe (GetModuleFileNameW).
    std::filesystem::path programFolder() const override;

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND messages_ = nullptr; // a message-only window: the disposal's wake-up
    std::vector<std::shared_ptr<forms::Window>> closed_;
    bool comReady_ = false;
    bool quitting_ = false;
    int status_ = 0;
};

} // namespace forms::win32
