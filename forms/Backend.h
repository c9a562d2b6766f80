// SPDX-License-Identifier: MIT
// What a toolkit provides to the forms runtime: windows built from form
// data, the properties of their controls, and the event loop.
//
// The runtime (Form, Runtime) decides everything a player can tell apart:
// when Load, Resize and Click run, which control gets the focus when a window
// opens, when the program ends, and which calls are programming errors. A
// backend only carries out what it is told, and reports what the player did
// through WindowEvents. Every control key it is given is a row of the
// window's table, and every call names a control of the kind it is for (the
// runtime checks both first). Texts are UTF-8 (but for setTextUtf16's);
// places and sizes are twips.
//
// The rules of behaviour are stated and worked out once, toolkit-free; a
// backend asks them over the facts of its window (Rules.h's ControlFacts:
// shown, selected, place) and carries out the answer:
//   - the table is valid before anything is made: forms::validate
//     (Rules.h), which the runtime applies and std::logic_error reports;
//   - controls are made frames first, then by tab index: makingOrder
//     (FormData.h); the tab order follows it: tabOrder, nextTabStop;
//   - an option group is one tab stop, its options in shown order:
//     optionGroup, groupTabStop, isTabStop;
//   - the arrows go round the shown options and select the one they reach,
//     as a click would: arrowTarget, keyOutcome;
//   - a hidden focused control passes the focus on: focusAfterHiding;
//   - stacking is the table's order with command buttons on top:
//     stackingOrder;
//   - the menu shape: a bar item that items name opens them, else it is a
//     command on the bar: opensItems;
//   - access keys and the keys of a window: accessTarget, keyOutcome;
//   - the Japanese faces and the 9 pt default: forms/Fonts.h.
// The conformance suite (tests/forms/Conformance.cpp) checks every backend
// against them.
#pragma once

#include "forms/FormData.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace forms {

// A control or menu item of one window: its handle's value and array index.
using ControlKey = std::pair<int, int>;

// A control's place and size in twips, from its window's client area or its
// frame.
struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;
};

// What a window reports to its form. A closed window reports nothing.
class WindowEvents {
public:
    // The player chose a control (button, option, list entry) or a menu item.
    virtual void clicked(ControlKey key) = 0;
    // The window's outer size may have changed: shown, resized, maximised,
    // framed by the window manager.
    virtual void geometryChanged() = 0;
    // The player closed the window from its title bar.
    virtual void closedByUser() = 0;

protected:
    ~WindowEvents() = default;
};

// One opening of a form's window with its controls and menus. Deleting it
// deletes the window at once.
class Window {
public:
    virtual ~Window() = default;

    // Puts the window on screen for the first time; it may report
    // geometryChanged() before it returns.
    virtual void display() = 0;
    // Shows the window again, in front, and makes it the active one.
    virtual void bringToFront() = 0;
    virtual void activate() = 0;
    // Hides the window for good; from now on it reports nothing.
    virtual void closeFromCode() = 0;
    virtual bool isVisible() const = 0;

    virtual std::string caption() const = 0;
    virtual void setCaption(std::string_view text) = 0;
    // Twips, border and title bar included.
    virtual int outerWidth() const = 0;
    virtual int outerHeight() const = 0;

    // Caption of a label, button, option or frame; text of a text box, whose
    // lines break with CR LF.
    virtual std::string text(ControlKey key) const = 0;
    virtual void setText(ControlKey key, std::string_view text) = 0;
    // The same with the text in UTF-16, the one text of this interface that
    // is not UTF-8: a text of megabytes made as UTF-16 goes to a toolkit
    // whose strings are UTF-16 without being encoded and decoded on the way,
    // and is taken by value, so that a backend may keep it as it is. A
    // surrogate without its partner shows as U+FFFD.
    virtual void setTextUtf16(ControlKey key, std::u16string text) = 0;
    virtual Bounds bounds(ControlKey key) const = 0;
    virtual void setBounds(ControlKey key, Bounds twips) = 0;
    virtual void setVisible(ControlKey key, bool visible) = 0;
    virtual void setFontSize(ControlKey key, double points) = 0;
    // The name a screen reader gives the control.
    virtual void setAccessibleName(ControlKey key, std::string_view text) = 0;
    virtual void setFocus(ControlKey key) = 0;
    // Whether the control takes the focus by Tab now: shown, enabled, and a
    // control that takes it (an option group's one stop).
    virtual bool takesTabFocus(ControlKey key) const = 0;
    // Gives the first focus of a newly opened window to the control; a
    // screen reader hears what the window's labels say with it.
    virtual void setOpeningFocus(ControlKey key) = 0;

    // Option buttons: one selected per container. Deselecting the selected
    // one leaves none selected.
    virtual bool selected(ControlKey key) const = 0;
    virtual void setSelected(ControlKey key, bool selected) = 0;

    // Drop-down lists. Setting the position reports nothing.
    virtual void clearList(ControlKey key) = 0;
    virtual void addItem(ControlKey key, std::string_view item) = 0;
    virtual int listCount(ControlKey key) const = 0;
    virtual int listPosition(ControlKey key) const = 0;  // -1: none
    virtual void setListPosition(ControlKey key, int position) = 0;

    // Lines: the x of the second end point.
    virtual void setLineX2(ControlKey key, int twips) = 0;

    // Menu items' check marks. Choosing an item never changes its mark by
    // itself; only setChecked does.
    virtual bool checked(ControlKey menu) const = 0;
    virtual void setChecked(ControlKey menu, bool checked) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Builds the window of `data`, hidden, at its design size: its controls
    // made in makingOrder, stacked in stackingOrder, captions, fonts,
    // colours, flags and menus (opensItems) as the table says. The data has
    // passed forms::validate.
    virtual std::unique_ptr<Window> createWindow(const FormData& data, WindowEvents& events) = 0;
    // Deletes a closed window once control is back in the event loop: a
    // handler of that window may still be running.
    virtual void disposeLater(std::shared_ptr<Window> window) = 0;

    // Runs the event loop until quit(); returns its status.
    virtual int run() = 0;
    // Makes the running run() return `status`.
    virtual void quit(int status) = 0;

    // The folder that holds the running program (forms/ExecutableFolder.h
    // finds it on Linux and Windows).
    virtual std::filesystem::path programFolder() const = 0;
};

}  // namespace forms
