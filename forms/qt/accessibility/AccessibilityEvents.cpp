// SPDX-License-Identifier: MIT
#include "forms/qt/accessibility/AccessibilityEvents.h"

#include "forms/qt/accessibility/Accessibility.h"
#include "forms/qt/accessibility/AccessibilityMarks.h"
#include "forms/qt/accessibility/AtSpi.h"
#include "forms/qt/accessibility/AtSpiBridgeShim.h"
#include "forms/qt/accessibility/Qt64FillIns.h"
#include "forms/qt/accessibility/QtQuirks.h"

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

#include <optional>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace forms::qt::accessibility {

namespace {

QDBusConnection bus()
{
    return QDBusConnection(QString::fromLatin1(BusConnectionName));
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

// Sends an event of `source` (an object path): kind, two details, the
// event's data, and the application as the event's host, in the form Qt's
// bridge uses. Events sent on Qt's connection come from the same client as
// Qt's own, with the same object paths.
bool sendEvent(const QString& source, const QString& interface, const QString& member,
               const QString& kind, int detail1, const QVariant& data)
{
    QDBusConnection connection = bus();
    if (!connection.isConnected())
        return false;
    QDBusMessage signal = QDBusMessage::createSignal(source, interface, member);
    signal << kind << detail1 << 0 << QVariant::fromValue(QDBusVariant(data))
           << QVariant::fromValue(reference(connection, QString(atspi::RootPath)));
    return connection.send(signal);
}

bool sendObjectEvent(QAccessibleInterface* source, const QString& member, const QString& kind,
                     int detail1, const QVariant& data)
{
    return sendEvent(atspi::pathOf(source), QString(atspi::ObjectEvents), member, kind, detail1, data);
}

// The object whose focus event has just been sent, until control is back
// in the event loop.
QPointer<QObject>& justFocused()
{
    static QPointer<QObject> object;
    return object;
}

// A drop-down list that has the focus and changes its entry tells which
// entry is current now. Not where the focus has just come back to it (from
// its list dropped down and closed by Return): its focus event presents it
// with the new entry already.
void sendCurrentEntry(QAccessibleInterface* combo)
{
    auto* cb = qobject_cast<QComboBox*>(combo->object());
    if (!cb || !cb->hasFocus() || cb->currentIndex() < 0 || justFocused() == cb)
        return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(cb->view());
    if (!list)
        return;
    QAccessibleInterface* entry = list->child(cb->currentIndex());
    if (!entry)
        return;
    sendObjectEvent(combo, QStringLiteral("ActiveDescendantChanged"), QString(),
                    cb->currentIndex(), QVariant::fromValue(reference(bus(), atspi::pathOf(entry))));
}

// The widget an event's object belongs to: itself, or its nearest widget
// parent (a menu's actions).
QWidget* widgetOf(QObject* object)
{
    while (object && !object->isWidgetType())
        object = object->parent();
    return static_cast<QWidget*>(object);
}

// The form's window that a widget belongs to: its own window, or for a
// popup that a control owns (a drop-down list's list) that control's
// window. Null outside forms.
QWidget* formWindowOf(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w->isWindow() && w->property(WindowMark).toBool())
            return w;
    return nullptr;
}

QWidget* formWindowOf(QObject* object)
{
    return formWindowOf(widgetOf(object));
}

// Events of a form's window that has not been shown yet: its building and
// its Load put placeholders and intermediate texts in. Nor does a window
// closed for good say anything: it is deleted once control is back in the
// event loop, before a screen reader asks about the objects of its events.
bool silentWindow(QAccessibleEvent* event)
{
    QWidget* window = formWindowOf(event->object());
    if (!window)
        return false;
    if (window->property(ClosedMark).toBool())
        return true;
    return !window->isVisible() && !window->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// The text box whose text the program is replacing (replaceText).
QPointer<QObject>& replacing()
{
    static QPointer<QObject> box;
    return box;
}

bool fromReplacing(QAccessibleEvent* event)
{
    if (!replacing() || event->object() != replacing())
        return false;
    switch (event->type()) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::ValueChanged:
    case QAccessible::VisibleDataChanged:
        return true;
    default:
        return false;
    }
}

// The focus, sent by the forms layer in the form Qt's bridge sends it: the
// object that had the focus loses it, the new one gains it. The one that
// had it is told only while its object is there and its window open: a
// screen reader would find it gone.
struct SentFocus {
    QAccessible::Id id = 0;
    QString path;
    QPointer<QObject> object;
    bool hadObject = false;
};

SentFocus& lastFocus()
{
    static SentFocus focus;
    return focus;
}

bool stillThere(const SentFocus& focus)
{
    if (focus.path.isEmpty() || (focus.hadObject && !focus.object))
        return false;
    QAccessibleInterface* iface = QAccessible::accessibleInterface(focus.id);
    if (!iface || !iface->isValid() || atspi::pathOf(iface) != focus.path)
        return false;
    QWidget* window = formWindowOf(iface->object());
    return !window || !window->property(ClosedMark).toBool();
}

bool sendFocus(QAccessibleInterface* iface)
{
    if (!bus().isConnected() || !iface || !iface->isValid())
        return false;
    const QString state = QStringLiteral("StateChanged");
    const QString focused = QStringLiteral("focused");
    SentFocus& last = lastFocus();
    if (stillThere(last))
        sendEvent(last.path, QString(atspi::ObjectEvents), state, focused, 0,
                  QVariant::fromValue(reference(bus(), last.path)));
    const QString path = atspi::pathOf(iface);
    const QVariant self = QVariant::fromValue(reference(bus(), path));
    sendEvent(path, QString(atspi::ObjectEvents), state, focused, 1, self);
    sendEvent(path, QString(atspi::FocusEvents), QStringLiteral("Focus"), QString(),
              0, self);
    last = {QAccessible::uniqueId(iface), path, iface->object(), iface->object() != nullptr};
    if (!justFocused() && qApp)
        QMetaObject::invokeMethod(qApp, [] { justFocused() = nullptr; }, Qt::QueuedConnection);
    justFocused() = iface->object();
    return true;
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
        if (event->type() != QEvent::WindowDeactivate)
            return false;
        // A window closed for good, or one of a program that is ending.
        if (target->isWidgetType() && target->property(ClosedMark).toBool())
            return true;
        return event->spontaneous() && notActiveWindow(target)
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
    if (!quirks::BridgeSendsObjectForName)
        return false;
    const std::optional<qt64::PropertyChange> change = qt64::propertyChangeOf(event);
    return change
           && sendObjectEvent(event->accessibleInterface(), QStringLiteral("PropertyChange"),
                              change->property, 0, QVariant(change->text));
}

// Qt calls it only while a screen reader listens.
void handleUpdate(QAccessibleEvent* event)
{
    if (silentWindow(event) || fromReplacing(event))
        return;
    if (deactivationOfInactive(event))
        return;
    // Qt's bridge may have set up its objects on the bus, or put its event
    // filter in front, since the last event.
    installBridgeShim(bus());
    putDeactivationFilterInFront();
    switch (event->type()) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
        if (!sendTextChange(event))
            forwardToQt(event);
        return;
    case QAccessible::Focus:
        if (!sendFocus(event->accessibleInterface()))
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

void markClosed(QWidget* window)
{
    window->setProperty(ClosedMark, true);
}

namespace {

QString accessibleText(QWidget* box)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    QAccessibleTextInterface* text = iface ? iface->textInterface() : nullptr;
    return text ? text->text(0, text->characterCount()) : QString();
}

}  // namespace

void replaceText(QWidget* box, const std::function<void()>& setText)
{
    const bool focused = box->hasFocus() && box->window()->isActiveWindow();
    const QString before = focused ? accessibleText(box) : QString();
    const QPointer<QObject> outer = replacing();
    replacing() = box;
    setText();
    replacing() = outer;
    if (!focused || accessibleText(box) == before)
        return;
    QWidget* window = formWindowOf(box);
    if (window && window->property(ClosedMark).toBool())
        return;
    // A box that keeps the focus: a screen reader takes the same object
    // taking the focus again for no change, so the box is given a new
    // accessible object, and that one takes the focus.
    if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(box))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    QAccessibleEvent focus(box, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void installEvents()
{
    static const bool installed = [] {
        QAccessible::installUpdateHandler(handleUpdate);
        return true;
    }();
    (void)installed;
}

}  // namespace forms::qt::accessibility
