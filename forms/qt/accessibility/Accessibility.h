// SPDX-License-Identifier: MIT
// What the forms layer tells a screen reader, beyond Qt's own accessibility.
//
// Windows of forms are frames named by their caption; their client areas and
// frames list their children in reading order (AccessibilityReading.h). A
// text box marked to be read whole reports each paragraph as one line
// (AccessibilityText.h). A window says nothing before it is first shown, and
// name changes carry the new name (AccessibilityEvents.h); a text box given
// a new text is read anew where it has or takes the focus. Option buttons
// name their group of shown options (AtSpiBridgeShim.h). The control
// that takes the focus when a window opens describes what the window's
// labels say.
#pragma once

#include <functional>

class QComboBox;
class QString;
class QWidget;

namespace forms::qt::accessibility {

// Installs the interfaces and the event handling above, once per process.
void install();

// Marks a form's top-level window: its accessible role is a frame.
void markWindow(QWidget* window);
// Marks a multi-line text box whose paragraphs a screen reader reads whole.
void markReadWhole(QWidget* textBox);

// Marks a drop-down list: the entry it shows is the selected item of its
// list also while the list is not dropped down, which is where a screen
// reader looks for it.
void markDropDown(QComboBox* list);
// Labels a drop-down list by `text`. On Linux a screen reader takes a drop-down
// list's name for its current entry, so the label is a label object of its
// own, not shown, that the list is labelled by (the AT-SPI relation
// "labelled-by").
void labelList(QComboBox* list, const QString& text);

// Tells a screen reader that the accessible name of `widget` has changed.
void nameChanged(QWidget* widget);

// Marks a form's window closed for good: from now on neither it nor its
// controls send a screen reader anything (it is deleted soon, and a screen
// reader would find its objects gone).
void markClosed(QWidget* window);

// Puts a new text in a text box for the program (`setText` does it). A
// screen reader hears no text change or caret move from it: it would take a
// box that has or takes the focus as its focus without a word, before the
// focus event, which then says nothing either. Where the box has the focus,
// the screen reader is told of it as of a new object taking the focus, so
// that it reads the box's name and its new text; where the box takes the
// focus afterwards, the focus event reads them.
void replaceText(QWidget* box, const std::function<void()>& setText);

// Gives `control` what the window's labels say (forms::readingOrder) as its
// accessible description: a screen reader speaks it with the control that
// takes the focus when the window opens.
void describeWindow(QWidget* control, const QString& labels);

}  // namespace forms::qt::accessibility
