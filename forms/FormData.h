// SPDX-License-Identifier: MIT
// Form data: a window described as one declarative table of controls (and
// one of menus), in twips.
//
// Each row gives a control's handle, kind, name, array index, place and size,
// caption, font, colour and tab index. The handle is a value of the enum
// class that the window declares next to its table; the form's accessors and
// its Click handler take those handles, so a misspelt control does not
// compile. The name becomes the control's name in the toolkit (a Qt
// widget's objectName).
//
// The tables are plain data: texts are UTF-8, colours, fonts and icons are
// values that a toolkit backend turns into its own.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace forms {

// 15 twips to a logical pixel (at 96 DPI); the toolkit scales logical
// pixels on high-DPI screens.
inline constexpr int TwipsPerPixel = 15;
int toPixels(int twips);
int toTwips(int pixels);

namespace detail {
template <class E>
inline constexpr char handleTag = 0;
}  // namespace detail

// A control's (or a menu's) handle: a value of a window's enum class. It
// remembers which enum class it came from, so that the handle of another
// window is never taken for one of this window's controls.
struct ControlId {
    int value = -1;
    const void* type = nullptr;

    constexpr ControlId() = default;
    template <class E>
        requires(std::is_enum_v<E> && !std::is_convertible_v<E, int>)
    constexpr ControlId(E e) : value(static_cast<int>(e)), type(&detail::handleTag<E>)
    {
    }
    constexpr bool isSet() const { return type != nullptr; }
    friend constexpr bool operator==(const ControlId&, const ControlId&) = default;
};

enum class Kind { Label, CommandButton, OptionButton, TextBox, Frame, ComboBox, Line };

struct Colour {
    bool set = false;
    std::uint8_t r = 0, g = 0, b = 0;
};
inline constexpr Colour DefaultColour{};
inline constexpr Colour Blue{true, 0, 0, 255};
inline constexpr Colour Red{true, 255, 0, 0};

// A stored face name with its point size, fractions kept. No face means the
// window's default font.
struct Font {
    const char* face = nullptr;
    double points = 0;
    bool bold = false;
};

// Control settings beyond place, caption, font and colour.
enum Flag : unsigned {
    NoFlags = 0,
    MultiLine = 1u << 0,    // text box: several lines, wrapped at the width
    Locked = 1u << 1,       // text box: read-only
    VScroll = 1u << 2,      // text box: vertical scroll bar
    AutoSize = 1u << 3,     // label: fits each new caption at once
    Border = 1u << 4,       // label: single border
    Selected = 1u << 5,     // option button: selected in the form
    ReadWhole = 1u << 6,    // text box: a screen reader reads each paragraph whole
};

struct Control {
    ControlId id;            // the handle
    int tabIndex;            // -1: takes no place in the tab order
    Kind kind;
    const char* name;        // the control's name in the toolkit
    int index;               // index in a control array; 0 when none
    int left, top, width, height;  // twips, from the client area or frame
    const char* caption;     // caption or text; nullptr when none
    Font font;
    Colour colour;
    unsigned flags = NoFlags;
    ControlId container = {};              // the holding frame, if any
    const char* accessibleName = nullptr;  // for controls without a caption
};

// A menu control. Items with no parent sit on the menu bar; a bar item with
// items below it opens them, one without is a command on the bar itself.
// Menus take their handles from the same enum class as the controls.
struct Menu {
    ControlId id;
    const char* name;
    int index;
    const char* caption;
    ControlId parent = {};  // the bar item holding this one, if any
    bool checked = false;
};

// A window icon: the same picture at several sizes, each size x size px,
// given as the bytes of a PNG file (which the backend decodes: every
// toolkit, and Windows itself, reads PNG).
struct IconImage {
    int size;
    std::span<const unsigned char> png;
};
struct Icon {
    std::span<const IconImage> images;  // smallest first
};

struct FormData {
    const char* name;
    const char* caption;
    int clientWidth, clientHeight;  // twips
    std::span<const Control> controls;
    std::span<const Menu> menus = {};
    const Icon* icon = nullptr;
};

// The order controls are made in: frames first, so that the controls they
// hold have their parent, then the others by tab index, then those without.
// A window's tab order follows it.
std::vector<const Control*> makingOrder(std::span<const Control> controls);

}  // namespace forms
