/*
 * Builds Qt Widgets windows from tables of form data and runs their handlers under one rule for
 * when the program ends. Form::show() makes a FormWindow, fills parts_ with its widgets, menu
 * actions and check marks keyed by name and index, runs Load, displays the window and reports its
 * size. Qt signals and window events come back through raiseClick() and windowGeometryChanged(),
 * which drop clicks from closed windows and sizes already reported. The accessors find widgets
 * through parts(), and close() moves those parts aside for a handler that is still running.
 * Runtime counts running handlers and lists open forms, and from both decides when to leave the
 * event loop.
 */
#include "screens/Forms.h"

#include "screens/Accessibility.h"
#include "screens/Fonts.h"

#include <QAction>
#include <QButtonGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace forms {

// Rounds to the nearest pixel rather than cutting off: 22 twips (1.47) give 1 pixel, 23 twips
// (1.53) give 2.
int toPixels(int twips)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) / TwipsPerPixel));
}

// Exact in itself, but toPixels() has already rounded what was stored, so a value need not come
// back unchanged: setLeft() with 100 twips puts a control at pixel 7, and left() then returns 105.
int toTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

QFont font(const Font& stored)
{
    return japaneseFont(stored.face, stored.points, stored.bold);
}

namespace {

// Builds the string a control or menu item is stored under: name "Opt" with index 2 gives
// "Opt(2)", with index 0 plain "Opt". Element 0 of a control array thus has the same key as a
// control without an index.
QString key(std::string_view name, int index)
{
    QString k = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (index != 0)
        k += QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
    return k;
}

std::string keyString(std::string_view name, int index)
{
    return key(name, index).toStdString();
}

// Text boxes break lines with CR LF; Qt's editors with LF.
QString toEditorText(const QString& text)
{
    QString t = text;
    // The pair goes first. If lone CRs were replaced before it, each CR LF would become two line
    // feeds and show as an extra empty line.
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
    // Null for a form without menus, because buildMenus() then makes no bar.
    const auto* bar = window->findChild<QMenuBar*>();
    if (!bar)
        return false;
    const QList<QAction*> items = bar->actions();
    // mnemonic() turns a text such as "&File" into Alt+F, the form in which the shortcut event
    // carries its key.
    return std::any_of(items.begin(), items.end(), [&](const QAction* a) {
        return a->isVisible() && QKeySequence::mnemonic(a->text()) == key;
    });
}

// A command button that Enter presses while it has the focus, and only
// then. It is never a default button, so Enter elsewhere and Escape press
// nothing. Its access key wins over a menu-bar item's with the same letter.
class CommandButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

    // As Qt presses a button for its access key.
    void pressByAccessKey()
    {
        if (focusPolicy() & Qt::TabFocus)
            setFocus(Qt::ShortcutFocusReason);
        // The button is shown pressed and emits clicked a moment later, after this call has
        // returned. The window may be closed in between, which raiseClick() checks for.
        animateClick();
    }

protected:
    bool event(QEvent* event) override
    {
        // Qt only moves the focus for a key that two owners share.
        if (event->type() == QEvent::Shortcut) {
            auto* se = static_cast<QShortcutEvent*>(event);
            // Only a clash with a menu-bar item is settled here. Buttons that share a letter among
            // themselves, with no such item, keep Qt's own treatment.
            if (se->isAmbiguous() && menuBarHasKey(window(), se->key())) {
                pressByAccessKey();
                return true;
            }
        }
        return QPushButton::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter on the keypad carries KeypadModifier, so that bit is masked off before the test.
        // Enter with Ctrl, Shift or Alt goes to the base class.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

// A menu bar that hands an access key it shares with a shown command button
// to that button (Qt would do nothing for it).
class FormMenuBar final : public QMenuBar {
public:
    using QMenuBar::QMenuBar;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Shortcut) {
            auto* se = static_cast<QShortcutEvent*>(event);
            // Qt sends an ambiguous shortcut to one of its owners, which may be the bar or the
            // button. This handles the case where the bar gets it, CommandButton::event() the
            // other. The first shown and enabled button with the key wins.
            if (se->isAmbiguous())
                for (CommandButton* b : window()->findChildren<CommandButton*>())
                    if (b->isVisible() && b->isEnabled() && b->shortcut() == se->key()) {
                        b->pressByAccessKey();
                        return true;
                    }
        }
        return QMenuBar::event(event);
    }
};

