// SPDX-License-Identifier: MIT
#include "forms/qt/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace forms::accessibility {

namespace {

const char* const kWindowMark = "vorbixFormWindow";
const char* const kReadWholeMark = "vorbixReadWhole";

// The AT-SPI side. Qt's bridge talks to the accessibility bus through a
// connection of this name; events sent on it come from the same client as
// Qt's own, with the same object paths.
const QString kBusName = QStringLiteral("a11y");
const QString kObjectEvents = QStringLiteral("org.a11y.atspi.Event.Object");
const QString kPathPrefix = QStringLiteral("/org/a11y/atspi/accessible/");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

QString pathOf(QAccessibleInterface* iface)
{
    if (iface->role() == QAccessible::Application)
        return kRootPath;
    return kPathPrefix + QString::number(QAccessible::uniqueId(iface));
}

// An object reference, (so): the client's bus name and an object path.
QDBusArgument reference(const QDBusConnection& bus, const QString& path)
{
    QDBusArgument ref;
    ref.beginStructure();
    ref << bus.baseService() << QDBusObjectPath(path);
    ref.endStructure();
    return ref;
}

// Sends an object event: kind, two details, the event's data, and the
// application as the event's host.
void sendObjectEvent(QAccessibleInterface* source, const QString& member, const QString& kind,
                     int detail1, const QVariant& data)
{
    QDBusConnection bus(kBusName);
    if (!bus.isConnected() || !QAccessible::isActive())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(pathOf(source), kObjectEvents, member);
    signal << kind << detail1 << 0 << QVariant::fromValue(QDBusVariant(data))
           << QVariant::fromValue(reference(bus, kRootPath));
    bus.send(signal);
}

void sendPropertyChange(QAccessibleInterface* source, const QString& property, const QString& value)
{
    sendObjectEvent(source, QStringLiteral("PropertyChange"), property, 0, QVariant(value));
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
    QDBusConnection bus(kBusName);
    sendObjectEvent(combo, QStringLiteral("ActiveDescendantChanged"), QString(),
                    cb->currentIndex(), QVariant::fromValue(reference(bus, pathOf(entry))));
}

void handleUpdate(QAccessibleEvent* event);

// Qt's own handling of an event: its bridge to the screen reader.
void forwardToQt(QAccessibleEvent* event)
{
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(handleUpdate);
}

void handleUpdate(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    switch (event->type()) {
    case QAccessible::NameChanged:
        // Qt 6.4 sends the object itself where the new name belongs.
        if (iface && QAccessible::isActive())
            sendPropertyChange(iface, QStringLiteral("accessible-name"),
                               iface->text(QAccessible::Name));
        return;
    case QAccessible::DescriptionChanged:
        if (iface && QAccessible::isActive())
            sendPropertyChange(iface, QStringLiteral("accessible-description"),
                               iface->text(QAccessible::Description));
        return;
    case QAccessible::ValueChanged:
        forwardToQt(event);
        if (iface && iface->role() == QAccessible::ComboBox && QAccessible::isActive())
            sendCurrentEntry(iface);
        return;
    default:
        forwardToQt(event);
        return;
    }
}

// A form's window: a frame, named by its caption.
class WindowInterface final : public QAccessibleWidget {
public:
    explicit WindowInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}
};

