// SPDX-License-Identifier: MIT
#include "tests/support/Keys.h"

#include "forms/Runtime.h"
#include "forms/qt/QtBackend.h"
#include "screens/Program.h"
#include "tests/support/Watchdog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace support {

// Gives the program its input in two ways. click(), clickOption() and pressAlt() act at once
// through QTest and return false when their target cannot be used; playGame() chains such clicks
// through a whole game. The post functions only queue events, so a full script is waiting before
// the program reacts to its first press. runScript() joins the queued way together: it posts the
// script, lets deliverQueued() run the loop and hands the outcome to checkEnd().
bool click(forms::Form& form, forms::ControlId button, int index)
{
    auto* b = forms::qt::controlOf<QAbstractButton>(form, button, index);
    if (!b || !b->isVisible()) {
        qWarning("no visible button %s on %s", b ? qPrintable(b->objectName()) : "", form.data().name);
        return false;
    }
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

bool clickOption(Form2& form, int index)
{
    auto* r = forms::qt::controlOf<QRadioButton>(form, Form2Control::Op, index);
    if (!r || !r->isVisibleTo(forms::qt::widgetOf(form))) {
        qWarning("option %d is not on screen", index);
        return false;
    }
    // The mark sits at the left edge, and the centre of a wide button with a short label may not
    // react to a click. With a height of 20 the click lands at (6, 10).
    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
    return true;
}

bool activate(forms::Form& form)
{
    QWidget* w = forms::qt::widgetOf(form);
    if (!w)
        return false;
    w->activateWindow();
    // Activation is only a request to the window system, so the result is known after waiting.
    return waitActive(w);
}

bool pressAlt(forms::Form& form, Qt::Key key)
{
    if (!activate(form)) {
        qWarning("%s could not be activated", form.data().name);
        return false;
    }
    QWidget* w = forms::qt::widgetOf(form);
    // The key may close the window and delete its buttons while waitFor() runs the event loop. A
    // QPointer then turns null, and the check below counts that button as released.
    std::vector<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        buttons.emplace_back(b);
    // With no focus widget, the window itself takes the key.
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, key, Qt::AltModifier);
    // An access key clicks its button at once: no button is left down.
    return waitFor([&] {
        for (const auto& b : buttons)
            if (b && b->isDown())
                return false;
        return true;
    });
}

bool press(forms::Form& form, forms::ControlId button, bool byKey, Qt::Key key)
{
    // Only one of the two is used: `key` is ignored for a mouse press, `button` for a key press.
    return byKey ? pressAlt(form, key) : click(form, button);
}

bool playGame(Program& program, const std::vector<int>& choices)
{
    for (int option : choices) {
        // The choices must match the game's length: too many fail here once the question window
        // has closed, too few fail at the final check.
        if (!program.form2.isOpen())
            return false;
        if (!clickOption(program.form2, option)
            || !click(program.form2, Form2Control::Command1))
            return false;
    }
    return !program.form2.isOpen() && program.form3.isOpen();
}

void postPress(QAbstractButton* button, How how)
{
    switch (how) {
    case How::Mouse: {
        // The position is worked out when posting, not on delivery; a button of 80 by 24 is
        // pressed at (40, 12).
        const QPointF at = QRectF(button->rect()).center();
        const QPointF global = button->mapToGlobal(at);
        // The queue takes ownership of the event, hence the plain new. Events still pending for a
        // destroyed button are discarded with it.
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
        // The second button argument is the state after the event, so a release of the only
        // pressed button has none left.
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        break;
    }
    case How::EnterKey:
        // The events go straight to the button, whichever widget has the focus.
        QCoreApplication::postEvent(button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        QCoreApplication::postEvent(button, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
        break;
    case How::ClickSlot:
        QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
        break;
    }
}

void postMenuClick(QMenuBar* bar, QAction* command)
{
    // A command has no widget of its own; its place is a rectangle within the bar, so the bar
    // receives the events.
    const QPointF at = QRectF(bar->actionGeometry(command)).center();
    const QPointF global = bar->mapToGlobal(at);
    QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                     Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                     Qt::NoButton, Qt::NoModifier));
}

void postTitleBarClose(QWidget* window)
{
    QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
}

bool postScript(forms::Form& form, const QString& script, How how,
                const std::map<char, forms::ControlId>& buttons)
{
    // The window is looked up once, so a later 'X' still goes to this one.
    QWidget* window = forms::qt::widgetOf(form);
    if (!window || !window->isVisible()) {
        qWarning("%s is not on screen", form.data().name);
        return false;
    }
    for (char letter : script.toLatin1()) {
        // 'X' is tested before the map, so an entry for 'X' in `buttons` is never used.
        if (letter == 'X') {
            postTitleBarClose(window);
            continue;
        }
        const auto it = buttons.find(letter);
        auto* button = it == buttons.end() ? nullptr : forms::qt::controlOf<QAbstractButton>(form, it->second);
        if (!button) {
            qWarning("no button for '%c' on %s", letter, form.data().name);
            // Presses queued for earlier letters stay in the queue.
            return false;
        }
        postPress(button, how);
    }
    return true;
}

void runScript(forms::Form& form, const QString& script, How how,
               const std::map<char, forms::ControlId>& buttons, End end)
{
    forms::Runtime& runtime = form.runtime();
    // On failure QVERIFY returns from this function, so the loop is not run on a partly queued
    // script.
    QVERIFY(postScript(form, script, how, buttons));
    const int rc = deliverQueued(runtime);
    // finished() is read once as yes or no after the loop, so the count passed on is 1 or 0.
    checkEnd(runtime, rc, runtime.finished() ? 1 : 0, end);
}

}  // namespace support