// An option button that the whole of its rectangle picks, as long as it is
// shown: a hidden one cannot be picked.
class OptionButton final : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override
    {
        return isVisible() && rect().contains(pos);
    }
};

// A straight line between two points, drawn in the default text colour.
class LineControl final : public QWidget {
public:
    // The end points are twips in the parent's coordinates and may come in either order; place()
    // sorts them.
    LineControl(QWidget* parent, int x1, int y1, int x2, int y2)
        : QWidget(parent), x1_(x1), y1_(y1), x2_(x2), y2_(y2)
    {
        // The box of a slanted line can cover other controls, and without this it would take the
        // clicks meant for them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        place();
    }
    void setX2(int twips)
    {
        x2_ = twips;
        place();
        // If the end point is mirrored about x1_, the box keeps its size while the slope flips, so
        // a new drawing is asked for explicitly.
        update();
    }
    int x2() const { return x2_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1));
        // The end points are in the parent's coordinates, but the painter starts at this widget's
        // own corner, so the corner is subtracted from both.
        const QPoint origin = geometry().topLeft();
        p.drawLine(QPoint(toPixels(x1_), toPixels(y1_)) - origin,
                   QPoint(toPixels(x2_), toPixels(y2_)) - origin);
    }

private:
    void place()
    {
        // The box includes both end pixels, hence the + 1 below: a line from (150, 300) to (450,
        // 300) twips covers pixels 10 to 30 across and 20 to 20 down, giving a box 21 wide and 1
        // high. Without the + 1 a level or upright line would have no thickness and not be drawn.
        const int l = toPixels(std::min(x1_, x2_)), t = toPixels(std::min(y1_, y2_));
        const int r = toPixels(std::max(x1_, x2_)), b = toPixels(std::max(y1_, y2_));
        setGeometry(l, t, r - l + 1, b - t + 1);
    }
    int x1_, y1_, x2_, y2_;
};

// Picks the setter by widget class. QAbstractButton covers command and option buttons alike; combo
// boxes and lines match no branch, so a text for them is ignored.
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

// The order controls are made in: frames first, so that the controls they
// hold have their parent, then the others by tab index, then those without.
std::vector<const Control*> makingOrder(std::span<const Control> controls)
{
    // The pointers lead into the caller's table, so the result is good only as long as that table
    // is.
    std::vector<const Control*> order;
    for (const Control& c : controls)
        order.push_back(&c);
    // A table of a label without tab index, a text box with 1, a button with 0 and a frame gets
    // the ranks INT_MAX, 1, 0 and -1, and is made as frame, button, text box, label.
    auto rank = [](const Control* c) {
        return c->kind == Kind::Frame ? -1 : c->tabIndex >= 0 ? c->tabIndex : INT_MAX;
    };
    // The sort must be stable: frames all rank equal and keep their table order, so a frame listed
    // before the one it holds is also made before it, as build() requires.
    std::stable_sort(order.begin(), order.end(),
                     [&](const Control* a, const Control* b) { return rank(a) < rank(b); });
    return order;
}

// The counterpart of setTextOf(): a multi-line box gives its lines back with CR LF, and a combo
// box or line gives an empty string.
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

}  // namespace

// The top-level window of a form: an optional menu bar over the client
// area, which holds the controls at their design places.
class FormWindow final : public QWidget {
public:
    FormWindow(Form* form, int clientWidth, int clientHeight)
        : QWidget(nullptr), form_(form)
    {
        // A close by the user must not free the window by itself; Form decides when it is deleted.
        setAttribute(Qt::WA_DeleteOnClose, false);
        client_ = new QWidget(this);
        client_->setObjectName(QStringLiteral("client"));
        clientSize_ = QSize(toPixels(clientWidth), toPixels(clientHeight));
    }

    QWidget* client() const { return client_; }
    QMenuBar* menuBar() const { return menuBar_; }
    void setMenuBar(QMenuBar* bar) { menuBar_ = bar; }