// A text box whose lines, for a screen reader, are its paragraphs: the
// wrapping on screen does not cut what is read.
class ReadWholeTextInterface final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadWholeTextInterface(QPlainTextEdit* e)
        : QAccessibleWidget(e, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        s.readOnly = edit()->isReadOnly();
        s.editable = !edit()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return edit()->toPlainText();
        return QAccessibleWidget::text(t);
    }

    // Selection: the one of the text cursor.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        const QTextCursor c = edit()->textCursor();
        if (selectionIndex == 0 && c.hasSelection()) {
            *startOffset = c.selectionStart();
            *endOffset = c.selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int) override
    {
        QTextCursor c = edit()->textCursor();
        c.clearSelection();
        edit()->setTextCursor(c);
    }
    void setSelection(int, int startOffset, int endOffset) override
    {
        QTextCursor c(edit()->document());
        c.setPosition(clamp(startOffset));
        c.setPosition(clamp(endOffset), QTextCursor::KeepAnchor);
        edit()->setTextCursor(c);
    }

    int cursorPosition() const override { return edit()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor c = edit()->textCursor();
        c.setPosition(clamp(position));
        edit()->setTextCursor(c);
    }

    // The text, with paragraphs ended by "\n". Lines and paragraphs are
    // found in it by the text interface's own rules, which end a line at
    // "\n" only.
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = edit()->toPlainText();
        startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        endOffset = std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(edit()->toPlainText().size()); }

    QRect characterRect(int offset) const override
    {
        QTextCursor c(edit()->document());
        c.setPosition(clamp(offset));
        QRect r = edit()->cursorRect(c);
        const QString ch = text(offset, offset + 1);
        r.setWidth(ch.isEmpty() || ch == QLatin1String("\n")
                       ? 1
                       : edit()->fontMetrics().horizontalAdvance(ch));
        return QRect(edit()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = edit()->viewport()->mapFromGlobal(point);
        if (!edit()->viewport()->rect().contains(local))
            return -1;
        return edit()->cursorForPosition(local).position();
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        QTextCursor c(edit()->document());
        c.setPosition(clamp(endIndex));
        edit()->setTextCursor(c);
        c.setPosition(clamp(startIndex));
        edit()->setTextCursor(c);
        edit()->ensureCursorVisible();
    }

    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        (void)offset;
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    QPlainTextEdit* edit() const { return static_cast<QPlainTextEdit*>(widget()); }
    int clamp(int position) const { return std::clamp(position, 0, characterCount()); }
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (w->isWindow() && w->property(kWindowMark).toBool())
        return new WindowInterface(w);
    if (w->property(kReadWholeMark).toBool())
        if (auto* e = qobject_cast<QPlainTextEdit*>(w))
            return new ReadWholeTextInterface(e);
    return nullptr;
}

// The texts that `container` shows, in reading order: rows from top to
// bottom, where a row holds what overlaps in height, each row from left to
// right. Texts in one row are read as one (a sentence split over several
// labels); rows are set apart by an ideographic space. A frame reads as its
// caption followed by what it holds.
QString readingOrder(const QWidget* container)
{
    struct Piece {
        QRect place;
        QString text;
    };
    std::vector<Piece> pieces;
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || !w->isVisibleTo(container->window()))
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
        } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            text = frame->title();
            const QString inside = readingOrder(frame);
            if (!inside.isEmpty())
                text += (text.isEmpty() ? QString() : QStringLiteral("\u3000")) + inside;
        }
        if (!text.isEmpty())
            pieces.push_back({w->geometry(), text});
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.place.top() < b.place.top();
    });
    std::vector<std::vector<const Piece*>> rows;
    int rowBottom = 0;
    for (const Piece& p : pieces) {
        if (rows.empty() || p.place.top() >= rowBottom) {
            rows.emplace_back();
            rowBottom = p.place.bottom() + 1;
        } else {
            rowBottom = std::max(rowBottom, p.place.bottom() + 1);
        }
        rows.back().push_back(&p);
    }
    QStringList lines;
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const Piece* a, const Piece* b) {
            return a->place.left() < b->place.left();
        });
        QString line;
        for (const Piece* p : row)
            line += p->text;
        lines << line;
    }
    return lines.join(QStringLiteral("\u3000"));
}

}  // namespace

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        QAccessible::installUpdateHandler(handleUpdate);
        return true;
    }();
    (void)installed;
}

void markWindow(QWidget* window)
{
    install();
    window->setProperty(kWindowMark, true);
}

void markReadWhole(QWidget* textBox)
{
    install();
    textBox->setProperty(kReadWholeMark, true);
}

void nameChanged(QWidget* widget)
{
    // Call this after the name is set: the event carries no text, and its handling may read the
    // name from the widget at once.
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void describeWindow(QWidget* control, const QWidget* client)
{
    const QString texts = readingOrder(client);
    // Setting the same text again is skipped, so that no needless description change is reported.
    if (control->accessibleDescription() != texts)
        control->setAccessibleDescription(texts);
}

}  // namespace forms::accessibility
