// SPDX-License-Identifier: MIT
// The conformance suite: what a player can tell apart in a window, as tables
// of cases written once and run on every backend through the forms API
// (Runtime, Form, Backend, Window). Plain C++, no toolkit.
//
// A backend's test program gives the suite a Driver: the backend, and the
// few things a player does or sees that Backend.h does not carry (a key
// pressed at the focus, the focused control, the control drawn on top at a
// point, a menu item chosen, the shape of the menu bar).
#pragma once

#include "forms/Backend.h"
#include "forms/Form.h"
#include "forms/Rules.h"

#include <optional>

namespace conformance {

class Driver {
public:
    virtual forms::Backend& backend() = 0;
    // Delivers what is waiting in the event loop (shows, focus changes).
    virtual void settle() {}
    // The player presses `key` (with Shift) where the focus is now.
    virtual void press(forms::Form& form, forms::Key key, bool shift) = 0;
    // The control that has the keyboard focus in the form's window.
    virtual std::optional<forms::ControlKey> focused(forms::Form& form) = 0;
    // The control drawn on top at a point of the client area (twips);
    // nullopt when none is there.
    virtual std::optional<forms::ControlKey> controlAt(forms::Form& form, int x, int y) = 0;
    // The player chooses a menu item (or a command of the menu bar).
    virtual void chooseMenu(forms::Form& form, forms::ControlKey item) = 0;
    // Whether a menu-bar item opens items below it (else it is a command).
    virtual bool opensItems(forms::Form& form, forms::ControlKey barItem) = 0;
    // Whether the build throws C++ exceptions; the browser build is made
    // without, and a programming error there ends the program at once, so
    // the validation table is left out.
    virtual bool throwsExceptions() const { return true; }

protected:
    ~Driver() = default;
};

// Runs every table; prints each failed row under `backendName`. Returns the
// process's exit status: 0 when every row held.
int run(Driver& driver, const char* backendName);

}  // namespace conformance
