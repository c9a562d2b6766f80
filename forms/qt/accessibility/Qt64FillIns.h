// SPDX-License-Identifier: MIT
// What the forms layer fills in where Qt's AT-SPI bridge lacks it on Qt 6.4
// (Debian 12), each used only where a constant of QtQuirks.h says so. This
// file goes, with the lines that use it, when the oldest Qt built is 6.8.
#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QAccessibleEvent;

namespace forms::qt::accessibility::qt64 {

// quirks::BridgeLacksSelectionAndCheckable:

// A checkable item of a menu, whose state is answered by atspiStates().
bool checkableMenuItem(QAccessibleInterface* iface);
// The AT-SPI state set of `state`, as two words (au), with "checkable",
// which the bridge leaves out.
QList<uint> atspiStates(const QAccessible::State& state);
// The interfaces the bridge lists for `iface`, followed by Selection.
QStringList interfacesWithSelection(QAccessibleInterface* iface);
// The Selection interface, as the introspection of a drop-down list's list
// describes it where its answers are given by the forms layer.
extern const char* const selectionIntrospection;

// quirks::BridgeSendsObjectForName:

// A property change for AT-SPI's PropertyChange event: the property and
// its new text.
struct PropertyChange {
    QString property;  // "accessible-name", "accessible-description"
    QString text;
};
// The change that a name or description change `event` tells, with the new
// text that the bridge would leave out; nothing for other events or an
// object that is gone.
std::optional<PropertyChange> propertyChangeOf(QAccessibleEvent* event);

}  // namespace forms::qt::accessibility::qt64
