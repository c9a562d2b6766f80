// SPDX-License-Identifier: MIT
#include "forms/qt/Controls.h"

#include "forms/FormData.h"
#include "forms/Rules.h"
#include "forms/qt/FormWindow.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>
#include <optional>

namespace forms {

namespace {

// Text boxes break lines with CR LF; Qt's editors with LF.
QString toEditorText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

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
    const QList<QAction*> items = bar->actions();
    return std::any_of(items.begin(), items.end(), [&](const QAction* a) {
        return a->isVisible() && QKeySequence::mnemonic(a->text()) == key;
    });
}

}  // namespace

CommandButton::CommandButton(QWidget* parent) : QPushButton(parent) {}

void CommandButton::pressByAccessKey(bool shared)
{
    if (shared && (focusPolicy() & Qt::TabFocus))
        setFocus(Qt::ShortcutFocusReason);
    click();
}

bool CommandButton::event(QEvent* event)
{
    // Of a key that two buttons share Qt only moves the focus.
    if (event->type() == QEvent::Shortcut) {
        auto* se = static_cast<QShortcutEvent*>(event);
        if (!se->isAmbiguous() || menuBarHasKey(window(), se->key())) {
            pressByAccessKey(se->isAmbiguous());
            return true;
        }
    }
    return QPushButton::event(event);
}

void CommandButton::keyPressEvent(QKeyEvent* event)
{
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
        if (se->isAmbiguous())
            for (CommandButton* b : window()->findChildren<CommandButton*>())
                if (b->isVisible() && b->isEnabled() && b->shortcut() == se->key()) {
                    b->pressByAccessKey(true);
                    return true;
                }
    }
    return QMenuBar::event(event);
}

namespace {

// What the rules (forms/Rules) ask of a window's widgets.
class WidgetFacts final : public ControlFacts {
public:
    explicit WidgetFacts(const FormWindow& window) : window_(window), parts_(window.parts()) {}
    const FormData& data() const { return *parts_.data; }
    QWidget* widget(ControlKey key) const
    {
        auto it = parts_.controls.find(key);
        return it == parts_.controls.end() ? nullptr : it->second;
    }
    std::optional<ControlKey> keyOf(const QWidget* w) const
    {
        for (const auto& [key, widget] : parts_.controls)
            if (widget == w)
                return key;
        return std::nullopt;
    }
    bool shown(ControlKey key) const override
    {
        const QWidget* w = widget(key);
        return w && w->isVisibleTo(&window_) && w->isEnabled();
    }
    bool selected(ControlKey key) const override
    {
        const auto* b = qobject_cast<const QAbstractButton*>(widget(key));
        return b && b->isChecked();
    }
    Bounds place(ControlKey key) const override
    {
        const QWidget* w = widget(key);
        return w ? Bounds{toTwips(w->x()), toTwips(w->y()), toTwips(w->width()), toTwips(w->height())} : Bounds{};
    }

private:
    const FormWindow& window_;
    const Parts& parts_;
};

// The form window of a widget made from a table, or nullptr.
const FormWindow* formWindowOf(const QWidget* w)
{
    const auto* fw = dynamic_cast<const FormWindow*>(w->window());
    return fw && fw->parts().data ? fw : nullptr;
}

void fixTabStop(const QButtonGroup* group)
{
    const QList<QAbstractButton*> buttons = group->buttons();
    if (buttons.isEmpty())
        return;
    const FormWindow* fw = formWindowOf(buttons.first());
    if (!fw)
        return;
    const WidgetFacts facts(*fw);
    std::optional<ControlKey> stop;
    if (const std::optional<ControlKey> first = facts.keyOf(buttons.first()))
        stop = groupTabStop(facts.data(), *first, facts);
    for (QAbstractButton* b : buttons)
        b->setFocusPolicy(stop && facts.widget(*stop) == b ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace

void keepOneTabStop(QButtonGroup* group)
{
    if (!group->property("vorbixOneTabStop").toBool()) {
        group->setProperty("vorbixOneTabStop", true);
        QObject::connect(group, &QButtonGroup::buttonToggled, group,
                         [group] { fixTabStop(group); });
    }
    fixTabStop(group);
}

void clipOptionsUnderButtons(QWidget* parent)
{
    const QList<OptionButton*> options = parent->findChildren<OptionButton*>(Qt::FindDirectChildrenOnly);
    if (options.isEmpty())
        return;
    const QList<CommandButton*> buttons = parent->findChildren<CommandButton*>(Qt::FindDirectChildrenOnly);
    for (OptionButton* o : options) {
        QRegion shown(o->rect());
        for (const CommandButton* b : buttons)
            if (!b->isHidden())
                shown -= b->geometry().translated(-o->pos());
        if (shown == QRegion(o->rect())) {
            if (!o->mask().isEmpty())
                o->clearMask();
        } else if (o->mask() != shown) {
            o->setMask(shown);
        }
    }
}

bool OptionButton::hitButton(const QPoint& pos) const
{
    return isVisible() && rect().contains(pos);
}

bool OptionButton::event(QEvent* event)
{
    // Hide comes before Qt moves the focus of a shown window on in tab
    // order; HideToParent also when the window is not shown.
    const auto type = event->type();
    if ((type == QEvent::Hide && isHidden()) || type == QEvent::HideToParent) {
        if (group())
            fixTabStop(group());
        if (window()->focusWidget() == this)
            passFocus();
    } else if (type == QEvent::ShowToParent && group()) {
        fixTabStop(group());
    }
    return QRadioButton::event(event);
}

void OptionButton::focusInEvent(QFocusEvent* event)
{
    QRadioButton::focusInEvent(event);  // Qt makes the focused button the stop
    if (group())
        fixTabStop(group());
}

void OptionButton::keyPressEvent(QKeyEvent* event)
{
    const int k = event->key();
    const bool arrow =
        k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right;
    if (!arrow || !group() || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    event->accept();
    const FormWindow* fw = formWindowOf(this);
    if (!fw)
        return;
    const WidgetFacts facts(*fw);
    const std::optional<ControlKey> self = facts.keyOf(this);
    if (!self)
        return;
    const bool forward = k == Qt::Key_Down || k == Qt::Key_Right;
    const std::optional<ControlKey> target = arrowTarget(facts.data(), *self, forward, facts);
    auto* next = target ? qobject_cast<QAbstractButton*>(facts.widget(*target)) : nullptr;
    if (!next)
        return;
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    next->click();
}

// The focus goes where forms/Rules says (focusAfterHiding).
void OptionButton::passFocus()
{
    const FormWindow* fw = formWindowOf(this);
    const std::optional<WidgetFacts> facts = fw ? std::optional<WidgetFacts>(std::in_place, *fw) : std::nullopt;
    const std::optional<ControlKey> self = facts ? facts->keyOf(this) : std::nullopt;
    const std::optional<ControlKey> next = self ? focusAfterHiding(facts->data(), *self, *facts) : std::nullopt;
    if (QWidget* w = next ? facts->widget(*next) : nullptr) {
        w->setFocus(Qt::TabFocusReason);
        return;
    }
    clearFocus();
}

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
    const QPoint origin = geometry().topLeft();
    p.drawLine(QPoint(toPixels(x1_), toPixels(y1_)) - origin,
               QPoint(toPixels(x2_), toPixels(y2_)) - origin);
}

void LineControl::place()
{
    const int l = toPixels(std::min(x1_, x2_)), t = toPixels(std::min(y1_, y2_));
    const int r = toPixels(std::max(x1_, x2_)), b = toPixels(std::max(y1_, y2_));
    setGeometry(l, t, r - l + 1, b - t + 1);
}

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
