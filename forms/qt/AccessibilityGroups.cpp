// SPDX-License-Identifier: MIT
#include "forms/qt/AccessibilityGroups.h"

#include "forms/qt/AccessibilityCalls.h"
#include "forms/qt/AccessibilityEvents.h"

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

QString pathOf(QAccessibleInterface* iface)
{
    if (!iface || !iface->isValid())
        return QStringLiteral("/org/a11y/atspi/null");
    if (iface->role() == QAccessible::Application)
        return kRootPath;
    return kObjectsPath + QLatin1Char('/') + QString::number(QAccessible::uniqueId(iface));
}

QAccessibleInterface* interfaceAt(const QString& path)
{
    if (!path.startsWith(kObjectsPath + QLatin1Char('/')) || path == kRootPath)
        return nullptr;
    bool ok = false;
    const uint id = path.mid(kObjectsPath.size() + 1).toUInt(&ok);
    return ok ? QAccessible::accessibleInterface(id) : nullptr;
}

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
    RelationEntry group{kMemberOf, {}};
    for (QWidget* member : groupOf(static_cast<QWidget*>(iface->object())))
        group.targets.append({connection.baseService(),
                              QDBusObjectPath(pathOf(QAccessible::queryAccessibleInterface(member)))});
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

// Where Qt's bridge sends neither a Selection interface for item views nor
// the state "checkable" (Qt 6.4; both are taken here to come with 6.5, the
// release that added Qt's selection interface), the answers below fill them
// in: the list of a drop-down list names the Selection interface, which is
// answered here on every version, and a checkable menu item says so, from
// which Orca says "not checked".
#define VORBIX_FILL_IN_BRIDGE (QT_VERSION < QT_VERSION_CHECK(6, 5, 0))

// AT-SPI's role "menu" (AtspiRole).
constexpr uint kRoleMenu = 33;

const QString kSelection = QStringLiteral("org.a11y.atspi.Selection");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// AT-SPI's states (AtspiStateType), as bit numbers.
enum AtspiState : int {
    kActive = 1, kBusy = 3, kChecked = 4, kCollapsed = 5, kEditable = 7, kEnabled = 8,
    kExpandable = 9, kExpanded = 10, kFocusable = 11, kFocused = 12, kModal = 16,
    kMultiLine = 17, kMultiSelectable = 18, kPressed = 20, kResizable = 21, kSelectable = 22,
    kSelected = 23, kSensitive = 24, kShowing = 25, kVisible = 30, kIndeterminate = 32,
    kAnimated = 35, kIsDefault = 39, kVisited = 40, kCheckable = 41, kReadOnly = 43,
};

// The AT-SPI state set of `state`, as two words (au).
QList<uint> atspiStates(const QAccessible::State& state)
{
    quint64 bits = 0;
    const auto set = [&bits](bool on, AtspiState s) {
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
    return {uint(bits & 0xFFFFFFFFu), uint(bits >> 32)};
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

// A checkable item of a menu.
bool checkableMenuItem(QAccessibleInterface* iface)
{
    return iface && iface->isValid() && iface->role() == QAccessible::MenuItem
           && iface->state().checkable;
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

// The interfaces Qt's bridge lists for `iface`, followed by Selection.
QStringList interfacesWithSelection(QAccessibleInterface* iface)
{
    QStringList names{kAccessible};
    QObject* o = iface->object();
    if (!iface->rect().isEmpty() || (o && o->isWidgetType()))
        names << QStringLiteral("org.a11y.atspi.Component");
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
    names << kSelection;
    return names;
}

// The Selection interface as the introspection of a drop-down list's list
// describes it where its answers are given here.
constexpr const char* kSelectionIntrospection =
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
class BridgeAnswers final : public QDBusVirtualObject {
public:
    explicit BridgeAnswers(QDBusVirtualObject* qt) : QDBusVirtualObject(qt), qt_(qt) {}

    QString introspect(const QString& path) const override
    {
        if (!qt_)
            return QString();
        QString xml = qt_->introspect(path);
        if (VORBIX_FILL_IN_BRIDGE && dropDownOf(interfaceAt(path)))
            xml += QLatin1StringView(kSelectionIntrospection);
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
            if (std::optional<Refusal> refusal = refusalOf(message, interfaceAt(message.path())))
                return connection.send(message.createErrorReply(refusal->name, refusal->message));
            if (message.interface() == kProperties && message.member() == QLatin1String("GetAll"))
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
        QAccessibleInterface* iface = interfaceAt(message.path());
        if (!iface || !iface->isValid())
            return std::nullopt;
        const QString& member = message.member();
        const QList<QVariant> args = message.arguments();
        if (message.interface() == kAccessible) {
            if (member == QLatin1String("GetRelationSet") && isOption(iface))
                return QVariant::fromValue(relationsOf(iface, connection));
            if (member == QLatin1String("GetAttributes") && isOption(iface))
                return QVariant::fromValue(attributesOf(iface));
            if (VORBIX_FILL_IN_BRIDGE && member == QLatin1String("GetState")
                && checkableMenuItem(iface))
                return QVariant::fromValue(atspiStates(iface->state()));
            if (VORBIX_FILL_IN_BRIDGE && member == QLatin1String("GetInterfaces")
                && dropDownOf(iface))
                return QVariant(interfacesWithSelection(iface));
            if (menuOfMenuBar(iface)) {
                if (member == QLatin1String("GetRole"))
                    return QVariant(kRoleMenu);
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
        if (message.interface() == kProperties && member == QLatin1String("Get")
            && args.at(0).toString() == kSelection)
            return QVariant::fromValue(QDBusVariant(current >= 0 ? 1 : 0));
        if (message.interface() != kSelection)
            return std::nullopt;
        // refusalOf() has checked the arguments: an index, where the method
        // takes one.
        const int index = args.isEmpty() ? -1 : args.at(0).toInt();
        if (member == QLatin1String("GetSelectedChild")) {
            QAccessibleInterface* entry = index == 0 && current >= 0 ? iface->child(current) : nullptr;
            return QVariant::fromValue(ObjectRef{connection.baseService(), QDBusObjectPath(pathOf(entry))});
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

bool fillsInBridge()
{
    return VORBIX_FILL_IN_BRIDGE;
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
            [] { installGroups(QDBusConnection(QString::fromLatin1(BusConnectionName))); },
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

void installGroups(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return;
    QObject* there = bus.objectRegisteredAt(kObjectsPath);
    auto* qt = qobject_cast<QDBusVirtualObject*>(there);
    if (!qt || dynamic_cast<BridgeAnswers*>(qt))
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
    connection.unregisterObject(kObjectsPath, QDBusConnection::UnregisterTree);
    auto* answer = new BridgeAnswers(qt);
    if (!connection.registerVirtualObject(kObjectsPath, answer, QDBusConnection::SubPath)) {
        // Qt's objects go back where they were.
        delete answer;
        connection.registerVirtualObject(kObjectsPath, qt, QDBusConnection::SubPath);
    }
}

}  // namespace forms::accessibility
