// SPDX-License-Identifier: MIT
#include "forms/qt/accessibility/Qt64FillIns.h"

#include "forms/qt/accessibility/AtSpi.h"

#include <QAccessible>

namespace forms::qt::accessibility::qt64 {

namespace {

// AT-SPI's states (AtspiStateType), as bit numbers.
enum AtspiState : int {
    // These are positions to shift by, not masks. Those from 32 up fall into the second word that
    // atspiStates() returns.
    kActive = 1, kBusy = 3, kChecked = 4, kCollapsed = 5, kEditable = 7, kEnabled = 8,
    kExpandable = 9, kExpanded = 10, kFocusable = 11, kFocused = 12, kModal = 16,
    kMultiLine = 17, kMultiSelectable = 18, kPressed = 20, kResizable = 21, kSelectable = 22,
    kSelected = 23, kSensitive = 24, kShowing = 25, kVisible = 30, kIndeterminate = 32,
    kAnimated = 35, kIsDefault = 39, kVisited = 40, kCheckable = 41, kReadOnly = 43,
};

}  // namespace

// True only for a live menu item that can be checked. The null and validity tests come first,
// since the role and state may be asked only of a valid interface. BridgeShim answers GetState
// itself just for these items.
bool checkableMenuItem(QAccessibleInterface* iface)
{
    return iface && iface->isValid() && iface->role() == QAccessible::MenuItem
           && iface->state().checkable;
}

// The AT-SPI state set of `state`, as two words (au).
QList<uint> atspiStates(const QAccessible::State& state)
{
    // Collected in 64 bits because the highest state used, kReadOnly, is bit 43; the split into
    // two words comes at the end.
    quint64 bits = 0;
    const auto set = [&bits](bool on, AtspiState s) {
        // The one is widened before the shift: as a plain 32-bit int, shifting it by 32 or more
        // would be undefined. A flag that is off leaves the bits alone, so the order of the calls
        // below does not matter.
        if (on)
            bits |= quint64(1) << s;
    };
    set(state.active, kActive);
    set(state.busy, kBusy);
    set(state.checked, kChecked);
    set(state.collapsed, kCollapsed);
    set(state.editable, kEditable);
    set(!state.disabled, kEnabled);
    set(!state.disabled, kSensitive);
    set(state.expandable, kExpandable);
    set(state.expanded, kExpanded);
    set(state.focusable, kFocusable);
    set(state.focused, kFocused);
    set(state.modal, kModal);
    set(state.multiLine, kMultiLine);
    set(state.multiSelectable, kMultiSelectable);
    set(state.pressed, kPressed);
    set(state.sizeable, kResizable);
    set(state.selectable || state.extSelectable, kSelectable);
    set(state.selected, kSelected);
    set(!state.invisible && !state.offscreen, kShowing);
    set(!state.invisible && !state.offscreen, kVisible);
    set(state.checkStateMixed, kIndeterminate);
    set(state.marqueed || state.animated, kAnimated);
    set(state.defaultButton, kIsDefault);
    set(state.traversed, kVisited);
    set(state.checkable, kCheckable);
    set(state.readOnly, kReadOnly);
    // The low word goes first. A state with no flag set still gives 0x43000100 and 0, as enabled
    // (8), sensitive (24), showing (25) and visible (30) come from negated flags. Adding checkable
    // (41) sets bit 41 - 32 = 9 of the second word, 0x200.
    return {uint(bits & 0xFFFFFFFFu), uint(bits >> 32)};
}

// The interfaces Qt's bridge lists for `iface`, followed by Selection.
QStringList interfacesWithSelection(QAccessibleInterface* iface)
{
    // The caller passes a valid interface, as no check is made here; answerOf() does so before it
    // asks.
    QStringList names{QString(atspi::AccessibleInterface)};
    QObject* o = iface->object();
    // A widget counts even while its rectangle is empty; an object that is no widget, or an
    // interface without an object, needs a rectangle with some area.
    if (!iface->rect().isEmpty() || (o && o->isWidgetType()))
        names << QStringLiteral("org.a11y.atspi.Component");
    // From here on, a name is listed only where the interface hands out the matching part, which
    // is null when it has none.
    if (iface->actionInterface())
        names << QStringLiteral("org.a11y.atspi.Action");
    if (iface->textInterface())
        names << QStringLiteral("org.a11y.atspi.Text");
    if (iface->editableTextInterface())
        names << QStringLiteral("org.a11y.atspi.EditableText");
    if (iface->valueInterface())
        names << QStringLiteral("org.a11y.atspi.Value");
    if (iface->tableInterface())
        names << QStringLiteral("org.a11y.atspi.Table");
    // Added without a test: the caller has already found that this is a drop-down list's list,
    // whose Selection calls BridgeShim answers.
    names << QString(atspi::SelectionInterface);
    return names;
}

// The Selection interface as the introspection of a drop-down list's list
// describes it where its answers are given here.
const char* const selectionIntrospection =
    "  <interface name=\"org.a11y.atspi.Selection\">\n"
    "    <property access=\"read\" type=\"i\" name=\"NSelectedChildren\"/>\n"
    "    <method name=\"GetSelectedChild\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"selectedChildIndex\"/>\n"
    "      <arg direction=\"out\" type=\"(so)\"/>\n"
    "    </method>\n"
    "    <method name=\"SelectChild\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"childIndex\"/>\n"
    "      <arg direction=\"out\" type=\"b\"/>\n"
    "    </method>\n"
    "    <method name=\"DeselectSelectedChild\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"selectedChildIndex\"/>\n"
    "      <arg direction=\"out\" type=\"b\"/>\n"
    "    </method>\n"
    "    <method name=\"IsChildSelected\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"childIndex\"/>\n"
    "      <arg direction=\"out\" type=\"b\"/>\n"
    "    </method>\n"
    "    <method name=\"SelectAll\">\n"
    "      <arg direction=\"out\" type=\"b\"/>\n"
    "    </method>\n"
    "    <method name=\"ClearSelection\">\n"
    "      <arg direction=\"out\" type=\"b\"/>\n"
    "    </method>\n"
    "    <method name=\"DeselectChild\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"childIndex\"/>\n"
    "      <arg direction=\"out\" type=\"b\"/>\n"
    "    </method>\n"
    "  </interface>\n";

// Pairs the property's name with its text as it stands now, read from the interface, since the
// event says only that it changed. Gives nothing for an event of another type or one whose object
// is gone.
std::optional<PropertyChange> propertyChangeOf(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface || !iface->isValid())
        return std::nullopt;
    if (event->type() == QAccessible::NameChanged)
        return PropertyChange{QStringLiteral("accessible-name"), iface->text(QAccessible::Name)};
    if (event->type() == QAccessible::DescriptionChanged)
        return PropertyChange{QStringLiteral("accessible-description"),
                              iface->text(QAccessible::Description)};
    return std::nullopt;
}

}  // namespace forms::qt::accessibility::qt64
