// SPDX-License-Identifier: MIT
#pragma once
// A form's window made of native Win32 controls, from its table: BUTTON for
// command buttons, auto radio buttons and frames, STATIC for labels, a
// read-only multi-line EDIT for text boxes, a COMBOBOX drop-down list, a
// menu bar with check marks, and the line, which the window draws itself.
//
// Places and sizes are the table's twips, as pixels twips x DPI / 1440 at
// the window's DPI; a window moved to a screen of another DPI lays itself
// out again from its controls' twips, fonts included (WM_DPICHANGED).
//
// Keys go through the dialog manager (IsDialogMessageW, see runMessageLoop),
// the window being a private dialog class, except Tab and the arrows of an
// option group: Windows ties those to the stacking order, in which command
// buttons are on top here, so the window follows its table's tab order
// itself. An option group is one tab stop (the selected option, or the
// first shown one), whose arrows move among the shown options and pick the
// one they reach. Where Windows' convention differs, the Linux build's
// behaviour is kept:
//   - Enter presses only the focused button; elsewhere it does nothing,
//     there being no default button;
//   - Escape presses nothing and closes nothing (a multi-line EDIT in a
//     dialog would close it);
//   - an access key needs Alt, as on Linux; Windows' dialog manager also
//     takes the letter alone when the focus is on a button.

#include "forms/Backend.h"
#include "forms/FormData.h"
#include "forms/win32/Fonts.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <windows.h>

namespace forms::win32 {

// Pixels of twips at dpi.
int toDevicePixels(int twips, unsigned dpi);
int toTwipsAt(int pixels, unsigned dpi);

class Window final : public forms::Window {
public:
    // Builds the window hidden, at its table's size for the system's DPI.
    Window(const FormData& data, WindowEvents& events);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() override;

    HWND handle() const { return hwnd_; }
    unsigned dpi() const { return dpi_; }

    void display() override;
    void bringToFront() override;
    void activate() override;
    void closeFromCode() override;
    bool isVisible() const override;

    std::string caption() const override;
    void setCaption(std::string_view text) override;
    int outerWidth() const override;
    int outerHeight() const override;

    std::string text(ControlKey key) const override;
    void setText(ControlKey key, std::string_view text) override;
    Bounds bounds(ControlKey key) const override;
    void setBounds(ControlKey key, Bounds twips) override;
    void setVisible(ControlKey key, bool visible) override;
    void setFontSize(ControlKey key, double points) override;
    void setAccessibleName(ControlKey key, std::string_view text) override;
    void setFocus(ControlKey key) override;
    bool takesTabFocus(ControlKey key) const override;
    void setOpeningFocus(ControlKey key) override;

    bool selected(ControlKey key) const override;
    void setSelected(ControlKey key, bool selected) override;

    void clearList(ControlKey key) override;
    void addItem(ControlKey key, std::string_view item) override;
    int listCount(ControlKey key) const override;
    int listPosition(ControlKey key) const override;
    void setListPosition(ControlKey key, int position) override;

    void setLineX2(ControlKey key, int twips) override;

    bool checked(ControlKey menu) const override;
    void setChecked(ControlKey menu, bool checked) override;

    // The native control of a row (nullptr for the line); for tests.
    HWND control(ControlKey key) const;

    // The window of ours that hwnd is or lies in, or nullptr.
    static Window* of(HWND hwnd);
    // Tab, Shift+Tab and the arrows of an option group: true when taken.
    bool navigate(const MSG& msg);

private:
    struct Item {
        const Control* row;
        HWND hwnd = nullptr;  // none for the line
        Bounds twips;         // where it is now, in twips
        double points = 0;    // its font size now
        std::wstring accessibleName;
    };
    struct MenuItem {
        const Menu* row;
        UINT id;
        HMENU owner;
    };

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void focus(HWND control);
    void fitClient(int width, int height);
    HMENU createMenus();
    void layout();
    void place(Item& item);
    void applyFont(Item& item);
    void fitLabel(Item& item);
    void fixTabStop(ControlId container);
    void paintLines(HDC dc);
    Item& item(ControlKey key);
    const Item& item(ControlKey key) const;
    const MenuItem& menuItem(ControlKey key) const;
    RECT clientRectFor(unsigned dpi) const;

    const FormData& data_;
    WindowEvents& events_;
    HWND hwnd_ = nullptr;
    HMENU menuBar_ = nullptr;
    HICON bigIcon_ = nullptr, smallIcon_ = nullptr; // the table's, made for this window
    unsigned dpi_ = 96;
    FontCache fonts_;
    std::vector<Item> items_;
    std::map<ControlKey, std::size_t> byKey_;
    std::vector<MenuItem> menus_;
    std::map<ControlKey, std::size_t> menuByKey_;
};

// What the message loop does with a message before dispatching it: keys
// for our windows go through IsDialogMessageW and the window's own Tab and
// arrows, as described above. True when the message is done with.
bool preTranslate(MSG& msg);

} // namespace forms::win32
