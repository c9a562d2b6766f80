// SPDX-License-Identifier: MIT
// What a call on the accessibility bus must be before Qt's bridge sees it.
//
// Any program of the user can call the objects that Qt's AT-SPI bridge puts
// on the accessibility bus, and the bridge reads each call's arguments
// without looking at how many there are or of which types: a call with one
// missing (Properties.GetAll(s), Properties.Get(s), GetChildAtIndex(),
// Text.GetText()...) reads past their end and may crash the program, and
// one of another type is converted ("4" for 4). So the forms layer checks
// every call against the AT-SPI methods and properties that the bridge
// answers, with the signature of each, and refuses the others with the
// D-Bus error that says why; and it answers Properties.GetAll itself, from
// one Properties.Get per property, which the bridge answers right. The
// bridge also takes the table of any object with a cell (a list's entry has
// none), some of its table methods the cell at the row and column given,
// without looking whether there is one, and it edits the text of a locked
// text box: such calls are refused too.
#pragma once

#include <QString>

#include <optional>

class QAccessibleInterface;
class QDBusConnection;
class QDBusMessage;

namespace forms::qt::accessibility {

// A D-Bus error: its name (org.freedesktop.DBus.Error.InvalidArgs...) and
// its message.
struct Refusal {
    QString name;
    QString message;
};

// Why `call`, a method call to `object` (null where it is none, or the
// application), must not reach Qt's bridge; nothing where it may.
// Properties.GetAll passes: its answer is allProperties().
std::optional<Refusal> refusalOf(const QDBusMessage& call, QAccessibleInterface* object);

// The answer to `call`, a Properties.GetAll(s) that refusalOf() let pass:
// every property of the interface named, each as the object answers
// Properties.Get for it on `connection`; an error where the object has no
// such interface.
QDBusMessage allProperties(const QDBusMessage& call, const QDBusConnection& connection);

}  // namespace forms::qt::accessibility
