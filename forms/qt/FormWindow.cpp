// SPDX-License-Identifier: MIT
#include "forms/qt/FormWindow.h"

#include "forms/ReadingOrder.h"
#include "forms/qt/accessibility/Accessibility.h"
#include "forms/qt/Controls.h"
#include "large_pages/LargePages.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringDecoder>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace forms::qt {

// Carries the backend's calls to Qt widgets and the user's actions back to the backend. A call
// names a control by its key; QtWindow finds the widget in the Parts held by the FormWindow,
// converts twips to pixels or UTF-8 to Qt's strings, and acts on it. In the other direction
// FormWindow reports clicks, moves, resizes and closing to its events_ until closeFromCode()
// clears that pointer. The caption, size and display methods need the window to exist still, while
// control(), action() and isVisible() also answer once it is gone.
QString toQString(std::string_view utf8)
{
    // 4 MiB, or 4,194,304 bytes; anything shorter takes the plain conversion.
    constexpr std::size_t LargeText = std::size_t{4} << 20;
    const auto size = static_cast<qsizetype>(utf8.size());
    if (utf8.size() < LargeText)
        return QString::fromUtf8(utf8.data(), size);
    // Decoded into room for the longest result, in large pages; what is
    // not written is never touched.
    QString text(size, Qt::Uninitialized);
    // One UTF-16 unit per byte is enough: a three-byte character gives one unit and a four-byte
    // one gives two. The request comes before the decoder first writes to the buffer.
    large_pages::prefer(text.data(), utf8.size() * sizeof(QChar));
    // The whole text is decoded in one call, so a sequence cut off at the end is not held back for
    // a next part.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar* end = decoder.appendToBuffer(text.data(), QByteArrayView(utf8.data(), size));
    text.truncate(end - text.constData());
    return text;
}

std::string toUtf8(const QString& text)
{
    return text.toStdString();
}

FormWindow::FormWindow(WindowEvents* events, int clientWidth, int clientHeight)
    : QWidget(nullptr), events_(events)
{
    // Closing only hides the widget; QtWindow's destructor deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    // Only remembered here, in pixels: the menu bar set later adds its height when
    // applyDesignSize() runs.
    clientSize_ = QSize(toPixels(clientWidth), toPixels(clientHeight));
}

int FormWindow::menuHeight() const
{
    // The size hint is known before the bar is laid out or shown, so the height can be asked for
    // at once.
    return menuBar_ ? menuBar_->sizeHint().height() : 0;
}

void FormWindow::applyDesignSize()
{
    resize(clientSize_.width(), clientSize_.height() + menuHeight());
    // A hidden widget gets its resize event only when it is shown, so the parts are placed here
    // without waiting for resizeEvent().
    layoutParts();
}

void FormWindow::closeFromCode()
{
    // While this is set, closeEvent() does not take the closing for the user's.
    closingFromCode_ = true;
    accessibility::markClosed(this);
    hide();
    closingFromCode_ = false;
    // Nothing sets this again, so later clicks, moves and resizes find no listener.
    events_ = nullptr;
}

void FormWindow::reportClick(ControlKey key)
{
    if (events_)
        events_->clicked(key);
}

void FormWindow::setIcon(const QIcon& icon)
{
    QIcon small;
    bool larger = false;
    for (QSize size : icon.availableSizes()) {
        // With images of 16, 48 and 256 pixels, the first two go into the small icon and 256 marks
        // the icon as having more to hand over. Exactly 64 still counts as small.
        if (size.width() > SmallIconMax || size.height() > SmallIconMax)
            larger = true;
        else
            small.addPixmap(icon.pixmap(size, 1.0));
    }
    // An icon with nothing to put off, or with only large sizes, is set whole, since an empty
    // small icon would leave the window without one.
    if (!larger || small.isNull()) {
        setWindowIcon(icon);
        // Drops what an earlier call left waiting, so that a later paint does not bring the old
        // icon back.
        fullIcon_ = QIcon();
        return;
    }
    setWindowIcon(small);
    fullIcon_ = icon;
}

void FormWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (fullIcon_.isNull())
        return;
    // After this paint has been put on the screen; dropped with the window.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Several paints may queue this before the first call runs. The exchange empties
            // fullIcon_, so the later calls do nothing.
            if (!fullIcon_.isNull())
                setWindowIcon(std::exchange(fullIcon_, QIcon()));
        },
        Qt::QueuedConnection);
}

void FormWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The parts are placed before the report, so the listener finds the client area at its new
    // size.
    layoutParts();
    if (events_)
        events_->geometryChanged();
}

void FormWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The outer size changes when the window manager puts its frame around
    // the window.
    if (events_)
        events_->geometryChanged();
}

void FormWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && events_)
        events_->geometryChanged();
    if (event->type() == QEvent::WindowTitleChange)
        accessibility::nameChanged(this);
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    // Accepted before the report: the listener learns of the closing but cannot refuse it.
    event->accept();
    if (!closingFromCode_ && events_)
        events_->closedByUser();
}

void FormWindow::layoutParts()
{
    const int mh = menuHeight();
    if (menuBar_)
        menuBar_->setGeometry(0, 0, width(), mh);
    // With a 22-pixel menu, a window 300 high leaves a client area 278 high starting at 22. A
    // window shorter than its menu gets an empty one, not a negative height.
    client_->setGeometry(0, mh, width(), std::max(0, height() - mh));
}


// --- The backend's window ----------------------------------------------------

QtWindow::~QtWindow()
{
    // The QPointer is null if the widget has already been destroyed, and deleting null does
    // nothing.
    delete window_.data();
}

QWidget* QtWindow::control(ControlKey key) const
{
    // Null means the window is gone; a key that is not in the map throws std::out_of_range
    // instead.
    return window_ ? window_->parts().controls.at(key) : nullptr;
}

QAction* QtWindow::action(ControlKey key) const
{
    return window_ ? window_->parts().actions.at(key) : nullptr;
}

void QtWindow::display()
{
    window_->show();
}

void QtWindow::bringToFront()
{
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void QtWindow::activate()
{
    window_->activateWindow();
}

void QtWindow::closeFromCode()
{
    window_->closeFromCode();
}

bool QtWindow::isVisible() const
{
    return window_ && window_->isVisible();
}

std::string QtWindow::caption() const
{
    return toUtf8(window_->windowTitle());
}

void QtWindow::setCaption(std::string_view text)
{
    window_->setWindowTitle(toQString(text));
}

int QtWindow::outerWidth() const
{
    // Includes the window manager's frame, so the value can change without a resize once the frame
    // is put on.
    return toTwips(window_->frameGeometry().width());
}

int QtWindow::outerHeight() const
{
    return toTwips(window_->frameGeometry().height());
}

std::string QtWindow::text(ControlKey key) const
{
    return toUtf8(textOf(control(key)));
}

void QtWindow::setText(ControlKey key, std::string_view text)
{
    putText(key, toQString(text));
}

void QtWindow::setTextUtf16(ControlKey key, std::u16string text)
{
    QWidget* w = control(key);
    if (qobject_cast<QPlainTextEdit*>(w)) {
        // Its parts are read from the string as given, not from a copy.
        accessibility::replaceText(w, [w, &text] { setTextOf(w, std::move(text)); });
        return;
    }
    putText(key, qStringOf(text));
}

void QtWindow::putText(ControlKey key, QString t)
{
    QWidget* w = control(key);
    // A button's caption that stays as it is is left alone, so that the
    // button is not repainted. (A text box given its text again puts its
    // view back at the start, and an auto-sized label fits itself again.)
    if (qobject_cast<QAbstractButton*>(w) && textOf(w) == t)
        return;
    // Text the user can edit is replaced through the accessibility layer; captions are set
    // directly.
    if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QLineEdit*>(w))
        accessibility::replaceText(w, [w, &t] { setTextOf(w, std::move(t)); });
    else
        setTextOf(w, std::move(t));
}

Bounds QtWindow::bounds(ControlKey key) const
{
    const QRect g = control(key)->geometry();
    // Converted back from whole pixels, so a position given to setBounds() may return rounded.
    return {toTwips(g.x()), toTwips(g.y()), toTwips(g.width()), toTwips(g.height())};
}

void QtWindow::setBounds(ControlKey key, Bounds twips)
{
    QWidget* w = control(key);
    const QRect g(toPixels(twips.left), toPixels(twips.top), std::max(0, toPixels(twips.width)),
                  std::max(0, toPixels(twips.height)));
    // Compared in pixels: a change in twips too small to reach another pixel moves nothing.
    if (g == w->geometry())
        return;
    if (g.topLeft() != w->pos())
        w->move(g.topLeft());
    if (g.size() != w->size())
        w->resize(g.size());
    // Only these two kinds take part in the clipping, so moving another control leaves it as it
    // is.
    if (qobject_cast<CommandButton*>(w) || qobject_cast<OptionButton*>(w))
        clipOptionsUnderButtons(w->parentWidget());
}

