// SPDX-License-Identifier: MIT
// The player's clicks and keys, given at once or queued all together before
// the program gets to any of them.
#pragma once

#include "forms/Form.h"
#include "tests/support/EventLoop.h"

#include <QString>

#include <map>
#include <vector>

class Form2;
class Program;
class QAbstractButton;
class QAction;
class QWidget;
class QMenuBar;

namespace support {

// The player presses a command button with the mouse.
[[nodiscard]] bool click(forms::Form& form, forms::ControlId button, int index = 0);

// The player clicks option `index` of the question window on its round mark.
[[nodiscard]] bool clickOption(Form2& form, int index);

// The window of `form` becomes the active one.
[[nodiscard]] bool activate(forms::Form& form);

// The player types Alt+key into the active window, at its focus.
[[nodiscard]] bool pressAlt(forms::Form& form, Qt::Key key);

// Presses the button by mouse, or by its access key.
[[nodiscard]] bool press(forms::Form& form, forms::ControlId button, bool byKey, Qt::Key key);

// Plays the game on screen to its end with the given option numbers.
[[nodiscard]] bool playGame(Program& program, const std::vector<int>& choices);

// How the player presses a command button.
enum class How {
    Mouse,      // press and release on the button
    EnterKey,   // Enter while the button has the focus
    ClickSlot,  // the button's click()
};

// Queues one press of `button`; nothing of it runs before the event loop.
void postPress(QAbstractButton* button, How how);

// Queues a mouse click on a command of the menu bar itself.
void postMenuClick(QMenuBar* bar, QAction* command);

// Queues a close of the top-level window from its title bar.
void postTitleBarClose(QWidget* window);

// Queues the presses of `script` on the window that `form` has open now,
// one letter a press: a letter of `buttons` presses that button, 'X' closes
// the window from its title bar. Every press goes to this one window, also
// when it has closed by the time the press arrives.
[[nodiscard]] bool postScript(forms::Form& form, const QString& script, How how,
                              const std::map<char, forms::ControlId>& buttons);

// Queues the presses of `script` as postScript() does, delivers them as
// main()'s loop would, and checks that the run of `form`'s runtime has come
// to `end` (checkEnd()); the test fails otherwise.
void runScript(forms::Form& form, const QString& script, How how,
               const std::map<char, forms::ControlId>& buttons, End end);

}  // namespace support

Q_DECLARE_METATYPE(support::How)
