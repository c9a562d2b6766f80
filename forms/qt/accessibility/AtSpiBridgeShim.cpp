// SPDX-License-Identifier: MIT
#include "forms/qt/accessibility/AtSpiBridgeShim.h"

#include "forms/qt/accessibility/AccessibilityCalls.h"
#include "forms/qt/accessibility/AccessibilityEvents.h"
#include "forms/qt/accessibility/AtSpi.h"
#include "forms/qt/accessibility/Qt64FillIns.h"
#include "forms/qt/accessibility/QtQuirks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QAction>
#include <QList>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QDBusVariant>
#include <QRadioButton>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <optional>

namespace {

// (so): an object on the bus.
struct ObjectRef {
    QString service;
    QDBusObjectPath path;
};

// (ua(so)): a relation of one type and its targets.
struct RelationEntry {
    quint32 type = 0;
    QList<ObjectRef> targets;
};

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

Q_DECLARE_METATYPE(ObjectRef)
Q_DECLARE_METATYPE(RelationEntry)

namespace forms::qt::accessibility {

namespace {

quint32 atspiType(QAccessible::Relation relation)
{
    if (relation & QAccessible::Label)
        return atspi::LabelledBy;
    if (relation & QAccessible::Labelled)
        return atspi::LabelFor;
    if (relation & QAccessible::Controller)
        return atspi::ControlledBy;
    if (relation & QAccessible::Controlled)
        return atspi::ControllerFor;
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
            relations.append({type, {{connection.baseService(), QDBusObjectPath(atspi::pathOf(other))}}});
    }
    RelationEntry group{atspi::MemberOf, {}};
    for (QWidget* member : groupOf(static_cast<QWidget*>(iface->object())))
        group.targets.append({connection.baseService(),
                              QDBusObjectPath(atspi::pathOf(QAccessible::queryAccessibleInterface(member)))});
    if (!group.targets.isEmpty())
        relations.append(group);
    return relations;
}

// An option's place in its group, top to bottom, and the group's size, as
// the object attributes "posinset" and "setsize". Newer Orca takes the place
// from them before the relation, which it counts from the object's index
// among its parent's children the other way round; Qt's bridge gives option
// buttons no attributes of their own.
QMap<QString, QString> attributesOf(QAccessibleInterface* iface)
{
    const std::vector<QWidget*> group = groupOf(static_cast<QWidget*>(iface->object()));
    const auto it = std::find(group.begin(), group.end(), iface->object());
    if (it == group.end())
        return {};
    const auto size = static_cast<int>(group.size());
    const auto fromBottom = static_cast<int>(it - group.begin());
    return {{QStringLiteral("posinset"), QString::number(size - fromBottom)},
            {QStringLiteral("setsize"), QString::number(size)}};
}

QObject* objectOf(QAccessibleInterface* iface)
{
    return iface && iface->isValid() ? iface->object() : nullptr;
}

// The drop-down list whose list `iface` is, if any.
QComboBox* dropDownOf(QAccessibleInterface* iface)
{
    if (!iface || iface->role() != QAccessible::List)
        return nullptr;
    auto* view = qobject_cast<QAbstractItemView*>(objectOf(iface));
    for (QObject* o = view ? view->parent() : nullptr; o; o = o->parent())
        if (auto* combo = qobject_cast<QComboBox*>(o))
            return combo->view() == view ? combo : nullptr;
    return nullptr;
}

// A menu that drops down from a menu bar. Qt gives every menu the AT-SPI
// role "popup menu", which is for menus that pop up on their own; one from a
// menu bar has the role "menu", whose name Orca says when the focus enters
// it.
bool menuOfMenuBar(QAccessibleInterface* iface)
{
    auto* menu = qobject_cast<QMenu*>(objectOf(iface));
    if (!menu)
        return false;
    const QList<QObject*> places = menu->menuAction()->associatedObjects();
    return std::any_of(places.begin(), places.end(),
                       [](QObject* o) { return qobject_cast<QMenuBar*>(o) != nullptr; });
}

bool isOption(QAccessibleInterface* iface)
{
    QObject* o = objectOf(iface);
    return o && o->isWidgetType() && !groupOf(static_cast<QWidget*>(o)).empty();
}

// Chooses entry `index` of `combo` as the player does: the entry becomes
// the current one and the list says it was chosen (QComboBox::activated),
// on which the form's Click runs.
void choose(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    emit combo->textActivated(combo->itemText(index));
}

// Stands where Qt's bridge put its objects and hands every call that fits
// its method on to it (refusing the others), but for these:
// Properties.GetAll, the relation query and the attributes of an option
// button (its group and its place in it), the state of a checkable menu
// item, the role of a menu from a menu bar, and the interfaces and the
// selection of a drop-down list's list.
class BridgeShim final : public QDBusVirtualObject {
public:
    explicit BridgeShim(QDBusVirtualObject* qt) : QDBusVirtualObject(qt), qt_(qt) {}