void QtWindow::setVisible(ControlKey key, bool visible)
{
    QWidget* w = control(key);
    // isHidden() is the control's own flag. isVisible() would be false for every control until the
    // window is shown, and hiding one before that would be skipped. Hidden and asked to hide gives
    // true != false, so nothing is done.
    if (w->isHidden() != visible)
        return;  // as it is
    w->setVisible(visible);
    // An option's clip depends on the shown command buttons over it, so hiding or showing an
    // option changes no other control's clip.
    if (qobject_cast<CommandButton*>(w))
        clipOptionsUnderButtons(w->parentWidget());
}

void QtWindow::setFontSize(ControlKey key, double points)
{
    QWidget* w = control(key);
    // Starts from the current font so that the face and weight stay.
    QFont f = w->font();
    f.setPointSizeF(points);
    w->setFont(f);
}

void QtWindow::setAccessibleName(ControlKey key, std::string_view text)
{
    control(key)->setAccessibleName(toQString(text));
}

void QtWindow::setFocus(ControlKey key)
{
    control(key)->setFocus(Qt::OtherFocusReason);
}

bool QtWindow::takesTabFocus(ControlKey key) const
{
    const QWidget* w = control(key);
    // Asks whether the control would show once the window does, so the answer also holds before
    // the window opens.
    return w->isVisibleTo(window_) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

void QtWindow::setOpeningFocus(ControlKey key)
{
    QWidget* w = control(key);
    // The description is given before the focus moves, so it is in place when the focus event
    // arrives.
    accessibility::describeWindow(w, toQString(labelsInReadingOrder()));
    // The tab reason makes a line edit select its text, as if the user had tabbed into it;
    // setFocus() gives a neutral reason.
    w->setFocus(Qt::TabFocusReason);
}

std::string QtWindow::labelsInReadingOrder() const
{
    return readingOrder(*data_, [this](const Control& row) -> std::optional<Showing> {
        const ControlKey key{row.id.value, row.index};
        // Judged relative to the window, so labels count even while the window itself is still
        // hidden.
        if (!control(key)->isVisibleTo(window_))
            return std::nullopt;
        return Showing{bounds(key), text(key)};
    });
}

bool QtWindow::selected(ControlKey key) const
{
    // The cast is unchecked: the key must name an option button. The list and line methods below
    // likewise rely on the right kind of control.
    return static_cast<const QRadioButton*>(control(key))->isChecked();
}

void QtWindow::setSelected(ControlKey key, bool on)
{
    auto* r = static_cast<QRadioButton*>(control(key));
    if (r->isChecked() == on)
        return;  // as it is
    if (on) {
        r->setChecked(true);  // clears the others of the group
    } else if (r->isChecked()) {
        // An exclusive group never lets its selected button go by itself.
        QButtonGroup* group = r->group();
        // Lifted just long enough to clear the button, leaving the group with none selected.
        // Restoring it lets the next selection clear the others again. The button must belong to a
        // group.
        group->setExclusive(false);
        r->setChecked(false);
        group->setExclusive(true);
    }
}

void QtWindow::clearList(ControlKey key)
{
    static_cast<QComboBox*>(control(key))->clear();
}

void QtWindow::addItem(ControlKey key, std::string_view item)
{
    static_cast<QComboBox*>(control(key))->addItem(toQString(item));
}

int QtWindow::listCount(ControlKey key) const
{
    return static_cast<const QComboBox*>(control(key))->count();
}

int QtWindow::listPosition(ControlKey key) const
{
    // -1 while nothing is selected, as in an empty list.
    return static_cast<const QComboBox*>(control(key))->currentIndex();
}

void QtWindow::setListPosition(ControlKey key, int position)
{
    static_cast<QComboBox*>(control(key))->setCurrentIndex(position);
}

void QtWindow::setLineX2(ControlKey key, int twips)
{
    static_cast<LineControl*>(control(key))->setX2(twips);
}

bool QtWindow::checked(ControlKey menu) const
{
    // Read from the marks the handlers set, not from the QAction, because Qt flips a checkable
    // item's mark itself when it is clicked. A menu never set counts as unchecked.
    const auto& checks = window_->parts().checks;
    auto it = checks.find(menu);
    return it != checks.end() && it->second;
}

void QtWindow::setChecked(ControlKey menu, bool on)
{
    window_->parts().checks[menu] = on;
    QAction* item = window_->parts().actions.at(menu);
    // Brings the shown mark back in line: if a click turned it on and the handler sets false, it
    // is turned off here.
    if (item->isChecked() != on)
        item->setChecked(on);
}

}  // namespace forms::qt