    int menuHeight() const { return menuBar_ ? menuBar_->sizeHint().height() : 0; }
    void applyDesignSize()
    {
        // A window not yet shown gets its resize event only on showing, so the parts are laid out
        // directly here. Load then already finds the client area at its proper size.
        resize(clientSize_.width(), clientSize_.height() + menuHeight());
        layoutParts();
    }

    // Hides the window for good: it no longer reports to its form.
    void closeFromCode()
    {
        closingFromCode_ = true;
        hide();
        closingFromCode_ = false;
        // The window lives on until the event loop deletes it and may outlast the Form, so the
        // pointer is dropped now and later events reach nobody.
        form_ = nullptr;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        layoutParts();
        if (form_)
            form_->windowGeometryChanged();
    }
    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        // The outer size changes when the window manager puts its frame
        // around the window.
        if (form_)
            form_->windowGeometryChanged();
    }
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        // Maximising and restoring come through here. windowGeometryChanged() compares sizes, so a
        // state change that leaves the outer size alone raises nothing.
        if (event->type() == QEvent::WindowStateChange && form_)
            form_->windowGeometryChanged();
        if (event->type() == QEvent::WindowTitleChange)
            accessibility::nameChanged(this);
    }
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        // Form::close() hides this window but puts off its deletion, so the object still exists
        // when control returns to this handler.
        if (!closingFromCode_ && form_)
            form_->windowClosedByUser();
    }

private:
    void layoutParts()
    {
        const int mh = menuHeight();
        if (menuBar_)
            menuBar_->setGeometry(0, 0, width(), mh);
        // The client area gets what the menu bar leaves. The lower bound keeps its height from
        // going negative when the window is lower than the bar.
        client_->setGeometry(0, mh, width(), std::max(0, height() - mh));
    }

    // Not owned, and null once closeFromCode() has run, which is why the event handlers test it.
    Form* form_;
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    // In pixels, without the menu bar, whose height applyDesignSize() adds.
    QSize clientSize_;
    bool closingFromCode_ = false;
};

// Keeps a reference to the data, not a copy, so the table and the strings it points to must
// outlive the Form.
Form::Form(const FormData& data, QObject* parent) : QObject(parent), data_(data)
{
    setObjectName(QString::fromUtf8(data.name));
}

Form::~Form()
{
    if (window_) {
        // Runtime must drop its pointer to this form before the object is gone. If this was the
        // last open form and no handler runs, the program ends here. A window closed earlier is
        // left to its pending deleteLater().
        Runtime::instance().closed(this);
        delete window_.data();
    }
}

QWidget* Form::window() const
{
    return window_.data();
}

bool Form::isVisible() const
{
    return window_ && window_->isVisible();
}

