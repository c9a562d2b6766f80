// SPDX-License-Identifier: MIT
// The rules of behaviour that every backend applies to a window of a table,
// worked out here once from the table and from what the window shows now.
// A backend supplies the few facts (ControlFacts) and carries out the
// answer: which control the Tab key goes to, where the arrows go in an
// option group, where the focus goes when a focused option is hidden, how
// the controls stack, which control an access key presses, and whether a
// key is the window's at all.
#pragma once

#include "forms/Backend.h"
#include "forms/FormData.h"

#include <optional>
#include <string_view>
#include <vector>

namespace forms {

// What a backend tells the rules about a window's controls as they are now.
class ControlFacts {
public:
    // Shown (with every frame that holds it) and enabled.
    virtual bool shown(ControlKey key) const = 0;
    // An option button that is selected.
    virtual bool selected(ControlKey key) const = 0;
    // The control's place now, in twips from its container.
    virtual Bounds place(ControlKey key) const = 0;

protected:
    ~ControlFacts() = default;
};

inline ControlKey keyOf(const Control& c)
{
    return {c.id.value, c.index};
}

// The table's row of a key; nullptr when the table has none.
const Control* rowOf(const FormData& data, ControlKey key);

// Whether a control of this kind can take the keyboard focus at all.
bool canTakeFocus(Kind kind);

// The controls that can take the focus, in tab order (makingOrder).
std::vector<ControlKey> tabOrder(const FormData& data);

// The option buttons of the same container as `option`, in the order they
// are shown: top to bottom, then left to right (the table's order where two
// lie at one place).
std::vector<ControlKey> optionGroup(const FormData& data, ControlKey option, const ControlFacts& facts);

// An option group's one tab stop: its selected option while that one is
// shown, else its first shown option; nullopt when none is shown.
std::optional<ControlKey> groupTabStop(const FormData& data, ControlKey option, const ControlFacts& facts);

// Whether the control takes the focus by Tab now: shown, a kind that takes
// the focus, and for an option its group's one stop.
bool isTabStop(const FormData& data, ControlKey key, const ControlFacts& facts);

// Where Tab (forward) or Shift+Tab goes from `from` (none: from before the
// first control); it wraps round. nullopt when no control is a tab stop.
std::optional<ControlKey> nextTabStop(const FormData& data, std::optional<ControlKey> from, bool forward,
                                      const ControlFacts& facts);

// Where an arrow key goes from a focused option: the next (Down, Right) or
// previous (Up, Left) shown option of its group, round from the last to
// the first; the backend focuses and selects it, as a click would. nullopt
// when the group shows no other option.
std::optional<ControlKey> arrowTarget(const FormData& data, ControlKey option, bool forward,
                                      const ControlFacts& facts);

// Where the focus goes when the focused control `hidden` is hidden: its
// group's selected option while that one is shown, else the next tab stop
// after it; nullopt: nowhere.
std::optional<ControlKey> focusAfterHiding(const FormData& data, ControlKey hidden, const ControlFacts& facts);

// Whether a table is one that a window can be built from; throws
// std::logic_error naming the form and the row otherwise: a control or a
// menu listed twice, a control whose container is no frame of the table, a
// menu whose parent is no item of the menu bar listed before it. The
// runtime applies it before any backend builds the window, and each backend
// again before it makes anything.
void validate(const FormData& data);

// The menu shape: a menu-bar item (no parent) that some item names as its
// parent opens those items below it; one that none names is a command on the
// bar itself. Items sit under their bar item in table order.
bool opensItems(const FormData& data, const Menu& barItem);

// The controls from the bottom of the stack to the top: the table's order,
// with the command buttons (in table order) above every other control.
std::vector<ControlKey> stackingOrder(const FormData& data);

// The access key of a caption: the letter after a single "&" ("&&" is a
// literal "&"), upper case; 0 when it has none.
char accessKeyOf(const char* caption);

// A caption as shown: the "&" of its access key dropped, "&&" made "&".
std::string shownCaption(std::string_view caption);

// What an access key (an upper-case letter or digit, with Alt) does in a
// window.
struct AccessTarget {
    enum Kind { None, Control, MenuBarItem } kind = None;
    ControlKey key{};
};
// A shown control whose caption has the key comes first (a command button
// before a menu-bar item with the same key); else a menu-bar item. An
// option button or a command button is pressed; any other control passes
// the focus to the next tab stop after it (a label names the control after
// it).
AccessTarget accessTarget(const FormData& data, char letter, const ControlFacts& facts);

// The keys of a window, as a backend hands them over; everything else is
// the platform's own.
enum class Key { Other, Tab, Enter, Space, Escape, Up, Down, Left, Right };

// What a key press on the focused control does.
enum class KeyAction {
    Platform,      // not the window's: the platform does as it always does
    Swallow,       // nothing happens (Escape; Enter anywhere but a button)
    Press,         // press the focused control (a command button, or an option)
    MoveFocus,     // Tab or Shift+Tab: to `target`
    SelectOption,  // an arrow in an option group: focus and select `target`
};
struct KeyOutcome {
    KeyAction action = KeyAction::Platform;
    std::optional<ControlKey> target;
};
// Enter and Space press only the focused command button (Space also an
// option); Escape does nothing; Tab follows the tab order; the arrows move
// within an option group. In a text box or a list the arrows, Space and
// Enter are the platform's.
KeyOutcome keyOutcome(const FormData& data, std::optional<ControlKey> focused, Key key, bool shift,
                      const ControlFacts& facts);

}  // namespace forms
