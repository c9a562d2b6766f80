// SPDX-License-Identifier: MIT
// The browser backend: each window of the tables a panel of the page, its
// controls the platform's own elements (forms.js builds them), the rules of
// behaviour from forms/Rules.
//
// What it implements: every call of Backend.h; panels with a title bar and
// a close box, stacked newest in front, brought forward by a click, dragged
// by the title bar, resized from the corner; the whole set scaled to fit
// the viewport; Tab, the arrows, Enter, Space, Escape and the access keys
// (Alt or Option with a letter, on event.code) as forms/Rules decides; a
// file dropped on a panel handed to the program (onFileDropped).
// What it does not do: run() cannot block in a page, so the page's own
// event loop runs the program (main_web.cpp); there are no window icons
// (the page has its own); idle-time warm-up is not needed, the browser lays
// out each panel when it is shown.
#pragma once

#include "forms/Backend.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace forms::web {

class WebBackend final : public Backend {
public:
    WebBackend();
    ~WebBackend() override;

    std::unique_ptr<Window> createWindow(const FormData& data, WindowEvents& events) override;
    void disposeLater(std::shared_ptr<Window> window) override;
    // Returns at once with 0: the page's event loop delivers the input.
    int run() override;
    // Ends the game on the page: every panel goes and the page says so.
    void quit(int status) override;
    // The page's folder, as the rules reader names places in it.
    std::filesystem::path programFolder() const override;

    // A file (its name and bytes) dropped on the panel of the form named.
    using FileDropped = std::function<void(const std::string& form, std::string name, std::string bytes)>;
    void onFileDropped(FileDropped handler);

    bool ended() const { return ended_; }

private:
    bool ended_ = false;
};

// The CSS font families of a table's face, Japanese faces of Windows,
// macOS and iOS, Android and Linux in turn; the default for no face.
std::string fontFamiliesFor(const char* face);
// Points of a font of the table; 9 for none.
double pointsFor(const Font& font);

}  // namespace forms::web
