// SPDX-License-Identifier: MIT
#include "forms/qt/Controls.h"

#include "forms/FormData.h"
#include "forms/Rules.h"
#include "forms/qt/FormWindow.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAccessible>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace forms {

namespace {

// Text boxes break lines with CR LF (a lone CR or LF ends a line too).
// Qt's text box stores and lays out a paragraph at a time, so lines are
// grouped into paragraphs of at most ParagraphChars characters (joined by
// U+2028, ended by U+2029), and a line longer than LongLineChars is put in
// pieces, cut after a blank near the end when there is one, each a
// paragraph of its own. A text of megabytes then opens at once whatever its
// shape. Where the pieces were cut is kept (TextCuts), so that the text
// reads back as it was given.
constexpr qsizetype ParagraphChars = 1024;
constexpr qsizetype LongLineChars = 4096;
// A piece of a long line is at least this long (it is cut after a blank
// only in the last eighth).
constexpr qsizetype ShortestPiece = LongLineChars - LongLineChars / 8 - 1;
const char* const CutsName = "vorbixTextCuts";

struct EditorText {
    QString text;
    std::vector<qsizetype> cuts;  // the separators that cut a line, ascending
};

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\u3000';
}

// Where a line longer than LongLineChars is cut first.
qsizetype cutOf(const char16_t* line)
{
    for (qsizetype at = LongLineChars; at > ShortestPiece; --at)
        if (isBlank(line[at - 1]))
            return at;
    return QChar::isHighSurrogate(line[LongLineChars - 1]) ? LongLineChars - 1 : LongLineChars;
}

EditorText toEditorText(QString given)
{
    EditorText out;
    const qsizetype n = given.size();
    auto lineEnd = [](const char16_t* from, const char16_t* stop) {
        return std::find_if(from, stop, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    };
    {
        const auto* all = reinterpret_cast<const char16_t*>(given.constData());
        if (n <= LongLineChars && lineEnd(all, all + n) == all + n) {
            out.text = std::move(given);
            return out;
        }
    }
    // Written in place, behind what is still to be read, as long as there is
    // room: a CR LF gives one character back, a cut takes one. Once there is
    // none, the rest goes to a buffer of its own.
    char16_t* const in = reinterpret_cast<char16_t*>(given.data());
    const char16_t* const stop = in + n;
    QString other;
    char16_t* base = in;
    char16_t* dst = in;
    char16_t* paragraph = in;  // where the paragraph being written begins
    bool first = true;

    auto put = [&](const char16_t* from, qsizetype length, bool cut) {
        if (!first && base == in && dst + 1 > from) {
            // No room left in place.
            const qsizetype written = dst - base;
            const qsizetype rest = stop - from;
            other = QString(written + 1 + rest + rest / ShortestPiece + 1, Qt::Uninitialized);
            preferLargePages(other.data(), static_cast<std::size_t>(other.size()) * sizeof(QChar));
            auto* to = reinterpret_cast<char16_t*>(other.data());
            std::copy(base, dst, to);
            paragraph = to + (paragraph - base);
            dst = to + written;
            base = to;
        }
        if (!first) {
            if ((dst - paragraph) + 1 + length <= ParagraphChars) {
                *dst++ = u'\u2028';  // LINE SEPARATOR
            } else {
                *dst++ = u'\u2029';  // PARAGRAPH SEPARATOR
                paragraph = dst;
            }
            if (cut)
                out.cuts.push_back(dst - 1 - base);
        }
        first = false;
        if (dst != from)
            std::copy(from, from + length, dst);  // forwards: dst is behind from
        dst += length;
    };

    const char16_t* src = in;
    const char16_t* end = lineEnd(src, stop);
    for (;;) {
        const char16_t* line = src;
        qsizetype length = end - line;
        bool cut = false;
        while (length > LongLineChars) {
            const qsizetype piece = cutOf(line);
            put(line, piece, cut);
            cut = true;
            line += piece;
            length -= piece;
        }
        put(line, length, cut);
        if (end == stop)
            break;
        src = end + (end[0] == u'\r' && end + 1 < stop && end[1] == u'\n' ? 2 : 1);
        end = lineEnd(src, stop);
    }
    if (base == in) {
        given.truncate(dst - base);
        out.text = std::move(given);
    } else {
        other.truncate(dst - base);
        out.text = std::move(other);
    }
    return out;
}

// The text of Qt's text box as it was given: its line and paragraph
// separators as CR LF, but for those that cut a line.
QString fromEditorText(const QString& raw, const std::vector<qsizetype>& cuts)
{
    qsizetype breaks = 0;
    for (QChar c : raw)
        breaks += c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    QString out(raw.size() + breaks, Qt::Uninitialized);
    QChar* dst = out.data();
    auto cut = cuts.begin();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            while (cut != cuts.end() && *cut < i)
                ++cut;
            if (cut != cuts.end() && *cut == i)
                continue;
            *dst++ = QLatin1Char('\r');
            *dst++ = QLatin1Char('\n');
        } else {
            *dst++ = c;
        }
    }
    out.truncate(dst - out.constData());
    return out;
}

