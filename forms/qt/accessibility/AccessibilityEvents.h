// SPDX-License-Identifier: MIT
// The forms layer's handling of Qt's accessibility events, between the
// widgets and Qt's bridge to the screen reader (AT-SPI on Linux).
//
// A form's window announces nothing before it is first shown, so the
// placeholders and captions set while it is built and while its Load runs
// never reach the screen reader; nor does its deactivation while it closes
// or is not yet active (the .cpp file tells why), nor anything once it is
// closed for good or the program ends, when its objects are about to go. A
// drop-down list changed by the keyboard also reports the entry as its
// active descendant, so that the new entry is spoken, unless the focus has
// just come back to it. The focus events are sent here, in the form of
// Qt's bridge, so that the object that lost the focus is told only while
// it is there; a text box given a new text by the program sends no text or
// caret event for it (Accessibility.h, replaceText).
//
// Where the AT-SPI bridge sends the changed object instead of the new text
// with a name or description change (QtQuirks.h: before Qt 6.8), the forms
// layer sends those events itself, with the text, on Qt's connection to the
// accessibility bus when there is one.
#pragma once

class QAccessibleEvent;
class QObject;

namespace forms::qt::accessibility {

// Installs the event handling, once per process.
void installEvents();

// The name of Qt's connection to the accessibility bus. A test may open a
// connection of this name to a private bus to see what is sent on it.
inline constexpr const char* BusConnectionName = "a11y";

}  // namespace forms::qt::accessibility