    QString introspect(const QString& path) const override
    {
        if (!qt_)
            return QString();
        QString xml = qt_->introspect(path);
        if (quirks::BridgeLacksSelectionAndCheckable && dropDownOf(atspi::interfaceAt(path)))
            xml += QLatin1StringView(qt64::selectionIntrospection);
        return xml;
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (!qt_)
            return false;
        if (message.type() == QDBusMessage::MethodCallMessage) {
            // Qt's bridge reads the arguments that a method takes whether
            // the call has them or not: calls that do not match are
            // refused here, and GetAll is put together from one Get per
            // property.
            if (std::optional<Refusal> refusal = refusalOf(message, atspi::interfaceAt(message.path())))
                return connection.send(message.createErrorReply(refusal->name, refusal->message));
            if (message.interface() == atspi::PropertiesInterface && message.member() == QLatin1String("GetAll"))
                return connection.send(allProperties(message, connection));
            std::optional<QVariant> answer = answerOf(message, connection);
            if (answer)
                return connection.send(message.createReply(*answer));
        }
        return qt_->handleMessage(message, connection);
    }

private:
    static std::optional<QVariant> answerOf(const QDBusMessage& message,
                                            const QDBusConnection& connection)
    {
        QAccessibleInterface* iface = atspi::interfaceAt(message.path());
        if (!iface || !iface->isValid())
            return std::nullopt;
        const QString& member = message.member();
        const QList<QVariant> args = message.arguments();
        if (message.interface() == atspi::AccessibleInterface) {
            if (member == QLatin1String("GetRelationSet") && isOption(iface))
                return QVariant::fromValue(relationsOf(iface, connection));
            if (member == QLatin1String("GetAttributes") && isOption(iface))
                return QVariant::fromValue(attributesOf(iface));
            if (quirks::BridgeLacksSelectionAndCheckable && member == QLatin1String("GetState")
                && qt64::checkableMenuItem(iface))
                return QVariant::fromValue(qt64::atspiStates(iface->state()));
            if (quirks::BridgeLacksSelectionAndCheckable && member == QLatin1String("GetInterfaces")
                && dropDownOf(iface))
                return QVariant(qt64::interfacesWithSelection(iface));
            if (menuOfMenuBar(iface)) {
                if (member == QLatin1String("GetRole"))
                    return QVariant(atspi::RoleMenu);
                if (member == QLatin1String("GetRoleName")
                    || member == QLatin1String("GetLocalizedRoleName"))
                    return QVariant(QStringLiteral("menu"));
            }
            return std::nullopt;
        }
        QComboBox* combo = dropDownOf(iface);
        if (!combo)
            return std::nullopt;
        // The selection of a drop-down list's list is answered here on every
        // Qt version: Qt's own, where there is one, selects in the list
        // without choosing the entry.
        const int current = combo->currentIndex();
        if (message.interface() == atspi::PropertiesInterface && member == QLatin1String("Get")
            && args.at(0).toString() == atspi::SelectionInterface)
            return QVariant::fromValue(QDBusVariant(current >= 0 ? 1 : 0));
        if (message.interface() != atspi::SelectionInterface)
            return std::nullopt;
        // refusalOf() has checked the arguments: an index, where the method
        // takes one.
        const int index = args.isEmpty() ? -1 : args.at(0).toInt();
        if (member == QLatin1String("GetSelectedChild")) {
            QAccessibleInterface* entry = index == 0 && current >= 0 ? iface->child(current) : nullptr;
            return QVariant::fromValue(ObjectRef{connection.baseService(), QDBusObjectPath(atspi::pathOf(entry))});
        }
        if (member == QLatin1String("IsChildSelected"))
            return QVariant(current >= 0 && index == current);
        if (member == QLatin1String("SelectChild")) {
            if (index < 0 || index >= combo->count())
                return QVariant(false);
            choose(combo, index);
            return QVariant(true);
        }
        // A drop-down list always has one entry; none can be taken away.
        if (member == QLatin1String("DeselectSelectedChild") || member == QLatin1String("DeselectChild")
            || member == QLatin1String("ClearSelection") || member == QLatin1String("SelectAll"))
            return QVariant(false);
        return std::nullopt;
    }

