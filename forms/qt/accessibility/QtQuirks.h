// SPDX-License-Identifier: MIT
// Where Qt's AT-SPI bridge differs between the Qt versions the backend is
// built with, each as one constant, with what its boundary rests on.
//
// Two Qt versions are built and tested here: 6.4.2 (Debian 12) and 6.8.2
// (Debian 13). Qt 6.5, 6.6 and 6.7 are never built, so where a boundary lies
// between 6.4 and 6.8 it is an assumption, stated with each constant; a
// build with one of them takes the side its QT_VERSION falls on. What each
// fill-in does is in Qt64FillIns.h.
#pragma once

#include <QtGlobal>

namespace forms::qt::accessibility::quirks {

// Qt's bridge sends a name or description change with the changed object as
// its data, where a screen reader expects the new text; the forms layer then
// sends those events itself, with the text (qt64::propertyChangeOf). Seen:
// 6.4.2 sends the object, 6.8.2 the text, on the two releases' runs of the
// Orca scenarios and of forms_accessibility (changesCarryTheirTexts checks
// the fill-in where it is on). Assumed: 6.5 to 6.7 behave as 6.4; where one
// of them already sends the text, the event sent here, in place of the
// bridge's, carries the same text.
inline constexpr bool BridgeSendsObjectForName = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);

// Qt's bridge lists no Selection interface for item views and gives
// checkable menu items no state "checkable" (then Orca says "checked" but
// never "not checked"); the forms layer answers both (qt64::atspiStates,
// qt64::interfacesWithSelection). Seen: 6.4.2 lacks both, 6.8.2 has both
// (forms_accessibility's bridgeAnswers checks the fill-ins where they are
// on; the Orca scenarios hear "not checked" in the size menu on both
// releases). Assumed: both came with 6.5, the release that added
// QAccessibleSelectionInterface, on which the bridge's Selection interface is
// built; a build with 6.5 to 6.7 that lacks them says "checked" but not "not
// checked", and its section list names no Selection interface.
inline constexpr bool BridgeLacksSelectionAndCheckable = QT_VERSION < QT_VERSION_CHECK(6, 5, 0);

}  // namespace forms::qt::accessibility::quirks
