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
// Colours are the system's: text in COLOR_BTNTEXT on COLOR_BTNFACE, a
// read-only text box's in COLOR_WINDOWTEXT on COLOR_WINDOW, so that a dark
// or high-contrast scheme reads as the system draws it. A table's colour is
// kept unless the system is in high contrast or the colour does not stand
// out from the background (a contrast ratio under 3:1, as blue on black);
// the window repaints when the system's colours or settings change.
//
// A multi-line text box is a read-only EDIT. The EDIT control lays out its
// whole text at once, and a line that it wraps into many rows costs it the
// square of their number; the window therefore breaks a line of more than
// a few rows into rows itself, at the box's width (after a blank where a
// row has one), and hands the EDIT short lines only. text() gives the text
// without those breaks; they are made again when the width or the font
// changes. Even so the EDIT takes some microseconds for each character (some
// seventy under Wine where its font lacks the character and Uniscribe looks
// for another), so a text of more than EditChars characters, or with more
// than EditMissingGlyphs that the font lacks, is shown in a TextView
// (TextView.h), which lays out only what it shows; the box is one or the
// other as its text asks, the other one hidden.
//
// Keys go through the dialog manager (IsDialogMessageW, see preTranslate),
// the window being a private dialog class, except Tab and the arrows of an
// option group: Windows ties those to the stacking order, in which command
// buttons are on top here, so the window follows its table's tab order
// itself. An option group is one tab stop (the selected option, or the
// first shown one), whose arrows move among the shown options and pick the
// one they reach. Where Windows' convention differs, the Linux build's
// behaviour is kept:
//   - Enter presses only the focused button; elsewhere it does nothing.
//     The focused command button is drawn as the default one, and no
//     other is, after any sequence of keys, clicks and activations (the
//     dialog manager leaves the look of its last default button behind
//     when the focus comes back to the window);
//   - Escape presses nothing and closes nothing (a multi-line EDIT in a
//     dialog would close it);
//   - an access key needs Alt, as on Linux; Windows' dialog manager also
//     takes the letter alone when the focus is on a button.

#include "forms/Backend.h"
#include "forms/FormData.h"
#include "forms/Rules.h"
#include "forms/win32/Fonts.h"
#include "forms/win32/TextView.h"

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

// The contrast ratio of two colours (1 to 21), as WCAG 2 defines it.
double contrastRatio(COLORREF a, COLORREF b);
// The colour a control's text is drawn in: the table's (set) colour unless
// high contrast is on or it stands out from background by less than 3:1,
// else the system's text colour.
COLORREF chooseTextColour(bool set, COLORREF table, COLORREF system, COLORREF background, bool highContrast);
// Whether the system is in high contrast (SPI_GETHIGHCONTRAST).
bool highContrastOn();

// A line of more rows than this is broken by the window (see above).
inline constexpr std::size_t RowsLeftToTheEdit = 4;
// A text longer than this, or with more characters than this that its font
// lacks, goes to a TextView instead of the EDIT (see above).
inline constexpr std::size_t EditChars = 65536;
inline constexpr std::size_t EditMissingGlyphs = 2048;
// How many of text's code units font has no glyph for (GetGlyphIndicesW).
std::size_t missingGlyphs(HWND control, HFONT font, std::wstring_view text);

class Window final : public forms::Window, private ControlFacts {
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
    void setTextUtf16(ControlKey key, std::u16string text) override;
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
    // What the window's shown labels and frames say now, in reading order:
    // the opening control's accessible description.
    std::string description() const;

    // The window of ours that hwnd is or lies in, or nullptr.
    static Window* of(HWND hwnd);
    // Enter on the focused command button: pressed; true when it was one.
    bool enter(const MSG& msg);
    // Tab, Shift+Tab and the arrows of an option group: true when taken.
    bool navigate(const MSG& msg);

private:
    struct Item {
        const Control* row;
        HWND hwnd = nullptr;  // none for the line
        Bounds twips;         // where it is now, in twips
        double points = 0;    // its font size now
        std::wstring accessibleName;
        // A multi-line text box: its text, and where the window broke its
        // lines into rows for the EDIT.
        std::wstring text;
        HWND other = nullptr; // the TextView while the EDIT is shown, or the other way round
        std::vector<std::size_t> breaks; // offsets in text before which a row was broken
        std::size_t top = 0;             // where the line at the top begins, while emptied
        bool refill = false; // to be given again once the layout settles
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
    // What the rules (forms/Rules) ask of the window: shown and enabled, and
    // where a control is now.
    bool shown(ControlKey key) const override;
    Bounds place(ControlKey key) const override;
    void paintLines(HDC dc);
    Item& item(ControlKey key);
    const Item& item(ControlKey key) const;
    const MenuItem& menuItem(ControlKey key) const;
    RECT clientRectFor(unsigned dpi) const;
    void refreshDescription();
    // setText and setTextUtf16, with the text as Windows takes it.
    void putText(ControlKey key, std::wstring wide);
    void makeIcons();
    void markDefaultButton();
    bool pressFocusedButton();
    void fill(Item& item);
    void emptyBeforeLayout(Item& item);
    void refillLater();
    void showIn(Item& item, bool view);
    COLORREF textColour(const Item& item, COLORREF background) const;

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
    HWND described_ = nullptr;  // the opening control, which carries the description
    std::wstring description_;  // the description it was last given
};

// What the message loop does with a message before dispatching it: keys
// for our windows go through IsDialogMessageW and the window's own Tab and
// arrows, as described above. True when the message is done with.
bool preTranslate(MSG& msg);

// Releases the accessibility property service that the windows asked COM
// for; the backend calls it before CoUninitialize.
void releaseAccessibilityServices();

} // namespace forms::win32