// Load and Resize run inside this call, and either may close the window or end the program. That
// is why window_ and ended() are tested again after each of them.
void Form::show()
{
    Runtime& rt = Runtime::instance();
    if (rt.ended())
        return;
    if (window_) {
        if (!displayed_)
            return;  // still in its Load: it is displayed when Load returns
        window_->show();
        window_->raise();
        window_->activateWindow();
        return;
    }
    build();
    rt.opened(this);

    // The raised depth keeps the program alive if Load closes this window, the last one open, and
    // then shows another form: the end is judged in leave(), once Load has returned.
    rt.enter();
    Load();
    rt.leave();
    if (!window_ || rt.ended())
        return;  // Load closed the window, or ended the program

    // Set before the window is shown, because raiseResize() does nothing without it. While Load
    // runs it is still false, so size changes made there raise no Resize.
    displayed_ = true;
    window_->show();  // its first resize event may already raise Resize
    // raiseResize() has stored the outer size if the first event got through, so this call then
    // finds the same size and does nothing.
    if (window_)
        windowGeometryChanged();  // Resize on first display, once
    if (!window_ || rt.ended())
        return;
    // The focus starts on the first control in tab order that can take it.
    for (const Control* c : makingOrder(data_.controls)) {
        if (c->tabIndex < 0)
            continue;
        QWidget* w = control(c->name, c->index);
        // Frames come first in this order but have no focus policy, so they are passed over.
        // Controls that Load has hidden or disabled are skipped too.
        if (w && w->isVisibleTo(window_) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            accessibility::describeWindow(w, static_cast<FormWindow*>(window_.data())->client());
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    window_->activateWindow();
}

void Form::close()
{
    if (!window_)
        return;
    auto* w = static_cast<FormWindow*>(window_.data());
    // Cleared first, so that isOpen() is already false and the events set off by hiding the window
    // raise no handler.
    window_.clear();
    // A handler of this window may still be running and use its controls:
    // they stay reachable, hidden, until the window is deleted.
    closingWindow_ = w;
    // One set is kept. If a handler closes the window, shows it again and closes it once more, the
    // second set replaces the first.
    closingParts_ = std::move(parts_);
    parts_ = Parts{};
    displayed_ = false;
    // No real size equals -1, so the next opening raises Resize even if the window comes up as
    // large as before.
    lastOuterWidth_ = lastOuterHeight_ = -1;
    w->closeFromCode();
    // A handler of this window may still be running: the widgets go once
    // control is back in the event loop.
    w->deleteLater();
    // Comes last because closing the last window outside a handler emits finished() and stops the
    // event loop.
    Runtime::instance().closed(this);
}

void Form::windowClosedByUser()
{
    close();
}

QString Form::caption() const
{
    return window_ ? window_->windowTitle() : QString();
}

void Form::setCaption(const QString& text)
{
    if (window_)
        window_->setWindowTitle(text);
}

int Form::outerWidth() const
{
    return window_ ? toTwips(window_->frameGeometry().width()) : 0;
}

int Form::outerHeight() const
{
    return window_ ? toTwips(window_->frameGeometry().height()) : 0;
}

void Form::build()
{
    auto* w = new FormWindow(this, data_.clientWidth, data_.clientHeight);
    accessibility::markWindow(w);
    w->setObjectName(QString::fromUtf8(data_.name));
    w->setWindowTitle(QString::fromUtf8(data_.caption));
    if (data_.icon)
        w->setWindowIcon(data_.icon());
    // Set before any control is made, since control(), used below for the stacking, reaches parts_
    // only while window_ is set.
    window_ = w;
    buildMenus(w);

    std::map<std::string, QWidget*, std::less<>> containers;
    std::map<QWidget*, QButtonGroup*> groups;
    // Finds the frame a control sits in, or the client area. It relies on makingOrder() having put
    // the frames first; a name that matches no frame made so far throws.
    auto parentOf = [&](const Control& c) -> QWidget* {
        if (c.container) {
            auto it = containers.find(std::string_view(c.container));
            if (it == containers.end())
                throw std::logic_error(std::string("form data: unknown frame ") + c.container);
            return it->second;
        }
        return w->client();
    };
    // A window's focus chain follows the order its widgets are made in.
    // (QWidget::setTabOrder misplaces editors that have scroll bars.)
    for (const Control* cp : makingOrder(data_.controls)) {
        const Control& c = *cp;
        QWidget* parent = parentOf(c);
        const QString caption = c.caption ? QString::fromUtf8(c.caption) : QString();
        QWidget* widget = nullptr;
        switch (c.kind) {
        case Kind::Label: {
            auto* l = new QLabel(parent);
            l->setTextFormat(Qt::PlainText);
            l->setWordWrap(false);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            l->setMargin(0);
            l->setIndent(0);
            if (c.flags & Border) {
                l->setFrameShape(QFrame::Panel);
                l->setFrameShadow(QFrame::Sunken);
                l->setLineWidth(1);
            }
            // Stored on the widget because setTextOf() sees only the widget, not its row in the
            // table.
            l->setProperty("vorbixAutoSize", (c.flags & AutoSize) != 0);
            widget = l;
            break;
        }
        case Kind::CommandButton: {
            auto* b = new CommandButton(parent);
            b->setAutoDefault(false);
            b->setDefault(false);
            b->setFocusPolicy(Qt::StrongFocus);
            // The name still points into the form data. The captured w marks this opening of the
            // window, so a click that arrives after a close and a new show() is told apart and
            // dropped.
            connect(b, &QPushButton::clicked, this,
                    [this, w, name = c.name, index = c.index] { raiseClick(name, index, w); });
            widget = b;
            break;
        }
        case Kind::OptionButton: {
            auto* r = new OptionButton(parent);
            // One exclusive group per container. (Qt's auto-exclusive
            // buttons would also take in those of the frames inside it.)
            auto*& group = groups[parent];
            // The lookup creates a null entry for a container seen for the first time. The group
            // is a child of that container and is deleted with it.
            if (!group) {
                group = new QButtonGroup(parent);
                group->setExclusive(true);
            }
            group->addButton(r);
            r->setFocusPolicy(Qt::StrongFocus);
            // setChecked() does not emit clicked, so neither setSelected() nor the Selected flag
            // raises Click.
            connect(r, &QRadioButton::clicked, this,
                    [this, w, name = c.name, index = c.index] { raiseClick(name, index, w); });
            widget = r;
            break;
        }
        case Kind::TextBox: {
            if (c.flags & MultiLine) {
                auto* e = new QPlainTextEdit(parent);
                if (c.flags & ReadWhole)
                    accessibility::markReadWhole(e);
                e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
                e->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                e->setTabChangesFocus(true);
                e->setUndoRedoEnabled(false);
                e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                e->setVerticalScrollBarPolicy((c.flags & VScroll) ? Qt::ScrollBarAlwaysOn
                                                                  : Qt::ScrollBarAlwaysOff);
                if (c.flags & Locked) {
                    e->setReadOnly(true);
                    // Must follow setReadOnly(), which sets the interaction flags itself and
                    // leaves out selecting with the keyboard.
                    e->setTextInteractionFlags(Qt::TextSelectableByMouse
                                               | Qt::TextSelectableByKeyboard);
                }
                widget = e;
            } else {
                auto* e = new QLineEdit(parent);
                e->setReadOnly((c.flags & Locked) != 0);
                widget = e;
            }
            widget->setFocusPolicy(Qt::StrongFocus);
            break;
        }
        case Kind::Frame: {
            auto* g = new QGroupBox(parent);
            g->setFocusPolicy(Qt::NoFocus);
            containers.emplace(c.name, g);
            widget = g;
            break;
        }
        case Kind::ComboBox: {
            auto* cb = new QComboBox(parent);
            cb->setEditable(false);
            cb->setFocusPolicy(Qt::StrongFocus);
            // activated is emitted when the user picks an item, not by setCurrentIndex(), so
            // setPosition() has to raise Click on its own.
            connect(cb, &QComboBox::activated, this,
                    [this, w, name = c.name, index = c.index](int) { raiseClick(name, index, w); });
            widget = cb;
            break;
        }
        case Kind::Line:
            // For a line the row's width and height fields hold the second end point, not a size.
            widget = new LineControl(parent, c.left, c.top, c.width, c.height);
            break;
        }
        widget->setObjectName(QString::fromUtf8(c.name));
        if (c.index != 0)
            widget->setProperty("vorbixIndex", c.index);
        // LineControl has already placed itself from its end points, and setting a geometry here
        // would take the second one for a size.
        if (c.kind != Kind::Line)
            widget->setGeometry(toPixels(c.left), toPixels(c.top), toPixels(c.width),
                                toPixels(c.height));
        // With a face name the stored font replaces the widget's own. With only a size or bold,
        // the inherited font is changed in those points, and with neither it stays untouched.
        if (c.font.face) {
            widget->setFont(font(c.font));
        } else if (c.font.points > 0 || c.font.bold) {
            QFont f = widget->font();
            if (c.font.points > 0)
                f.setPointSizeF(c.font.points);
            f.setBold(c.font.bold);
            widget->setFont(f);
        }
        // Widget classes draw their text with different palette roles, so all three are set.
        // LineControl draws with WindowText and takes the colour as well.
        if (c.colour.set) {
            QPalette pal = widget->palette();
            const QColor colour(c.colour.r, c.colour.g, c.colour.b);
            pal.setColor(QPalette::WindowText, colour);
            pal.setColor(QPalette::Text, colour);
            pal.setColor(QPalette::ButtonText, colour);
            widget->setPalette(pal);
        }
        if (c.accessibleName)
            widget->setAccessibleName(QString::fromUtf8(c.accessibleName));
        // Follows the geometry and the font, because an AutoSize label fits itself to the caption
        // here: it needs its final font, and a later setGeometry() would undo the fit.
        if (c.caption)
            setTextOf(widget, caption);
        if (c.kind == Kind::OptionButton && (c.flags & Selected))
            static_cast<QRadioButton*>(widget)->setChecked(true);
        parts_.controls.emplace(keyString(c.name, c.index), widget);
    }

    // Stacking follows the table, and command buttons lie above the option
    // buttons they overlap.
    for (const Control& c : data_.controls)
        control(c.name, c.index)->raise();
    for (auto& [name, widget] : parts_.controls)
        if (qobject_cast<QPushButton*>(widget))
            widget->raise();

    // Comes after buildMenus(), since the window's height includes that of the menu bar.
    w->applyDesignSize();
}

void Form::buildMenus(FormWindow* w)
{
    if (data_.menus.empty())
        return;
    auto* bar = new FormMenuBar(w);
    // Keeps the bar inside the window even on platforms with a shared menu bar, as menuHeight()
    // and layoutParts() count on it.
    bar->setNativeMenuBar(false);
    bar->setObjectName(QStringLiteral("menuBar"));
    w->setMenuBar(bar);
    std::map<std::string, QMenu*, std::less<>> menus;
    // Searches the whole table, since the items of a bar entry come in later rows and are not made
    // yet when the entry is.
    auto hasItems = [this](const Menu& m) {
        return std::any_of(data_.menus.begin(), data_.menus.end(), [&](const Menu& other) {
            return other.parent && std::string_view(other.parent) == m.name;
        });
    };
    for (const Menu& m : data_.menus) {
        const QString caption = QString::fromUtf8(m.caption);
        QAction* action = nullptr;
        if (!m.parent) {
            if (hasItems(m)) {
                QMenu* menu = bar->addMenu(caption);
                menu->setObjectName(QString::fromUtf8(m.name));
                menus.emplace(m.name, menu);
                action = menu->menuAction();
            } else {
                action = bar->addAction(caption);
            }
        } else {
            // Only bar entries that open a menu are in this map, and the rows are read in order.
            // An item must therefore come after its bar entry and cannot hold items of its own.
            auto it = menus.find(std::string_view(m.parent));
            if (it == menus.end())
                throw std::logic_error(std::string("form data: unknown menu ") + m.parent);
            action = it->second->addAction(caption);
            action->setCheckable(true);
        }
        action->setObjectName(key(m.name, m.index));
        const std::string k = keyString(m.name, m.index);
        parts_.actions.emplace(k, action);
        // The mark is also held apart from the action, because Qt toggles a checkable action
        // before it emits triggered. The handler below restores the mark from here.
        parts_.checks.emplace(k, m.checked);
        action->setChecked(m.checked);
        // An entry that opens a menu only does that; it raises no Click.
        if (!m.parent && hasItems(m))
            continue;
        connect(action, &QAction::triggered, this,
                [this, w, action, k, name = m.name, index = m.index] {
                    // Choosing an item never changes its check mark by
                    // itself; only the handler does.
                    if (action->isCheckable())
                        action->setChecked(checkedKey(k));
                    raiseClick(name, index, w);
                });
    }
}

// An open window takes precedence, so a handler that closes and reopens its form gets the new
// widgets. closingWindow_ turns null when the old window is deleted, which keeps stale pointers
// from being handed out.
const Form::Parts* Form::parts() const
{
    if (window_)
        return &parts_;
    if (closingWindow_ && Runtime::instance().handlerRunning())
        return &closingParts_;
    return nullptr;
}

void Form::raiseClick(std::string_view name, int index, const QWidget* from)
{
    Runtime& rt = Runtime::instance();
    // Comparing with `from` stops late events of an earlier window from running Click against the
    // one now open.
    if (rt.ended() || !window_ || window_ != from)
        return;
    rt.enter();
    Click(name, index);
    rt.leave();
}

void Form::raiseResize()
{
    Runtime& rt = Runtime::instance();
    if (rt.ended() || !window_ || !displayed_)
        return;
    // Stored before the handler runs, so that events arriving during Resize with this same size do
    // not raise it again.
    lastOuterWidth_ = outerWidth();
    lastOuterHeight_ = outerHeight();
    rt.enter();
    Resize();
    rt.leave();
}

void Form::windowGeometryChanged()
{
    if (!window_ || !displayed_)
        return;
    // Moves and state changes also lead here, so Resize is raised only if the outer width or
    // height differs from the one last reported.
    if (outerWidth() == lastOuterWidth_ && outerHeight() == lastOuterHeight_)
        return;
    raiseResize();
}

QWidget* Form::control(std::string_view name, int index) const
{
    const Parts* p = parts();
    if (!p)
        return nullptr;
    auto it = p->controls.find(keyString(name, index));
    return it == p->controls.end() ? nullptr : it->second;
}

namespace {
// Gives the accessors a widget or an exception naming the key. A closed window and an unknown name
// end up here alike.
QWidget* require(QWidget* w, std::string_view name, int index)
{
    if (!w)
        throw std::out_of_range("no control " + keyString(name, index) + " on an open window");
    return w;
}
}  // namespace

QString Form::text(std::string_view name, int index) const
{
    return textOf(require(control(name, index), name, index));
}

void Form::setText(std::string_view name, int index, const QString& text)
{
    setTextOf(require(control(name, index), name, index), text);
}

// Measured from the holding frame if there is one, otherwise from the client area.
int Form::left(std::string_view name, int index) const
{
    return toTwips(require(control(name, index), name, index)->x());
}

int Form::top(std::string_view name, int index) const
{
    return toTwips(require(control(name, index), name, index)->y());
}

int Form::width(std::string_view name, int index) const
{
    return toTwips(require(control(name, index), name, index)->width());
}

int Form::height(std::string_view name, int index) const
{
    return toTwips(require(control(name, index), name, index)->height());
}

void Form::setLeft(std::string_view name, int index, int twips)
{
    QWidget* w = require(control(name, index), name, index);
    w->move(toPixels(twips), w->y());
}

void Form::setWidth(std::string_view name, int index, int twips)
{
    QWidget* w = require(control(name, index), name, index);
    // A negative width is taken as 0.
    w->resize(std::max(0, toPixels(twips)), w->height());
}

void Form::setHeight(std::string_view name, int index, int twips)
{
    QWidget* w = require(control(name, index), name, index);
    w->resize(w->width(), std::max(0, toPixels(twips)));
}

void Form::setVisible(std::string_view name, int index, bool visible)
{
    // Called from Load, this also affects which control show() picks for the first focus.
    QWidget* w = require(control(name, index), name, index);
    w->setVisible(visible);
}

void Form::setFontSize(std::string_view name, int index, double points)
{
    QWidget* w = require(control(name, index), name, index);
    QFont f = w->font();
    f.setPointSizeF(points);
    w->setFont(f);
}

void Form::setAccessibleName(std::string_view name, int index, const QString& text)
{
    require(control(name, index), name, index)->setAccessibleName(text);
}

// Gives false for a control of another kind, where setSelected() throws; a missing control throws
// in both.
bool Form::selected(std::string_view name, int index) const
{
    auto* r = qobject_cast<QRadioButton*>(require(control(name, index), name, index));
    return r && r->isChecked();
}

void Form::setSelected(std::string_view name, int index, bool on)
{
    auto* r = qobject_cast<QRadioButton*>(require(control(name, index), name, index));
    if (!r)
        throw std::invalid_argument(keyString(name, index) + " is not an option button");
    if (on) {
        r->setChecked(true);  // clears the others of the group
    } else if (r->isChecked()) {
        // An exclusive group never lets its selected button go by itself.
        QButtonGroup* group = r->group();
        // build() puts each option button in a group, so there is one here. Exclusivity is lifted
        // just for the one change, leaving the group with nothing selected, and then restored for
        // later clicks.
        group->setExclusive(false);
        r->setChecked(false);
        group->setExclusive(true);
    }
}

void Form::clearList(std::string_view name)
{
    auto* cb = qobject_cast<QComboBox*>(require(control(name), name, 0));
    // Leaves the list at position -1 and raises no Click.
    cb->clear();
}

void Form::addItem(std::string_view name, const QString& item)
{
    auto* cb = qobject_cast<QComboBox*>(require(control(name), name, 0));
    // The first item added to an empty list becomes the current one, so position() goes from -1 to
    // 0 without a Click.
    cb->addItem(item);
}

int Form::position(std::string_view name) const
{
    auto* cb = qobject_cast<QComboBox*>(require(control(name), name, 0));
    return cb->currentIndex();
}

void Form::setPosition(std::string_view name, int position)
{
    auto* cb = qobject_cast<QComboBox*>(require(control(name), name, 0));
    // -1 stands for no selection. With three items, -1 to 2 are accepted and 3 throws.
    if (position < -1 || position >= cb->count())
        throw std::out_of_range("list position out of range");
    cb->setCurrentIndex(position);
    // Click runs before this returns, even if the position did not change. Passing the list's own
    // window means that a list on a window already closed raises nothing.
    raiseClick(name, 0, cb->window());
}

void Form::setLineX2(std::string_view name, int twips)
{
    // LineControl does not declare Q_OBJECT, so qobject_cast could not pick it out.
    auto* l = dynamic_cast<LineControl*>(require(control(name), name, 0));
    if (!l)
        throw std::invalid_argument(keyString(name, 0) + " is not a line");
    l->setX2(twips);
}

bool Form::checked(std::string_view menu, int index) const
{
    return checkedKey(keyString(menu, index));
}

// Reads the stored mark rather than the action, which Qt may just have toggled. A closed window or
// an unknown key gives false.
bool Form::checkedKey(const std::string& key) const
{
    const Parts* p = parts();
    if (!p)
        return false;
    auto it = p->checks.find(key);
    return it != p->checks.end() && it->second;
}

void Form::setChecked(std::string_view menu, int index, bool on)
{
    const std::string k = keyString(menu, index);
    Parts* p = parts();
    // Without parts the iterator is only a placeholder; the test of p comes first below, so it is
    // not compared.
    auto it = p ? p->actions.find(k) : decltype(p->actions)::iterator{};
    if (!p || it == p->actions.end())
        throw std::out_of_range("no menu " + k + " on an open window");
    // Both copies must change together: a mark set on the action alone would be undone the next
    // time the item is chosen. Setting it does not emit triggered, so no Click follows.
    p->checks[k] = on;
    it->second->setChecked(on);
}

QAction* Form::menuAction(std::string_view menu, int index) const
{
    const Parts* p = parts();
    if (!p)
        return nullptr;
    auto it = p->actions.find(keyString(menu, index));
    return it == p->actions.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------

Runtime& Runtime::instance()
{
    static Runtime runtime;
    return runtime;
}

void Runtime::opened(Form* form)
{
    // A form is listed once, however often it is reported, so openForms() counts forms rather than
    // calls.
    if (std::find(open_.begin(), open_.end(), form) == open_.end())
        open_.push_back(form);
    // The program's own rule decides when it ends, not Qt's last window.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

void Runtime::closed(Form* form)
{
    // Does nothing to the list if the form is not in it, but the test for the end of the program
    // is still made.
    open_.erase(std::remove(open_.begin(), open_.end(), form), open_.end());
    maybeFinish();
}

// Pairs with enter(). Handlers can nest, as when Click shows another form whose Load then runs at
// depth 2; a program with no window left ends when the outermost returns.
void Runtime::leave()
{
    --depth_;
    maybeFinish();
}

void Runtime::end()
{
    if (ended_)
        return;
    // Set before the windows are closed, so that no Click, Resize or Load starts while they go.
    ended_ = true;
    // A copy, because each close() removes its form from open_ and would upset a loop over the
    // list itself.
    const std::vector<Form*> open = open_;
    for (Form* f : open)
        f->close();
    // Covers a call with no window open, where no close() has led to maybeFinish().
    maybeFinish();
}

void Runtime::maybeFinish()
{
    if (finished_)
        return;
    // end() finishes at once; otherwise the last window closed and no
    // handler running.
    if (!ended_ && (depth_ > 0 || !open_.empty()))
        return;
    // Set before the signal, so that a slot which closes a form or calls end() does not bring
    // about a second finish.
    finished_ = true;
    emit finished();
    QCoreApplication::exit(0);
}

void Runtime::reset()
{
    // With this set, maybeFinish() returns at once, so closing the windows neither emits
    // finished() nor stops the event loop. It is cleared last, when the next run may begin.
    finished_ = true;  // closing what is left is not an end of the program
    const std::vector<Form*> open = open_;
    for (Form* f : open)
        f->close();
    open_.clear();
    depth_ = 0;
    ended_ = false;
    finished_ = false;
}

}  // namespace forms
