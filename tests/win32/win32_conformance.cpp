// SPDX-License-Identifier: MIT
// The conformance suite (tests/forms/Conformance.cpp) on the Win32 backend
// under Wine: keys go through the window's own message filter as the
// message loop hands them over.
#include "forms/win32/Win32Backend.h"
#include "forms/win32/Window.h"
#include "tests/forms/Conformance.h"

#include <windows.h>

namespace {

using forms::ControlKey;

// Drives real Win32 windows from the calling thread, with no message loop running: keys and menu
// choices are injected directly, and settle handles whatever they leave queued. Lookups go both
// ways between Win32 handles and the form's table: keyOf turns a window handle into a control's
// key, and place turns a menu item's key into a menu handle and position.
class Win32Driver final : public conformance::Driver {
public:
    forms::Backend& backend() override { return backend_; }
    void settle() override
    {
        MSG msg;
        // Ends as soon as the queue is empty instead of blocking; messages posted during dispatch
        // are handled in the same call.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (forms::win32::preTranslate(msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    void press(forms::Form& form, forms::Key key, bool shift) override
    {
        // WM_KEYDOWN carries no shift state, so it is put in the thread's keyboard table, where
        // 0x80 marks a key as down.
        BYTE state[256] {};
        ::GetKeyboardState(state);
        state[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(state);
        HWND focus = ::GetFocus();
        // Handled before press returns, but a WM_CHAR made by TranslateMessage is posted and waits
        // for settle.
        MSG msg {focus != nullptr ? focus : of(form).handle(), WM_KEYDOWN, vk(key), 0, 0, {}};
        if (!forms::win32::preTranslate(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // Otherwise shift would still read as held at later input.
        state[VK_SHIFT] = 0;
        ::SetKeyboardState(state);
    }
    std::optional<ControlKey> focused(forms::Form& form) override { return keyOf(form, ::GetFocus()); }
    std::optional<ControlKey> controlAt(forms::Form& form, int x, int y) override
    {
        forms::win32::Window& w = of(form);
        const POINT at {forms::win32::toDevicePixels(x, w.dpi()), forms::win32::toDevicePixels(y, w.dpi())};
        HWND child = ::ChildWindowFromPointEx(w.handle(), at, CWP_SKIPINVISIBLE);
        // A point on no child yields the form's own window, which is not a control.
        return child == w.handle() ? std::nullopt : keyOf(form, child);
    }
    void chooseMenu(forms::Form& form, ControlKey item) override
    {
        // The item must be a leaf: GetMenuItemID gives -1 for one that opens a submenu.
        const auto [menu, position] = place(form, item);
        ::SendMessageW(of(form).handle(), WM_COMMAND, MAKEWPARAM(::GetMenuItemID(menu, position), 0), 0);
    }
    bool opensItems(forms::Form& form, ControlKey barItem) override
    {
        const auto [menu, position] = place(form, barItem);
        return ::GetSubMenu(menu, position) != nullptr;
    }

private:
    forms::win32::Win32Backend backend_;

    static forms::win32::Window& of(forms::Form& form) { return static_cast<forms::win32::Window&>(*form.window()); }
    static WPARAM vk(forms::Key key)
    {
        switch (key) {
        case forms::Key::Tab:
            return VK_TAB;
        case forms::Key::Enter:
            return VK_RETURN;
        case forms::Key::Space:
            return VK_SPACE;
        case forms::Key::Escape:
            return VK_ESCAPE;
        case forms::Key::Up:
            return VK_UP;
        case forms::Key::Down:
            return VK_DOWN;
        case forms::Key::Left:
            return VK_LEFT;
        case forms::Key::Right:
            return VK_RIGHT;
        case forms::Key::Other:
            break;
        }
        return 0;
    }
    static std::optional<ControlKey> keyOf(forms::Form& form, HWND hwnd)
    {
        forms::win32::Window& w = of(form);
        // Climbs from an inner window, such as the edit box inside a combo box, to the control
        // listed in the table.
        for (; hwnd != nullptr && hwnd != w.handle(); hwnd = ::GetParent(hwnd))
            for (const forms::Control& c : form.data().controls)
                if (w.control(forms::keyOf(c)) == hwnd)
                    return forms::keyOf(c);
        return std::nullopt;
    }
    // The menu that holds an item, and its position there: the bar's items
    // and each bar item's items in table order.
    static std::pair<HMENU, int> place(forms::Form& form, ControlKey item)
    {
        HMENU bar = ::GetMenu(of(form).handle());
        int position = -1;
        const forms::Menu* row = nullptr;
        for (const forms::Menu& m : form.data().menus)
            if (m.id.value == item.first && m.index == item.second)
                row = &m;
        // Counts only siblings. With rows File, Open and Exit under File, then Help, Exit gets 1
        // in File's submenu and Help gets 1 on the bar. The item must be in the table, since row
        // is dereferenced.
        for (const forms::Menu& m : form.data().menus) {
            if (row->parent.isSet() ? m.parent == row->parent : !m.parent.isSet())
                ++position;
            if (&m == row)
                break;
        }
        if (!row->parent.isSet())
            return {bar, position};
        // The parent is sought among bar items only, so menus nest one level deep here.
        int parentPosition = -1;
        for (const forms::Menu& m : form.data().menus) {
            if (!m.parent.isSet())
                ++parentPosition;
            if (!m.parent.isSet() && m.id == row->parent)
                break;
        }
        return {::GetSubMenu(bar, parentPosition), position};
    }
};

}  // namespace

int main()
{
    Win32Driver driver;
    return conformance::run(driver, "win32");
}
