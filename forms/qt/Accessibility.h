// SPDX-License-Identifier: MIT
// What the forms layer tells a screen reader, beyond Qt's own accessibility.
//
// Windows of forms are frames named by their caption; their client areas and
// frames list their children in reading order (AccessibilityReading.h). A
// text box marked to be read whole reports each paragraph as one line
// (AccessibilityText.h). A window says nothing before it is first shown, and
// name changes carry the new name (AccessibilityEvents.h). Option buttons
// name their group of shown options (AccessibilityGroups.h). The control
// that takes the focus when a window opens describes what the window's
// labels say.
#pragma once

class QComboBox;
class QString;
class QWidget;

namespace forms::accessibility {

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

// Gives `control` what the window's labels say (forms::readingOrder) as its
// accessible description: a screen reader speaks it with the control that
// takes the focus when the window opens.
void describeWindow(QWidget* control, const QString& labels);

}  // namespace forms::accessibility