    QPointer<QDBusVirtualObject> qt_;
};

}  // namespace

std::vector<QWidget*> groupOf(const QWidget* option)
{
    auto* button = qobject_cast<const QRadioButton*>(option);
    if (!button || !button->group() || !button->isVisibleTo(button->window()))
        return {};
    std::vector<QWidget*> shown;
    for (QAbstractButton* b : button->group()->buttons())
        if (b->isVisibleTo(b->window()))
            shown.push_back(b);
    std::stable_sort(shown.begin(), shown.end(), [](const QWidget* a, const QWidget* b) {
        return a->geometry().top() > b->geometry().top();
    });
    return shown;
}

namespace {

// Qt's bridge puts its objects on the bus when accessibility becomes active,
// which may be long before the first accessibility event: the answers are
// put in front of them at once, before any call to them is handled.
class BridgeWatch final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            installSoon();
    }

    static void installSoon()
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] { installBridgeShim(QDBusConnection(QString::fromLatin1(BusConnectionName))); },
            Qt::QueuedConnection);
    }
};

void watchBridge()
{
    // Kept to the end of the process, as QAccessible keeps it.
    static auto* watch = new BridgeWatch;
    QAccessible::installActivationObserver(watch);
    if (QAccessible::isActive())
        BridgeWatch::installSoon();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(watchBridge)

void installBridgeShim(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return;
    QObject* there = bus.objectRegisteredAt(atspi::ObjectsPath);
    auto* qt = qobject_cast<QDBusVirtualObject*>(there);
    if (!qt || dynamic_cast<BridgeShim*>(qt))
        return;
    static const bool registered = [] {
        qDBusRegisterMetaType<ObjectRef>();
        qDBusRegisterMetaType<QList<ObjectRef>>();
        qDBusRegisterMetaType<RelationEntry>();
        qDBusRegisterMetaType<QList<RelationEntry>>();
        qDBusRegisterMetaType<QList<uint>>();
        qDBusRegisterMetaType<QMap<QString, QString>>();
        return true;
    }();
    (void)registered;
    QDBusConnection connection = bus;
    connection.unregisterObject(atspi::ObjectsPath, QDBusConnection::UnregisterTree);
    auto* answer = new BridgeShim(qt);
    if (!connection.registerVirtualObject(atspi::ObjectsPath, answer, QDBusConnection::SubPath)) {
        // Qt's objects go back where they were.
        delete answer;
        connection.registerVirtualObject(atspi::ObjectsPath, qt, QDBusConnection::SubPath);
    }
}

}  // namespace forms::qt::accessibility
