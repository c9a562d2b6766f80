// SPDX-License-Identifier: MIT
// Shows one window of the program's tables through the Win32 backend, for
// the end-to-end tests under Wine: form_viewer NAME [--options N] [--item
// TEXT]... NAME is Form1, Form2, Form3 or THELP. --options N hides the
// question window's options beyond the first N; each --item adds an entry
// to the rules window's list; --dpi D then tells the shown window that it
// is now on a screen of D DPI, as Windows does when it is moved to one.
// What the player does is written to standard
// output, one line each: "click NAME INDEX" and "close"; the title-bar
// close ends the program with status 0.
#include "forms/win32/Win32Backend.h"
#include "forms/win32/Window.h"
#include "rules_window/RulesWindow.h"
#include "screens/Form1.h"
#include "screens/Form2.h"
#include "screens/Form3.h"

#include "forms/win32/Text.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

using forms::ControlKey;

class Printer final : public forms::WindowEvents {
public:
    Printer(const forms::FormData& data, forms::Backend& backend) : data_(data), backend_(backend) {}
    void clicked(ControlKey key) override
    {
        const char* name = "?";
        for (const forms::Control& c : data_.controls)
            if (c.id.value == key.first)
                name = c.name;
        for (const forms::Menu& m : data_.menus)
            if (m.id.value == key.first)
                name = m.name;
        std::printf("click %s %d\n", name, key.second);
        std::fflush(stdout);
    }
    void geometryChanged() override {}
    void closedByUser() override
    {
        std::printf("close\n");
        std::fflush(stdout);
        backend_.quit(0);
    }

private:
    const forms::FormData& data_;
    forms::Backend& backend_;
};

} // namespace

// The sizes of the window's small and big icons: "icons 16 32".
int iconSize(HWND hwnd, WPARAM which)
{
    HICON icon = reinterpret_cast<HICON>(::SendMessageW(hwnd, WM_GETICON, which, 0));
    ICONINFO info {};
    if (icon == nullptr || !::GetIconInfo(icon, &info))
        return 0;
    BITMAP bitmap {};
    ::GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    if (info.hbmColor != nullptr)
        ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

void printIcons(HWND hwnd)
{
    std::printf("icons %d %d\n", iconSize(hwnd, ICON_SMALL), iconSize(hwnd, ICON_BIG));
    std::fflush(stdout);
}

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: form_viewer Form1|Form2|Form3|THELP [--options N] [--item TEXT]... [--dpi D]\n");
        return 2;
    }
    const std::wstring name = argv[1];
    const forms::FormData* data = name == L"Form1" ? &Form1::Data
        : name == L"Form2"                         ? &Form2::Data
        : name == L"Form3"                         ? &Form3::Data
        : name == L"THELP"                         ? &THELP::Data
                                                   : nullptr;
    if (data == nullptr) {
        std::fprintf(stderr, "form_viewer: no form of that name\n");
        return 2;
    }
    forms::win32::Win32Backend backend;
    Printer printer(*data, backend);
    forms::win32::Window window(*data, printer);
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::wstring option = argv[i];
        if (option == L"--options") {
            const int shown = std::stoi(argv[i + 1]);
            for (int k = shown + 1; k <= 6; ++k)
                window.setVisible(ControlKey(static_cast<int>(Form2Control::Op), k), false);
        } else if (option == L"--item") {
            const ControlKey list(static_cast<int>(THELPControl::Combo1), 0);
            window.addItem(list, forms::win32::narrow(argv[i + 1]));
            window.setListPosition(list, 0);
        }
    }
    window.display();
    printIcons(window.handle());
    for (int i = 2; i + 1 < argc; i += 2)
        if (std::wstring(argv[i]) == L"--dpi") {
            const int dpi = std::stoi(argv[i + 1]);
            RECT r {};
            ::GetWindowRect(window.handle(), &r);
            r.right = r.left + ::MulDiv(r.right - r.left, dpi, static_cast<int>(window.dpi()));
            r.bottom = r.top + ::MulDiv(r.bottom - r.top, dpi, static_cast<int>(window.dpi()));
            ::SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&r));
            printIcons(window.handle());
        }
    // The first control in tab order that takes the focus, as the forms
    // runtime chooses it.
    const forms::Control* first = nullptr;
    for (const forms::Control& c : data->controls)
        if (c.tabIndex >= 0 && (first == nullptr || c.tabIndex < first->tabIndex)
            && window.takesTabFocus(ControlKey(c.id.value, c.index)))
            first = &c;
    if (first != nullptr)
        window.setOpeningFocus(ControlKey(first->id.value, first->index));
    return backend.run();
}
