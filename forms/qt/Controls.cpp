// SPDX-License-Identifier: MIT
#include "forms/qt/Controls.h"

#include "large_pages/LargePages.h"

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
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace forms::qt {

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

// A text box is given a long text a part at a time: at once as much as any
// screenful shows, and the rest appended in slices of about a millisecond
// while the program is idle, so that the window shows it at once however
// long it is. Whatever could reach the part not yet appended (a key, the
// mouse wheel or a click on the text box or its scroll bar, the text read
// back, a screen reader asking for it) has the rest appended first, so that
// scrolling and reading always meet the whole text. Each part is put in
// Qt's form as it is appended.
constexpr qsizetype FirstChars = 128 * 1024;
constexpr qsizetype SliceChars = 64 * 1024;
const char* const PendingName = "vorbixPendingText";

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

const char16_t* lineEnd(const char16_t* from, const char16_t* stop)
{
    return std::find_if(from, stop, [](char16_t c) { return c == u'\r' || c == u'\n'; });
}

// Makes each surrogate without its partner in [at, end) U+FFFD, as Qt's
// decoder does with what is no UTF-8 (its encoder would make it "?").
void replaceLoneSurrogates(char16_t* at, char16_t* end)
{
    for (; at != end; ++at) {
        if (!QChar::isSurrogate(*at))
            continue;
        if (QChar::isHighSurrogate(*at) && at + 1 != end && QChar::isLowSurrogate(at[1]))
            ++at;
        else
            *at = u'\uFFFD';
    }
}

// A text given to a text box: Qt's string, or the standard one that the
// forms API was given, kept as it is.
class GivenText {
public:
    GivenText() = default;
    explicit GivenText(QString text) : qt_(std::move(text)) {}
    explicit GivenText(std::u16string text) : standard_(std::move(text)), isStandard_(true) {}

    const char16_t* data() const
    {
        return isStandard_ ? standard_.data() : reinterpret_cast<const char16_t*>(qt_.constData());
    }
    qsizetype size() const { return isStandard_ ? static_cast<qsizetype>(standard_.size()) : qt_.size(); }
    QString toQString() const { return isStandard_ ? qStringOf(standard_) : qt_; }

private:
    QString qt_;
    std::u16string standard_;
    bool isStandard_ = false;
};

// Whether Qt's text box takes the text as it is: one short line.
bool isOneShortLine(const GivenText& text)
{
    const char16_t* all = text.data();
    return text.size() <= LongLineChars && lineEnd(all, all + text.size()) == all + text.size();
}

// A text given to a text box, put in Qt's form a part at a time.
class EditorWriter {
public:
    explicit EditorWriter(GivenText given) : given_(std::move(given)) {}

    bool done() const { return done_; }
    qsizetype left() const { return given_.size() - at_; }
    static constexpr qsizetype All = std::numeric_limits<qsizetype>::max() / 4;

    // The next part: whole lines, or pieces of a long one, until at least
    // `chars` characters are written or the text ends. The separators that
    // cut a line go to `cuts`, as places in the whole of what is written.
    QString next(qsizetype chars, std::vector<qsizetype>& cuts)
    {
        if (done_)
            return {};
        const qsizetype bound = left() + left() / ShortestPiece + 2;
        QString out(std::min(chars, bound) + LongLineChars + 2, Qt::Uninitialized);
        if (out.size() >= (qsizetype{2} << 20))
            large_pages::prefer(out.data(), static_cast<std::size_t>(out.size()) * sizeof(QChar));
        char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
        char16_t* dst = begin;
        const char16_t* const all = given_.data();
        const char16_t* const stop = all + given_.size();
        const char16_t* src = all + at_;

        auto put = [&](const char16_t* from, qsizetype length, bool cut) {
            if (!first_) {
                if (paragraph_ + 1 + length <= ParagraphChars) {
                    *dst++ = u'\u2028';  // LINE SEPARATOR
                    ++paragraph_;
                } else {
                    *dst++ = u'\u2029';  // PARAGRAPH SEPARATOR
                    paragraph_ = 0;
                }
                if (cut)
                    cuts.push_back(written_ + (dst - 1 - begin));
            }
            first_ = false;
            dst = std::copy(from, from + length, dst);
            paragraph_ += length;
        };

        while (dst - begin < chars) {
            const char16_t* end = lineEnd(src, std::min(stop, src + LongLineChars + 1));
            const qsizetype length = end - src;
            if (length > LongLineChars) {
                const qsizetype piece = cutOf(src);
                put(src, piece, continuing_);
                continuing_ = true;
                src += piece;
                continue;
            }
            put(src, length, continuing_);
            continuing_ = false;
            if (end == stop) {
                done_ = true;
                break;
            }
            src = end + (end[0] == u'\r' && end + 1 < stop && end[1] == u'\n' ? 2 : 1);
        }
        at_ = src - all;
        if (done_)
            given_ = GivenText();
        // A part ends at a line's end or where a long line was cut, never
        // inside a pair.
        replaceLoneSurrogates(begin, dst);
        written_ += dst - begin;
        out.truncate(dst - begin);
        return out;
    }

private:
    GivenText given_;
    qsizetype at_ = 0;         // the first character not yet read
    qsizetype written_ = 0;    // characters written before this part
    qsizetype paragraph_ = 0;  // characters of the paragraph being written
    bool first_ = true;
    bool continuing_ = false;  // at_ is inside a line that was cut
    bool done_ = false;
};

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
    explicit TextCuts(QPlainTextEdit* edit) : QObject(edit) { setObjectName(QLatin1String(CutsName)); }
    std::vector<qsizetype> cuts;
    // After a part is set or appended.
    void settle(const QPlainTextEdit* edit) { revision_ = edit->document()->revision(); }
    // None once the text was edited.
    const std::vector<qsizetype>& of(const QPlainTextEdit* edit) const
    {
        static const std::vector<qsizetype> none;
        return edit->document()->revision() == revision_ ? cuts : none;
    }

private:
    int revision_ = 0;
};

