// SPDX-License-Identifier: MIT
#include "forms/qt/accessibility/AccessibilityCalls.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QLatin1StringView>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>
#include <iterator>

namespace forms::qt::accessibility {

namespace {

// A method and the signature of its arguments.
struct Method {
    // Interface and member together are the key, since a member name can occur under several
    // interfaces.
    const char* interface;
    const char* member;
    // One code per argument in D-Bus notation: "iiu" is two INT32 and a UINT32, "isi" has a string
    // in the middle, and "" means no arguments. It is compared as a whole, so both number and
    // types must agree.
    const char* signature;
};

// The methods of the AT-SPI interfaces that Qt's bridge puts on the bus, and
// D-Bus's own, each with the signature of its arguments. A call to any other
// is refused: the bridge takes some other names for methods of its own
// (Value.SetCurrentValue, Application.SetId) and reads arguments there that
// such a call does not have.
constexpr Method kMethods[] = {
    {"org.a11y.atspi.Accessible", "GetChildAtIndex", "i"},
    {"org.a11y.atspi.Accessible", "GetChildren", ""},
    {"org.a11y.atspi.Accessible", "GetIndexInParent", ""},
    {"org.a11y.atspi.Accessible", "GetRelationSet", ""},
    {"org.a11y.atspi.Accessible", "GetRole", ""},
    {"org.a11y.atspi.Accessible", "GetRoleName", ""},
    {"org.a11y.atspi.Accessible", "GetLocalizedRoleName", ""},
    {"org.a11y.atspi.Accessible", "GetState", ""},
    {"org.a11y.atspi.Accessible", "GetAttributes", ""},
    {"org.a11y.atspi.Accessible", "GetApplication", ""},
    {"org.a11y.atspi.Accessible", "GetInterfaces", ""},
    {"org.a11y.atspi.Application", "GetLocale", "u"},
    {"org.a11y.atspi.Application", "GetApplicationBusAddress", ""},
    {"org.a11y.atspi.Component", "Contains", "iiu"},
    {"org.a11y.atspi.Component", "GetAccessibleAtPoint", "iiu"},
    {"org.a11y.atspi.Component", "GetExtents", "u"},
    {"org.a11y.atspi.Component", "GetPosition", "u"},
    {"org.a11y.atspi.Component", "GetSize", ""},
    {"org.a11y.atspi.Component", "GetLayer", ""},
    {"org.a11y.atspi.Component", "GetMDIZOrder", ""},
    {"org.a11y.atspi.Component", "GrabFocus", ""},
    {"org.a11y.atspi.Component", "GetAlpha", ""},
    {"org.a11y.atspi.Component", "SetExtents", "iiiiu"},
    {"org.a11y.atspi.Component", "SetPosition", "iiu"},
    {"org.a11y.atspi.Component", "SetSize", "ii"},
    {"org.a11y.atspi.Component", "ScrollTo", "u"},
    {"org.a11y.atspi.Component", "ScrollToPoint", "uii"},
    {"org.a11y.atspi.Action", "GetDescription", "i"},
    {"org.a11y.atspi.Action", "GetName", "i"},
    {"org.a11y.atspi.Action", "GetLocalizedName", "i"},
    {"org.a11y.atspi.Action", "GetKeyBinding", "i"},
    {"org.a11y.atspi.Action", "GetActions", ""},
    {"org.a11y.atspi.Action", "DoAction", "i"},
    {"org.a11y.atspi.Text", "GetText", "ii"},
    {"org.a11y.atspi.Text", "SetCaretOffset", "i"},
    {"org.a11y.atspi.Text", "GetTextBeforeOffset", "iu"},
    {"org.a11y.atspi.Text", "GetTextAtOffset", "iu"},
    {"org.a11y.atspi.Text", "GetTextAfterOffset", "iu"},
    {"org.a11y.atspi.Text", "GetStringAtOffset", "iu"},
    {"org.a11y.atspi.Text", "GetCharacterAtOffset", "i"},
    {"org.a11y.atspi.Text", "GetAttributeValue", "is"},
    {"org.a11y.atspi.Text", "GetAttributes", "i"},
    {"org.a11y.atspi.Text", "GetAttributeRun", "ib"},
    {"org.a11y.atspi.Text", "GetDefaultAttributes", ""},
    {"org.a11y.atspi.Text", "GetDefaultAttributeSet", ""},
    {"org.a11y.atspi.Text", "GetCharacterExtents", "iu"},
    {"org.a11y.atspi.Text", "GetOffsetAtPoint", "iiu"},
    {"org.a11y.atspi.Text", "GetNSelections", ""},
    {"org.a11y.atspi.Text", "GetSelection", "i"},
    {"org.a11y.atspi.Text", "AddSelection", "ii"},
    {"org.a11y.atspi.Text", "RemoveSelection", "i"},
    {"org.a11y.atspi.Text", "SetSelection", "iii"},
    {"org.a11y.atspi.Text", "GetRangeExtents", "iiu"},
    {"org.a11y.atspi.Text", "GetBoundedRanges", "iiiiuuu"},
    {"org.a11y.atspi.Text", "ScrollSubstringTo", "iiu"},
    {"org.a11y.atspi.Text", "ScrollSubstringToPoint", "iiuii"},
    {"org.a11y.atspi.EditableText", "SetTextContents", "s"},
    {"org.a11y.atspi.EditableText", "InsertText", "isi"},
    {"org.a11y.atspi.EditableText", "CopyText", "ii"},
    {"org.a11y.atspi.EditableText", "CutText", "ii"},
    {"org.a11y.atspi.EditableText", "DeleteText", "ii"},
    {"org.a11y.atspi.EditableText", "PasteText", "i"},
    {"org.a11y.atspi.Table", "GetAccessibleAt", "ii"},
    {"org.a11y.atspi.Table", "GetIndexAt", "ii"},
    {"org.a11y.atspi.Table", "GetRowAtIndex", "i"},
    {"org.a11y.atspi.Table", "GetColumnAtIndex", "i"},
    {"org.a11y.atspi.Table", "GetRowDescription", "i"},
    {"org.a11y.atspi.Table", "GetColumnDescription", "i"},
    {"org.a11y.atspi.Table", "GetRowExtentAt", "ii"},
    {"org.a11y.atspi.Table", "GetColumnExtentAt", "ii"},
    {"org.a11y.atspi.Table", "GetRowHeader", "i"},
    {"org.a11y.atspi.Table", "GetColumnHeader", "i"},
    {"org.a11y.atspi.Table", "GetSelectedRows", ""},
    {"org.a11y.atspi.Table", "GetSelectedColumns", ""},
    {"org.a11y.atspi.Table", "IsRowSelected", "i"},
    {"org.a11y.atspi.Table", "IsColumnSelected", "i"},
    {"org.a11y.atspi.Table", "IsSelected", "ii"},
    {"org.a11y.atspi.Table", "AddRowSelection", "i"},
    {"org.a11y.atspi.Table", "AddColumnSelection", "i"},
    {"org.a11y.atspi.Table", "RemoveRowSelection", "i"},
    {"org.a11y.atspi.Table", "RemoveColumnSelection", "i"},
    {"org.a11y.atspi.Table", "GetRowColumnExtentsAtIndex", "i"},
    {"org.a11y.atspi.TableCell", "GetRowColumnSpan", ""},
    {"org.a11y.atspi.Selection", "GetSelectedChild", "i"},
    {"org.a11y.atspi.Selection", "SelectChild", "i"},
    {"org.a11y.atspi.Selection", "DeselectSelectedChild", "i"},
    {"org.a11y.atspi.Selection", "IsChildSelected", "i"},
    {"org.a11y.atspi.Selection", "SelectAll", ""},
    {"org.a11y.atspi.Selection", "ClearSelection", ""},
    {"org.a11y.atspi.Selection", "DeselectChild", "i"},
    {"org.freedesktop.DBus.Introspectable", "Introspect", ""},
    {"org.freedesktop.DBus.Peer", "Ping", ""},
    {"org.freedesktop.DBus.Peer", "GetMachineId", ""},
    {"org.freedesktop.DBus.Properties", "Get", "ss"},
    {"org.freedesktop.DBus.Properties", "Set", "ssv"},
    {"org.freedesktop.DBus.Properties", "GetAll", "s"},
};

// A property: its interface, name and type, and whether it can be set.
struct Property {
    const char* interface;
    const char* name;
    // In D-Bus notation too: "(so)" is a structure of a string and an object path, "d" a double.
    // Only a Set call is checked against it.
    const char* type;
    // False unless a row says otherwise; Application.Id and Value.CurrentValue are the rows that
    // do.
    bool writable = false;
};

// The properties of the AT-SPI interfaces. The bridge answers
// Properties.Get and Set by the method named "Get" or "Set" followed by the
// property's name, which for any other name may be a method that reads
// arguments the call does not have (Get(Component, "AccessibleAtPoint")).
constexpr Property kPropertyTable[] = {
    {"org.a11y.atspi.Accessible", "Name", "s"},
    {"org.a11y.atspi.Accessible", "Description", "s"},
    {"org.a11y.atspi.Accessible", "Parent", "(so)"},
    {"org.a11y.atspi.Accessible", "ChildCount", "i"},
    {"org.a11y.atspi.Accessible", "Locale", "s"},
    {"org.a11y.atspi.Accessible", "AccessibleId", "s"},
    {"org.a11y.atspi.Accessible", "HelpText", "s"},
    {"org.a11y.atspi.Application", "ToolkitName", "s"},
    {"org.a11y.atspi.Application", "Version", "s"},
    {"org.a11y.atspi.Application", "AtspiVersion", "s"},
    {"org.a11y.atspi.Application", "Id", "i", true},
    {"org.a11y.atspi.Action", "NActions", "i"},
    {"org.a11y.atspi.Text", "CharacterCount", "i"},
    {"org.a11y.atspi.Text", "CaretOffset", "i"},
    {"org.a11y.atspi.Value", "MinimumValue", "d"},
    {"org.a11y.atspi.Value", "MaximumValue", "d"},
    {"org.a11y.atspi.Value", "MinimumIncrement", "d"},
    {"org.a11y.atspi.Value", "CurrentValue", "d", true},
    {"org.a11y.atspi.Value", "Text", "s"},
    {"org.a11y.atspi.Table", "NRows", "i"},
    {"org.a11y.atspi.Table", "NColumns", "i"},
    {"org.a11y.atspi.Table", "Caption", "(so)"},
    {"org.a11y.atspi.Table", "Summary", "(so)"},
    {"org.a11y.atspi.Table", "NSelectedRows", "i"},
    {"org.a11y.atspi.Table", "NSelectedColumns", "i"},
    {"org.a11y.atspi.TableCell", "ColumnSpan", "i"},
    {"org.a11y.atspi.TableCell", "Position", "(ii)"},
    {"org.a11y.atspi.TableCell", "RowSpan", "i"},
    {"org.a11y.atspi.TableCell", "Table", "(so)"},
    {"org.a11y.atspi.Selection", "NSelectedChildren", "i"},
};

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The error names that go back to the caller. They are standard D-Bus names, so a client can tell
// the kinds of refusal apart without reading the message text.
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
// Used both for a call that names no interface and for a method that kMethods lacks.
const QString kUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
const QString kUnknownInterface = QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
const QString kUnknownProperty = QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");
const QString kReadOnly = QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly");
// Used by allProperties alone, when the object does not answer for its interfaces.
const QString kUnknownObject = QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");
const QString kAccessDenied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");

// Finds the row by exact, case-sensitive comparison of both names, or gives nullptr. The pointer
// leads into the constant table, so it stays valid and nobody has to free it.
const Method* methodOf(const QString& interface, const QString& member)
{
    const auto it = std::find_if(std::begin(kMethods), std::end(kMethods), [&](const Method& m) {
        return interface == QLatin1StringView(m.interface) && member == QLatin1StringView(m.member);
    });
    return it == std::end(kMethods) ? nullptr : it;
}

// Looks up a property as methodOf does a method. The interface matters: "Text" is a property of
// org.a11y.atspi.Value, and asking for it under org.a11y.atspi.Text finds nothing.
const Property* propertyOf(const QString& interface, const QString& name)
{
    const auto it = std::find_if(std::begin(kPropertyTable), std::end(kPropertyTable), [&](const Property& p) {
        return interface == QLatin1StringView(p.interface) && name == QLatin1StringView(p.name);
    });
    return it == std::end(kPropertyTable) ? nullptr : it;
}

// The D-Bus interfaces that every object has and that have no properties.
bool standardInterface(const QString& interface)
{
    return interface == kPropertiesInterface
           || interface == QLatin1StringView("org.freedesktop.DBus.Introspectable")
           || interface == QLatin1StringView("org.freedesktop.DBus.Peer");
}

// The D-Bus type of the value that a Properties.Set call carries.
QString typeOfValue(const QVariant& argument)
{
    // An argument of type "v" arrives wrapped in a QDBusVariant; the type wanted is that of the
    // value inside, "d" for a double or "i" for an int.
    const QVariant value = argument.value<QDBusVariant>().variant();
    const char* type = QDBusMetaType::typeToSignature(value.metaType());
    // A type unknown to D-Bus gives an empty string. No row of kPropertyTable has an empty type,
    // so such a value is refused.
    return type ? QString::fromLatin1(type) : QString();
}

// Checks a Properties call in the order name, write access, value type, and gives the first
// objection. It reads its arguments by position without counting them, so it may only be called
// once refusalOf has matched the signature: "s" for GetAll, "ss" for Get, "ssv" for Set.
std::optional<Refusal> propertyRefusal(const QDBusMessage& call)
{
    const QList<QVariant> args = call.arguments();
    const QString interface = args.at(0).toString();
    // GetAll carries only an interface name, so this has to come before the second argument is
    // read.
    if (call.member() == QLatin1StringView("GetAll"))
        return std::nullopt;
    const QString name = args.at(1).toString();
    const Property* property = propertyOf(interface, name);
    if (!property)
        return Refusal{kUnknownProperty, QStringLiteral("No property %1 in %2").arg(name, interface)};
    if (call.member() == QLatin1StringView("Set")) {
        // Tested before the type, so setting Accessible.Name is refused as read-only whatever
        // value it carries.
        if (!property->writable)
            return Refusal{kReadOnly, QStringLiteral("The property %1 of %2 is read-only").arg(name, interface)};
        const QString type = typeOfValue(args.at(2));
        // The types must be the same, with no conversion: CurrentValue is "d", so a Set that
        // carries the integer 5, type "i", is refused.
        if (type != QLatin1StringView(property->type))
            return Refusal{kInvalidArgs, QStringLiteral("The property %1 of %2 is of type \"%3\", not \"%4\"")
                                             .arg(name, interface, QLatin1StringView(property->type), type)};
    }
    return std::nullopt;
}

// The table methods for which Qt's bridge takes a cell that it does not
// look for first: at (row, column), at (row, 0), or at the index's row and
// column.
std::optional<Refusal> cellRefusal(const QDBusMessage& call, QAccessibleInterface* object)
{
    // Sorts the call by how its arguments name a cell. The signatures were matched before, so the
    // first group has two integers and the other two methods have one.
    const QString member = call.member();
    const bool atRowColumn = member == QLatin1StringView("GetRowExtentAt")
                             || member == QLatin1StringView("GetColumnExtentAt")
                             || member == QLatin1StringView("IsSelected")
                             || member == QLatin1StringView("GetIndexAt");
    const bool atRow = member == QLatin1StringView("GetRowHeader");
    const bool atIndex = member == QLatin1StringView("GetRowColumnExtentsAtIndex");
    // Table methods outside these three groups need no cell looked up here and pass.
    if (!atRowColumn && !atRow && !atIndex)
        return std::nullopt;
    // refusalOf asks interfaceRefusal first, which turns away an object without a table, so the
    // nullopt below does not let one through.
    QAccessibleTableInterface* table = object && object->isValid() ? object->tableInterface() : nullptr;
    if (!table)
        return std::nullopt;
    const QList<QVariant> args = call.arguments();
    int row = args.at(0).toInt();
    // GetRowHeader gives a row only; column 0 stands in for the rest. For an index, both numbers
    // are worked out again below.
    int column = atRowColumn ? args.at(1).toInt() : 0;
    if (atIndex) {
        const int columns = table->columnCount();
        // Guards the division below: a remainder by zero is undefined.
        if (columns <= 0)
            return std::nullopt;
        // Cells are numbered row by row: with 3 columns, index 7 is column 7 % 3 = 1 of row 7 / 3
        // = 2. The column must be taken first, as the next line overwrites the index. A negative
        // index leaves a negative row or column (-1 gives column -1, -3 gives row -1) and so finds
        // no cell.
        column = row % columns;
        row /= columns;
    }
    // Negative positions are caught here and never handed to cellAt.
    QAccessibleInterface* cell =
        row >= 0 && column >= 0 ? table->cellAt(row, column) : nullptr;
    // Finding an object is not enough: it must also answer as a table cell, or the call is refused
    // like one for a cell that is not there.
    if (cell && cell->tableCellInterface())
        return std::nullopt;
    return Refusal{kInvalidArgs, QStringLiteral("No cell at row %1, column %2").arg(row).arg(column)};
}

// Qt's bridge hands table calls and properties to the table of any object
// that has a table or a cell (an entry of a list has a cell, no table), and
// edits the text of any object, a locked text box's too: a call to either
// interface is refused where the object does not answer it.
std::optional<Refusal> interfaceRefusal(const QString& interface, QAccessibleInterface* object)
{
    // A null or no longer valid object counts as having neither a table nor text to edit.
    const bool valid = object && object->isValid();
    if (interface == QLatin1StringView("org.a11y.atspi.Table") && !(valid && object->tableInterface()))
        return Refusal{kUnknownInterface, QStringLiteral("The object is no table")};
    if (interface == QLatin1StringView("org.a11y.atspi.EditableText")) {
        if (!(valid && object->editableTextInterface()))
            return Refusal{kUnknownInterface, QStringLiteral("The object has no text to edit")};
        // Reached only when the object is valid and has editable text, so it can be asked for its
        // state. The different error tells the caller that the text exists but is locked.
        if (object->state().readOnly)
            return Refusal{kAccessDenied, QStringLiteral("The text is read-only")};
    }
    // For other interfaces even a null object passes this check.
    return std::nullopt;
}

}  // namespace

// Decides whether a call may go on: nullopt lets it pass, a Refusal holds the error name and
// message to answer with. The checks build on each other, from names to signature to object to the
// property or cell asked for, and the first that fails decides. Moving a later check forward would
// let it read arguments that have not been checked.
std::optional<Refusal> refusalOf(const QDBusMessage& call, QAccessibleInterface* object)
{
    const QString interface = call.interface();
    const QString member = call.member();
    // D-Bus allows a method call without an interface, but the member alone does not settle the
    // method: GetAttributes takes no argument under Accessible and an "i" under Text.
    if (interface.isEmpty())
        return Refusal{kUnknownMethod, QStringLiteral("A call to %1 names no interface").arg(member)};
    const Method* method = methodOf(interface, member);
    if (!method)
        return Refusal{kUnknownMethod, QStringLiteral("No method %1 in %2").arg(member, interface)};
    // From here on the arguments can be read by position. A GetText with a single integer, "i"
    // instead of "ii", ends here.
    if (call.signature() != QLatin1StringView(method->signature))
        return Refusal{kInvalidArgs, QStringLiteral("%1.%2 takes arguments \"%3\", not \"%4\"")
                                         .arg(interface, member, QLatin1StringView(method->signature),
                                              call.signature())};
    // A Properties call is judged by the interface it asks about, not by its own: Get for a
    // property of org.a11y.atspi.Table is refused on an object without a table just as a Table
    // method is. Each method of the Properties interface in kMethods has a string as its first
    // argument, so that argument is there to read.
    const QString target = interface == kPropertiesInterface ? call.arguments().at(0).toString() : interface;
    if (std::optional<Refusal> refusal = interfaceRefusal(target, object))
        return refusal;
    if (interface == kPropertiesInterface)
        return propertyRefusal(call);
    // Only now is a cell looked up, as the object is known to have a table.
    if (interface == QLatin1StringView("org.a11y.atspi.Table"))
        return cellRefusal(call, object);
    return std::nullopt;
}

// Answers Properties.GetAll by asking the object for its properties one at a time and gathering
// the values in a map. It reads the interface name without checking that there is one, so the call
// has to have the signature "s" that refusalOf demands.
QDBusMessage allProperties(const QDBusMessage& call, const QDBusConnection& connection)
{
    const QString interface = call.arguments().at(0).toString();
    QVariantMap values;
    // These interfaces have no rows in kPropertyTable, so the empty map is the whole answer and
    // the object is not asked.
    if (standardInterface(interface))
        return call.createReply(QVariant::fromValue(values));
    // The object answers each question as a caller on the bus would be
    // answered: the call goes to this very connection, through the checks
    // and answers in front of Qt's objects.
    const auto ask = [&](const QString& ofInterface, const QString& member, const QVariantList& args) {
        // The base service is the connection's own unique name on the bus, so the question is
        // addressed to this process, at the same object path as the original call.
        QDBusMessage question =
            QDBusMessage::createMethodCall(connection.baseService(), call.path(), ofInterface, member);
        question.setArguments(args);
        // Waits for the reply, so the questions are answered one after another.
        return connection.call(question);
    };
    // Serves two ends: the reply shows that there is an object at the path, and its list of names
    // shows whether the interface asked for is among them.
    const QDBusMessage interfaces = ask(QStringLiteral("org.a11y.atspi.Accessible"),
                                        QStringLiteral("GetInterfaces"), {});
    // An error of whatever kind is reported as a missing object, as is a reply with nothing in it.
    if (interfaces.type() != QDBusMessage::ReplyMessage || interfaces.arguments().isEmpty())
        return call.createErrorReply(kUnknownObject, QStringLiteral("No object at %1").arg(call.path()));
    // Also catches an interface name that is in neither table, since propertyRefusal lets GetAll
    // pass without looking at the name.
    if (!interfaces.arguments().at(0).toStringList().contains(interface))
        return call.createErrorReply(kUnknownInterface,
                                     QStringLiteral("The object at %1 has no interface %2").arg(call.path(), interface));
    // For Selection this asks once, for NSelectedChildren; for Value it asks five times. An
    // interface without rows here, such as Component, gives an empty map rather than an error.
    for (const Property& p : kPropertyTable) {
        if (interface != QLatin1StringView(p.interface))
            continue;
        const QString name = QString::fromLatin1(p.name);
        const QDBusMessage answer = ask(kPropertiesInterface, QStringLiteral("Get"), {interface, name});
        // A property whose Get fails is left out, and the others are still returned. Get wraps its
        // value in a variant, which is taken off here because a QVariantMap is sent with each
        // value wrapped anew.
        if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
            values.insert(name, answer.arguments().at(0).value<QDBusVariant>().variant());
    }
    return call.createReply(QVariant::fromValue(values));
}

}  // namespace forms::qt::accessibility