// Where the text box's lines were cut, while its document is as it was
// given them.
class TextCuts final : public QObject {
public:
    TextCuts(QPlainTextEdit* edit, std::vector<qsizetype> cuts) : QObject(edit), cuts_(std::move(cuts))
    {
        setObjectName(QLatin1String(CutsName));
        settle(edit);
    }
    // After a part is appended.
    void settle(const QPlainTextEdit* edit) { revision_ = edit->document()->revision(); }
    // None once the text was edited.
    const std::vector<qsizetype>& of(const QPlainTextEdit* edit) const
    {
        static const std::vector<qsizetype> none;
        return edit->document()->revision() == revision_ ? cuts_ : none;
    }

private:
    std::vector<qsizetype> cuts_;
    int revision_ = 0;
};

TextCuts* cutsOf(const QPlainTextEdit* edit)
{
    return static_cast<TextCuts*>(edit->findChild<QObject*>(QLatin1String(CutsName), Qt::FindDirectChildrenOnly));
}

// A text box is given a long text a part at a time: at once as much as any
// screenful shows, and the rest appended in slices of about a millisecond
// while the program is idle, so that the window shows it at once however
// long it is. Whatever could reach the part not yet appended (a key, the
// mouse wheel or a click on the text box or its scroll bar, the text read
// back, a screen reader asking for it) has the rest appended first, so that
// scrolling and reading always meet the whole text.
constexpr qsizetype FirstChars = 128 * 1024;
constexpr qsizetype SliceChars = 64 * 1024;
const char* const PendingName = "vorbixPendingText";

// Where a part of text that starts at `from` ends: after the last line or
// paragraph end within `chars` characters, else after `chars` characters
// (never between the two halves of a surrogate pair), else at the end.
qsizetype partEnd(const QString& text, qsizetype from, qsizetype chars)
{
    if (text.size() - from <= chars)
        return text.size();
    const qsizetype limit = from + chars;
    for (qsizetype at = limit; at > from + chars / 2; --at) {
        const QChar c = text.at(at - 1);
        if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator)
            return at;
    }
    return text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
}

class PendingText final : public QObject {
public:
    PendingText(QPlainTextEdit* edit, QString text, qsizetype from)
        : QObject(edit), edit_(edit), text_(std::move(text)), at_(from)
    {
        setObjectName(QLatin1String(PendingName));
        edit_->installEventFilter(this);
        edit_->viewport()->installEventFilter(this);
        edit_->verticalScrollBar()->installEventFilter(this);
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, &PendingText::appendSlice);
        timer_.start();
    }

    // Appends all that is left and goes.
    void finish()
    {
        append(text_.size());
        done();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            finish();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void appendSlice()
    {
        append(partEnd(text_, at_, SliceChars));
        if (at_ == text_.size())
            done();
    }

    void append(qsizetype end)
    {
        if (end <= at_)
            return;
        QTextCursor c(edit_->document());
        c.movePosition(QTextCursor::End);
        c.insertText(QStringView(text_).sliced(at_, end - at_).toString());
        at_ = end;
        if (TextCuts* cuts = cutsOf(edit_))
            cuts->settle(edit_);
    }

    void done()
    {
        timer_.stop();
        edit_->removeEventFilter(this);
        edit_->viewport()->removeEventFilter(this);
        edit_->verticalScrollBar()->removeEventFilter(this);
        text_ = QString();
        deleteLater();
        setObjectName(QString());
    }

    QPlainTextEdit* edit_;
    QString text_;
    qsizetype at_;
    QTimer timer_;
};

PendingText* pendingTextOf(const QPlainTextEdit* edit)
{
    return static_cast<PendingText*>(
        edit->findChild<QObject*>(QLatin1String(PendingName), Qt::FindDirectChildrenOnly));
}

void setEditorText(QPlainTextEdit* edit, QString text)
{
    if (PendingText* pending = pendingTextOf(edit)) {
        pending->setObjectName(QString());
        delete pending;
    }
    if (TextCuts* cuts = cutsOf(edit)) {
        cuts->setObjectName(QString());
        delete cuts;
    }
    EditorText e = toEditorText(std::move(text));
    QString& t = e.text;
    // While a screen reader listens, every part appended would be told to
    // it as text inserted: the text is then set whole.
    if (t.size() <= FirstChars + SliceChars || QAccessible::isActive()) {
        edit->setPlainText(t);
    } else {
        const qsizetype first = partEnd(t, 0, FirstChars);
        edit->setPlainText(QStringView(t).first(first).toString());
        new PendingText(edit, std::move(t), first);
    }
    if (!e.cuts.empty())
        new TextCuts(edit, std::move(e.cuts));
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
    // The focus moves once the click is over, where the click has left it
    // where it was and the button still shown: a button whose click closes
    // its window tells a screen reader of no focus that is gone at once.
    const QPointer<QWidget> before = QApplication::focusWidget();
    const QPointer<CommandButton> self(this);
    click();
    if (shared && self && isVisible() && (focusPolicy() & Qt::TabFocus)
        && QApplication::focusWidget() == before)
        setFocus(Qt::ShortcutFocusReason);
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

void setTextOf(QWidget* w, QString text)
{
    if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
        if (l->property("vorbixAutoSize").toBool())
            l->adjustSize();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        setEditorText(e, std::move(text));
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
    }
}

void finishText(const QPlainTextEdit* edit)
{
    if (PendingText* pending = pendingTextOf(edit))
        pending->finish();
}

QString textOf(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) {
        finishText(e);
        const TextCuts* cuts = cutsOf(e);
        static const std::vector<qsizetype> none;
        return fromEditorText(e->document()->toRawText(), cuts ? cuts->of(e) : none);
    }
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return {};
}

}  // namespace forms