TextCuts* cutsOf(const QPlainTextEdit* edit)
{
    return static_cast<TextCuts*>(edit->findChild<QObject*>(QLatin1String(CutsName), Qt::FindDirectChildrenOnly));
}

class PendingText final : public QObject {
public:
    PendingText(QPlainTextEdit* edit, EditorWriter writer, TextCuts* cuts)
        : QObject(edit), edit_(edit), writer_(std::move(writer)), cuts_(cuts)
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
        append(EditorWriter::All);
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
        append(SliceChars);
        if (writer_.done())
            done();
    }

    void append(qsizetype chars)
    {
        const QString part = writer_.next(chars, cuts_->cuts);
        if (part.isEmpty())
            return;
        QTextCursor c(edit_->document());
        c.movePosition(QTextCursor::End);
        c.insertText(part);
        cuts_->settle(edit_);
    }

    void done()
    {
        timer_.stop();
        edit_->removeEventFilter(this);
        edit_->viewport()->removeEventFilter(this);
        edit_->verticalScrollBar()->removeEventFilter(this);
        writer_ = EditorWriter(GivenText());
        deleteLater();
        setObjectName(QString());
    }

    QPlainTextEdit* edit_;
    EditorWriter writer_;
    TextCuts* cuts_;  // a sibling, deleted after this
    QTimer timer_;
};

PendingText* pendingTextOf(const QPlainTextEdit* edit)
{
    return static_cast<PendingText*>(
        edit->findChild<QObject*>(QLatin1String(PendingName), Qt::FindDirectChildrenOnly));
}

void setEditorText(QPlainTextEdit* edit, GivenText text)
{
    if (PendingText* pending = pendingTextOf(edit)) {
        pending->setObjectName(QString());
        delete pending;
    }
    if (TextCuts* cuts = cutsOf(edit)) {
        cuts->setObjectName(QString());
        delete cuts;
    }
    if (isOneShortLine(text)) {
        edit->setPlainText(text.toQString());
        return;
    }
    EditorWriter writer(std::move(text));
    auto* cuts = new TextCuts(edit);
    // While a screen reader listens, every part appended would be told to
    // it as text inserted: the text is then set whole.
    const bool whole = QAccessible::isActive();
    QString first = writer.next(whole ? EditorWriter::All : FirstChars, cuts->cuts);
    if (!writer.done() && writer.left() <= SliceChars)
        first += writer.next(EditorWriter::All, cuts->cuts);
    edit->setPlainText(first);
    cuts->settle(edit);
    if (!writer.done())
        new PendingText(edit, std::move(writer), cuts);
}

// Whether an item on the menu bar of `window` has `key` as its access key.
bool menuBarHasKey(const QWidget* window, const QKeySequence& key)
{
    const auto* bar = window->findChild<QMenuBar*>();
    if (!bar)
        return false;
    const QList<QAction*> items = bar->actions();
    return std::any_of(items.begin(), items.end(), [&](const QAction* a) {
        // mnemonic() turns "&File" into Alt+F, the form in which the shortcut event carries its
        // key. Hidden items do not count.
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
        // A key of this button alone clicks it. A shared one clicks it when a menu-bar item is
        // among the sharers; shared among buttons only, it goes to Qt.
        if (!se->isAmbiguous() || menuBarHasKey(window(), se->key())) {
            pressByAccessKey(se->isAmbiguous());
            return true;
        }
    }
    return QPushButton::event(event);
}

void CommandButton::keyPressEvent(QKeyEvent* event)
{
    // Enter on the keypad carries KeypadModifier, which is masked out; with Ctrl, Alt or Shift the
    // key goes to Qt.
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
        // A shared key may reach the bar or the button, and CommandButton::event() covers the
        // other way; both end in pressByAccessKey(true). The first shown and enabled button with
        // the key takes it.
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
    // Called once per added button, so the property keeps the group from being connected again
    // each time.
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
    // Hide also arrives when a parent or the window is hidden; isHidden() tells that apart, and
    // the group then stays as it is.
    if ((type == QEvent::Hide && isHidden()) || type == QEvent::HideToParent) {
        // The stop moves first, because passFocus() searches by focus policy, which has to be up
        // to date.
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
    // Both end pixels belong to the line, hence the + 1: a horizontal one has t equal to b and
    // needs height 1 to be seen at all.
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
        setEditorText(e, GivenText(std::move(text)));
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
    }
}

QString qStringOf(std::u16string_view text)
{
    QString out = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    auto* at = reinterpret_cast<char16_t*>(out.data());
    replaceLoneSurrogates(at, at + out.size());
    return out;
}

void setTextOf(QWidget* w, std::u16string text)
{
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        setEditorText(e, GivenText(std::move(text)));
    else
        setTextOf(w, qStringOf(text));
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

}  // namespace forms::qt
