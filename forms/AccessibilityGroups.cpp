// SPDX-License-Identifier: MIT
#include "forms/AccessibilityGroups.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QButtonGroup>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QList>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>

namespace {

// (so): an object on the bus.
struct ObjectRef {
    // Filled with the connection's own base service name, so a reader is pointed back at this
    // process.
    QString service;
    QDBusObjectPath path;
};

// (ua(so)): a relation of one type and its targets.
struct RelationEntry {
    quint32 type = 0;
    QList<ObjectRef> targets;
};

// Writes service, then path. The order has to match the (so) signature and the operator>> below,
// since D-Bus marshals structures by position.
QDBusArgument& operator<<(QDBusArgument& arg, const ObjectRef& ref)
{
    arg.beginStructure();
    arg << ref.service << ref.path;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, ObjectRef& ref)
{
    arg.beginStructure();
    arg >> ref.service >> ref.path;
    arg.endStructure();
    return arg;
}

// The targets go through the ObjectRef operators above, one structure for each list element, which
// gives the nested a(so).
QDBusArgument& operator<<(QDBusArgument& arg, const RelationEntry& rel)
{
    arg.beginStructure();
    arg << rel.type << rel.targets;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, RelationEntry& rel)
{
    arg.beginStructure();
    arg >> rel.type >> rel.targets;
    arg.endStructure();
    return arg;
}

}  // namespace

// The macro specialises a template of Qt's at global scope, so it has to stand outside
// forms::accessibility and after the complete types.
Q_DECLARE_METATYPE(ObjectRef)
Q_DECLARE_METATYPE(RelationEntry)

namespace forms::accessibility {

namespace {

// AT-SPI's relation types (AtspiRelationType) that Qt's relations map to.
constexpr quint32 kLabelFor = 1;
constexpr quint32 kLabelledBy = 2;
constexpr quint32 kControllerFor = 3;
constexpr quint32 kControlledBy = 4;
constexpr quint32 kMemberOf = 5;

// Where Qt's bridge puts its objects, and the accessible interface of AT-SPI.
const QString kObjectsPath = QStringLiteral("/org/a11y/atspi/accessible");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// A null or invalid interface gets the null path, the application the root path, and any other
// object its unique id: id 2147483649 becomes /org/a11y/atspi/accessible/2147483649.
QString pathOf(QAccessibleInterface* iface)
{
    if (!iface || !iface->isValid())
        return QStringLiteral("/org/a11y/atspi/null");
    if (iface->role() == QAccessible::Application)
        return kRootPath;
    return kObjectsPath + QLatin1Char('/') + QString::number(QAccessible::uniqueId(iface));
}

// Reverses pathOf for numbered objects only. The root, the null path and a tail that is no plain
// number, such as "12/x", give nullptr, so that the caller passes the query on to Qt.
QAccessibleInterface* interfaceAt(const QString& path)
{
    if (!path.startsWith(kObjectsPath + QLatin1Char('/')) || path == kRootPath)
        return nullptr;
    bool ok = false;
    const uint id = path.mid(kObjectsPath.size() + 1).toUInt(&ok);
    return ok ? QAccessible::accessibleInterface(id) : nullptr;
}

// The names turn round because Qt says what the other object is to this one, while AT-SPI says
// what this one is to the other: if the other is the Label, this one is labelled by it. The first
// match wins, and 0 means there is no counterpart, so relationsOf leaves the relation out.
quint32 atspiType(QAccessible::Relation relation)
{
    if (relation & QAccessible::Label)
        return kLabelledBy;
    if (relation & QAccessible::Labelled)
        return kLabelFor;
    if (relation & QAccessible::Controller)
        return kControlledBy;
    if (relation & QAccessible::Controlled)
        return kControllerFor;
    return 0;
}

// Qt's own relations of an object, as Qt's bridge answers them, followed by
// its group.
QList<RelationEntry> relationsOf(QAccessibleInterface* iface, const QDBusConnection& connection)
{
    QList<RelationEntry> relations;
    const auto qtRelations = iface->relations();
    for (const auto& [other, relation] : qtRelations) {
        const quint32 type = atspiType(relation);
        if (type != 0)
            relations.append({type, {{connection.baseService(), QDBusObjectPath(pathOf(other))}}});
    }
    // One entry carries the whole group, the queried button included: three shown options give a
    // single member-of relation with three targets. The cast relies on handleMessage having
    // checked that the object is a widget.
    RelationEntry group{kMemberOf, {}};
    for (QWidget* member : groupOf(static_cast<QWidget*>(iface->object())))
        group.targets.append({connection.baseService(),
                              QDBusObjectPath(pathOf(QAccessible::queryAccessibleInterface(member)))});
    if (!group.targets.isEmpty())
        relations.append(group);
    return relations;
}

// Stands where Qt's bridge put its objects and hands every call on to it,
// but for the relation query of an option button.
class GroupAnswer final : public QDBusVirtualObject {
public:
    // Being a child of Qt's object, the answer is deleted along with it.
    explicit GroupAnswer(QDBusVirtualObject* qt) : QDBusVirtualObject(qt), qt_(qt) {}

