// SPDX-License-Identifier: MIT
#include "forms/Controls.h"

#include "forms/FormData.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>

namespace forms {

namespace {

// Text boxes break lines with CR LF; Qt's editors with LF.
QString toEditorText(const QString& text)
{
    // The pairs go first: replacing lone CRs first would turn one CR LF into two line breaks.
    // "a\r\nb" and "a\rb" both end up as "a\nb".
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// Expects LF alone, as the editor returns it; a CR LF passed in would come out as CR CR LF.
QString fromEditorText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

// Whether an item on the menu bar of `window` has `key` as its access key.
bool menuBarHasKey(const QWidget* window, const QKeySequence& key)
{
    const auto* bar = window->findChild<QMenuBar*>();
    if (!bar)
        return false;
    // Only visible items count. The mnemonic of "&File" is Alt+F, which is compared with the whole
    // key sequence.
    const QList<QAction*> items = bar->actions();
    return std::any_of(items.begin(), items.end(), [&](const QAction* a) {
        return a->isVisible() && QKeySequence::mnemonic(a->text()) == key;
    });
}

}  // namespace

CommandButton::CommandButton(QWidget* parent) : QPushButton(parent) {}

// Shared by both event handlers below. A button outside the Tab order is pressed without taking
// the focus. animateClick shows the button down and emits the click shortly after, so the handler
// has not run when this returns.
void CommandButton::pressByAccessKey()
{
    if (focusPolicy() & Qt::TabFocus)
        setFocus(Qt::ShortcutFocusReason);
    animateClick();
}

bool CommandButton::event(QEvent* event)
{
    // Qt only moves the focus for a key that two owners share.
    if (event->type() == QEvent::Shortcut) {
        // Handles only a key shared with the menu bar; two buttons with the same key keep Qt's
        // behaviour. FormMenuBar::event covers the case where Qt delivers the shared key to the
        // bar instead.
        auto* se = static_cast<QShortcutEvent*>(event);
        if (se->isAmbiguous() && menuBarHasKey(window(), se->key())) {
            pressByAccessKey();
            return true;
        }
    }
    return QPushButton::event(event);
}

void CommandButton::keyPressEvent(QKeyEvent* event)
{
    // Keypad Enter carries KeypadModifier, so that flag is masked out; with Shift, Ctrl or Alt
    // held the key goes on to QPushButton. Unlike the access key, click() runs the handler before
    // returning.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

bool FormMenuBar::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        auto* se = static_cast<QShortcutEvent*>(event);
        // The first visible, enabled button with the key wins; without one, the menu bar treats
        // the key as usual.
        if (se->isAmbiguous())
            for (CommandButton* b : window()->findChildren<CommandButton*>())
                if (b->isVisible() && b->isEnabled() && b->shortcut() == se->key()) {
                    b->pressByAccessKey();
                    return true;
                }
    }
    return QMenuBar::event(event);
}

// Makes the whole rectangle clickable, not just the indicator and its text.
bool OptionButton::hitButton(const QPoint& pos) const
{
    return isVisible() && rect().contains(pos);
}

// The end points stay in twips and are converted at each use, so setX2 adds no rounding to the
// stored values.
LineControl::LineControl(QWidget* parent, int x1, int y1, int x2, int y2)
    : QWidget(parent), x1_(x1), y1_(y1), x2_(x2), y2_(y2)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    place();
}

void LineControl::setX2(int twips)
{
    x2_ = twips;
    place();
    update();
}

void LineControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    // The end points are relative to the parent, but painting is relative to this widget: with the
    // widget at (8, 10), a point at (8, 10) is drawn at (0, 0).
    const QPoint origin = geometry().topLeft();
    p.drawLine(QPoint(toPixels(x1_), toPixels(y1_)) - origin,
               QPoint(toPixels(x2_), toPixels(y2_)) - origin);
}

void LineControl::place()
{
    // The ends may come in either order. Both end pixels belong to the line, hence the + 1: from x
    // 8 to 20 at one y gives 13 x 1 px, where a height of 0 would leave nothing to paint.
    const int l = toPixels(std::min(x1_, x2_)), t = toPixels(std::min(y1_, y2_));
    const int r = toPixels(std::max(x1_, x2_)), b = toPixels(std::max(y1_, y2_));
    setGeometry(l, t, r - l + 1, b - t + 1);
}

// Only the multi-line editor needs its line breaks converted. A widget of another kind is left
// alone.
void setTextOf(QWidget* w, const QString& text)
{
    if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
        if (l->property("vorbixAutoSize").toBool())
            l->adjustSize();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        e->setPlainText(toEditorText(text));
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
    }
}

// Counterpart of setTextOf, with the same kinds; another kind or a null pointer gives an empty
// string. Lone CRs or LFs set in a multi-line editor come back as CR LF.
QString textOf(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return fromEditorText(e->toPlainText());
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return {};
}

}  // namespace forms
