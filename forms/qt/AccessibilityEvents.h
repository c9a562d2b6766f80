// SPDX-License-Identifier: MIT
// The forms layer's handling of Qt's accessibility events, between the
// widgets and Qt's bridge to the screen reader (AT-SPI on Linux).
//
// A form's window announces nothing before it is first shown: what its
// controls do while it is built and while its Load runs (placeholder texts,
// captions set and set again) never reaches the screen reader. Nor does a
// window's deactivation while it closes or is not yet active (the .cpp file
// tells why). A drop-down
// list that changes its entry by the keyboard also reports the entry as its
// active descendant, so the new entry is spoken.
//
// Name and description changes: Qt's AT-SPI bridge sends the changed object
// itself as the event's data, where AT-SPI puts the new text (Qt 6.4; the
// bridge sends the text from a later release on, taken here as 6.9).
// Watch it with `dbus-monitor --address $(dbus-send --session
// --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress |
// sed -n 's/.*"\(.*\)"/\1/p') "interface='org.a11y.atspi.Event.Object'"`
// while a window changes its caption: the PropertyChange "accessible-name"
// carries a variant holding "(so)", the object, not the caption; Orca's debug
// log shows the object at that place. On those versions the forms layer
// sends the event itself, with the new text, on Qt's own connection to the
// accessibility bus, and Qt's event is not sent. Where that connection is
// not there, the event goes to Qt as it is.
#pragma once

class QAccessibleEvent;
class QObject;

namespace forms::accessibility {

// True where the forms layer sends name and description changes itself.
bool sendsNameChanges();

// Installs the event handling, once per process.
void installEvents();

// The name of Qt's connection to the accessibility bus. A test may open a
// connection of this name to a private bus to see what is sent on it.
inline constexpr const char* BusConnectionName = "a11y";

}  // namespace forms::accessibility
