// SPDX-License-Identifier: MIT
// The AT-SPI bridge shim: an object that stands in front of Qt's AT-SPI
// bridge on the accessibility bus, answers some calls itself and hands the
// others on.
//
// Option buttons tell a screen reader the group they belong to: the AT-SPI
// relation "member-of", whose targets are the group's shown options, and
// the object attributes "posinset" and "setsize". From them Orca says an
// option's place ("2 of 6"). Qt's accessibility has neither, so the forms
// layer answers those queries for option buttons itself, in front of Qt's
// objects on the accessibility bus, and hands every other query to Qt,
// once it fits its method (AccessibilityCalls.h). The list of a drop-down
// list answers the AT-SPI Selection interface: its one selected child is the
// current entry (Orca speaks a labelled drop-down list's entry from it), and
// an entry selected there is chosen as the player chooses it, so the form's
// Click runs. On the Qt versions whose bridge lacks them (QtQuirks.h) it
// answers two more there (Qt64FillIns.h): the state of a checkable menu item
// carries "checkable" (Orca then says "not checked" too), and the list names
// the Selection interface among its interfaces. And a menu that drops down from a menu bar has the AT-SPI
// role "menu" where Qt gives "popup menu" (Orca names a menu of that role
// when the focus enters it).
#pragma once

#include <vector>

class QDBusConnection;
class QWidget;

namespace forms::qt::accessibility {

// The shown option buttons of the group of `option`, from the bottom one
// to the top one: the order in which AT-SPI toolkits list a group and Orca
// counts it. Empty for a widget that is no option button in a group.
std::vector<QWidget*> groupOf(const QWidget* option);

// Puts the shim in front of Qt's objects on `bus`, once Qt has put them
// there; does nothing until then, or once done.
void installBridgeShim(const QDBusConnection& bus);

}  // namespace forms::qt::accessibility