    QDBusVirtualObject* qt() const { return qt_; }

    QString introspect(const QString& path) const override
    {
        return qt_ ? qt_->introspect(path) : QString();
    }

    // Returns whether the call was dealt with. Only a GetRelationSet call that names the
    // Accessible interface is a candidate; one for an object without a shown group still reaches
    // Qt.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (!qt_)
            return false;
        if (message.type() == QDBusMessage::MethodCallMessage
            && message.member() == QLatin1String("GetRelationSet")
            && message.interface() == kAccessible) {
            // The order of these tests matters: the object must be known to be a widget before the
            // static_cast that groupOf needs.
            QAccessibleInterface* iface = interfaceAt(message.path());
            if (iface && iface->isValid() && iface->object() && iface->object()->isWidgetType()
                && !groupOf(static_cast<QWidget*>(iface->object())).empty()) {
                return connection.send(
                    message.createReply(QVariant::fromValue(relationsOf(iface, connection))));
            }
        }
        return qt_->handleMessage(message, connection);
    }

private:
    // Turns null once Qt's object is destroyed; introspect then returns an empty string and
    // handleMessage declines the call.
    QPointer<QDBusVirtualObject> qt_;
};

}  // namespace

// Empty for anything but a radio button that is in a button group and not hidden. isVisibleTo asks
// whether the button would show if its window did, so the result is the same before the window is
// on screen.
std::vector<QWidget*> groupOf(const QWidget* option)
{
    auto* button = qobject_cast<const QRadioButton*>(option);
    if (!button || !button->group() || !button->isVisibleTo(button->window()))
        return {};
    std::vector<QWidget*> shown;
    for (QAbstractButton* b : button->group()->buttons())
        if (b->isVisibleTo(b->window()))
            shown.push_back(b);
    // Sorts from the bottom up: tops of 30, 60 and 90 come out as 90, 60, 30. Buttons with equal
    // tops keep the order of the button group.
    std::stable_sort(shown.begin(), shown.end(), [](const QWidget* a, const QWidget* b) {
        return a->geometry().top() > b->geometry().top();
    });
    return shown;
}

// Takes effect only once Qt's bridge has registered its virtual object at the path; before that it
// returns without a change, and it can be called again later.
void installGroups(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return;
    QObject* there = bus.objectRegisteredAt(kObjectsPath);
    auto* qt = qobject_cast<QDBusVirtualObject*>(there);
    // A GroupAnswer found here means that an earlier call succeeded, and a second one would only
    // wrap the first. The class has no Q_OBJECT, so dynamic_cast is needed to tell it apart.
    if (!qt || dynamic_cast<GroupAnswer*>(qt))
        return;
    // Runs once per process, and before the first reply, because a QVariant holding these types
    // can't be marshalled until they are registered, lists included.
    static const bool registered = [] {
        qDBusRegisterMetaType<ObjectRef>();
        qDBusRegisterMetaType<QList<ObjectRef>>();
        qDBusRegisterMetaType<RelationEntry>();
        qDBusRegisterMetaType<QList<RelationEntry>>();
        return true;
    }();
    (void)registered;
    QDBusConnection connection = bus;
    // The path must be free first, as registering on an occupied one fails. SubPath below then
    // routes the numbered objects under it to the answer as well.
    connection.unregisterObject(kObjectsPath, QDBusConnection::UnregisterTree);
    auto* answer = new GroupAnswer(qt);
    if (!connection.registerVirtualObject(kObjectsPath, answer, QDBusConnection::SubPath)) {
        // Qt's objects go back where they were.
        delete answer;
        connection.registerVirtualObject(kObjectsPath, qt, QDBusConnection::SubPath);
    }
}

}  // namespace forms::accessibility
