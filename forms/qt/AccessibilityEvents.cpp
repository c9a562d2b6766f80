// SPDX-License-Identifier: MIT
#include "forms/qt/AccessibilityEvents.h"

#include "forms/qt/AccessibilityGroups.h"
#include "forms/qt/AccessibilityMarks.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QtGlobal>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

// Qt 6.4's bridge sends the object in name and description changes; Qt 6.8's
// sends the new text itself.
#define VORBIX_SEND_NAME_CHANGES (QT_VERSION < QT_VERSION_CHECK(6, 8, 0))

namespace forms::accessibility {

namespace {

const QString kObjectEvents = QStringLiteral("org.a11y.atspi.Event.Object");
const QString kPathPrefix = QStringLiteral("/org/a11y/atspi/accessible/");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

QDBusConnection bus()
{
    return QDBusConnection(QString::fromLatin1(BusConnectionName));
}

QString pathOf(QAccessibleInterface* iface)
{
    if (iface->role() == QAccessible::Application)
        return kRootPath;
    return kPathPrefix + QString::number(QAccessible::uniqueId(iface));
}

// An object reference, (so): the client's bus name and an object path.
QDBusArgument reference(const QDBusConnection& connection, const QString& path)
{
    QDBusArgument ref;
    ref.beginStructure();
    ref << connection.baseService() << QDBusObjectPath(path);
    ref.endStructure();
    return ref;
}

// Sends an object event: kind, two details, the event's data, and the
// application as the event's host, in the form Qt's bridge uses. Events
// sent on Qt's connection come from the same client as Qt's own, with the
// same object paths.
bool sendObjectEvent(QAccessibleInterface* source, const QString& member, const QString& kind,
                     int detail1, const QVariant& data)
{
    QDBusConnection connection = bus();
    if (!connection.isConnected())
        return false;
    QDBusMessage signal = QDBusMessage::createSignal(pathOf(source), kObjectEvents, member);
    signal << kind << detail1 << 0 << QVariant::fromValue(QDBusVariant(data))
           << QVariant::fromValue(reference(connection, kRootPath));
    return connection.send(signal);
}

// A drop-down list that has the focus and changes its entry tells which
// entry is current now.
void sendCurrentEntry(QAccessibleInterface* combo)
{
    auto* cb = qobject_cast<QComboBox*>(combo->object());
    if (!cb || !cb->hasFocus() || cb->currentIndex() < 0)
        return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(cb->view());
    if (!list)
        return;
    QAccessibleInterface* entry = list->child(cb->currentIndex());
    if (!entry)
        return;
    sendObjectEvent(combo, QStringLiteral("ActiveDescendantChanged"), QString(),
                    cb->currentIndex(), QVariant::fromValue(reference(bus(), pathOf(entry))));
}

// The widget an event's object belongs to: itself, or its nearest widget
// parent (a menu's actions).
QWidget* widgetOf(QObject* object)
{
    while (object && !object->isWidgetType())
        object = object->parent();
    return static_cast<QWidget*>(object);
}

// Events of a form's window that has not been shown yet: its building and
// its Load put placeholders and intermediate texts in.
bool beforeFirstShow(QAccessibleEvent* event)
{
    QWidget* w = widgetOf(event->object());
    if (!w)
        return false;
    QWidget* window = w->window();
    return window->property(WindowMark).toBool() && !window->isVisible()
           && !window->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// Orca takes a window's deactivation as the end of the focus, and may then
// miss the caption of the window that a key opened, speaking only its
// focused control. So a form window that closes, or is shown but not yet
// active, sends no deactivation, and Orca names the next window when it
// becomes active or as the focus's new context.
//
// Qt reports a deactivation both as an "active" state change and as a window
// event that its bridge watches with an application event filter. This
// filter has to come before Qt's, and Qt moves its own to the front whenever
// a screen reader registers, so this one moves to the front again at every
// accessibility event.
bool notActiveWindow(QObject* object)
{
    if (!object || !object->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(object);
    return w->isWindow() && w->property(WindowMark).toBool() && !w->isActiveWindow();
}

bool deactivationOfInactive(QAccessibleEvent* event)
{
    return event->type() == QAccessible::StateChanged
           && static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().active
           && notActiveWindow(event->object());
}

class DeactivationFilter final : public QObject {
public:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        return event->type() == QEvent::WindowDeactivate && event->spontaneous()
               && notActiveWindow(target)
               // Being hidden: Qt marks a window hidden before it takes the
               // activation away.
               && static_cast<QWidget*>(target)->testAttribute(Qt::WA_WState_Hidden);
    }
};

void putDeactivationFilterInFront()
{
    static QPointer<DeactivationFilter> filter;
    if (!qApp)
        return;
    if (!filter) {
        filter = new DeactivationFilter;
        filter->setParent(qApp);
    }
    qApp->installEventFilter(filter);
}

// Qt's own handling of an event: its bridge to the screen reader.
void forwardToQt(QAccessibleEvent* event)
{
    if (QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration())
        if (QPlatformAccessibility* bridge = platform->accessibility())
            bridge->notifyAccessibilityUpdate(event);
}

bool sendTextChange(QAccessibleEvent* event)
{
    if (!VORBIX_SEND_NAME_CHANGES)
        return false;
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface || !iface->isValid())
        return false;
    if (event->type() == QAccessible::NameChanged)
        return sendObjectEvent(iface, QStringLiteral("PropertyChange"),
                               QStringLiteral("accessible-name"), 0,
                               QVariant(iface->text(QAccessible::Name)));
    return sendObjectEvent(iface, QStringLiteral("PropertyChange"),
                           QStringLiteral("accessible-description"), 0,
                           QVariant(iface->text(QAccessible::Description)));
}

// Qt calls it only while a screen reader listens.
void handleUpdate(QAccessibleEvent* event)
{
    if (beforeFirstShow(event))
        return;
    if (deactivationOfInactive(event))
        return;
    // Qt's bridge may have set up its objects on the bus, or put its event
    // filter in front, since the last event.
    installGroups(bus());
    putDeactivationFilterInFront();
    switch (event->type()) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
        if (!sendTextChange(event))
            forwardToQt(event);
        return;
    case QAccessible::ValueChanged: {
        forwardToQt(event);
        QAccessibleInterface* iface = event->accessibleInterface();
        if (iface && iface->role() == QAccessible::ComboBox)
            sendCurrentEntry(iface);
        return;
    }
    default:
        forwardToQt(event);
        return;
    }
}

}  // namespace

bool sendsNameChanges()
{
    return VORBIX_SEND_NAME_CHANGES;
}

void installEvents()
{
    static const bool installed = [] {
        QAccessible::installUpdateHandler(handleUpdate);
        return true;
    }();
    (void)installed;
}

}  // namespace forms::accessibility
