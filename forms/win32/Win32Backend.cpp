// SPDX-License-Identifier: MIT
#include "forms/win32/Win32Backend.h"

#include "forms/win32/Window.h"
#include "forms/ExecutableFolder.h"

#include <stdexcept>

#include <objbase.h>

namespace forms::win32 {
namespace {

// Runs the message loop and puts off the destruction of closed windows to a later message.
// disposeLater keeps a window alive in closed_ and posts kDispose to a message-only window, whose
// procedure empties the list. quit sets a flag that run tests between messages, and run empties
// the list itself on leaving.
constexpr wchar_t kMessagesClass[] = L"VorbixMessages";
constexpr UINT kDispose = WM_APP + 1;

} // namespace

Win32Backend::Win32Backend()
{
    // COM, for the accessibility property service of the windows.
    comReady_ = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    WNDCLASSEXW wc {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kMessagesClass;
    ::RegisterClassExW(&wc); // fails harmlessly when a second backend registers it again
    messages_ = ::CreateWindowExW(0, kMessagesClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
    if (messages_ == nullptr)
        throw std::runtime_error("the message window could not be made");
    ::SetWindowLongPtrW(messages_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32Backend::~Win32Backend()
{
    // Waiting windows are destroyed first, while COM is still up.
    closed_.clear();
    ::DestroyWindow(messages_);
    releaseAccessibilityServices(); // COM's objects go before COM does
    if (comReady_)
        ::CoUninitialize();
}

LRESULT CALLBACK Win32Backend::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kDispose) {
        if (auto* self = reinterpret_cast<Win32Backend*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            self->closed_.clear();
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

std::unique_ptr<forms::Window> Win32Backend::createWindow(const FormData& data, WindowEvents& events)
{
    return std::make_unique<Window>(data, events);
}

void Win32Backend::disposeLater(std::shared_ptr<forms::Window> window)
{
    // The list's share keeps the window alive while the caller is still inside it. One kDispose
    // clears all that wait; further ones find the list empty.
    closed_.push_back(std::move(window));
    ::PostMessageW(messages_, kDispose, 0, 0);
}

int Win32Backend::run()
{
    quitting_ = false;
    MSG msg;
    while (!quitting_) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        // Zero is WM_QUIT and a negative value an error; msg is not to be dispatched in either
        // case.
        if (got == 0 || got < 0)
            break;
        // A message handled here must not reach TranslateMessage, which would make a WM_CHAR of
        // the key.
        if (preTranslate(msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // A kDispose still queued at quit is not dispatched by this loop.
    closed_.clear();
    return status_;
}

void Win32Backend::quit(int status)
{
    status_ = status;
    quitting_ = true;
    // Also ends a loop that Windows runs itself (a menu, a move).
    ::PostQuitMessage(status);
}

std::filesystem::path Win32Backend::programFolder() const
{
    return executableFolder();
}

} // namespace forms::win32
