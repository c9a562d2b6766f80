// Helpers for the lifecycle tests: presses put into the event queue all at
// once, before the program gets to any of them, and an event loop that then
// delivers them as main()'s loop would.
#pragma once

#include "tests/support/WindowsTest.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QMetaObject>
#include <QMouseEvent>

#include <map>

namespace lt {

// How the player presses a command button.
enum class How {
    Mouse,      // press and release on the button
    EnterKey,   // Enter while the button has the focus
    ClickSlot,  // the button's click()
};

// What a run has come to once the queued events are delivered.
enum class End {
    RunsOn,            // still running
    LastWindowClosed,  // ended because no window was left
    AtOnce,            // ended by Close or Quit
};

// Queues one press of `button`; nothing of it runs before the event loop.
inline void postPress(QAbstractButton* button, How how)
{
    switch (how) {
    case How::Mouse: {
        const QPointF at = QRectF(button->rect()).center();
        const QPointF global = button->mapToGlobal(at);
        QCoreApplication::postEvent(button,
                                    new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(button,
                                    new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        break;
    }
    case How::EnterKey:
        QCoreApplication::postEvent(button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        QCoreApplication::postEvent(button,
                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
        break;
    case How::ClickSlot:
        QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
        break;
    }
}

// Queues a mouse click on a command of the menu bar itself.
inline void postMenuClick(QMenuBar* bar, QAction* command)
{
    const QPointF at = QRectF(bar->actionGeometry(command)).center();
    const QPointF global = bar->mapToGlobal(at);
    QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                     Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                     Qt::NoButton, Qt::NoModifier));
}

// Queues a close of the top-level window from its title bar.
inline void postTitleBarClose(QWidget* window)
{
    QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
}

// Queues the presses of `script` on the window that `form` has open now,
// one letter a press: a letter of `buttons` presses that button, 'X' closes
// the window from its title bar. Every press goes to this one window, also
// when it has closed by the time the press arrives.
[[nodiscard]] inline bool postScript(forms::Form& form, const QString& script, How how,
                                     const std::map<char, const char*>& buttons)
{
    QWidget* window = form.window();
    if (!window || !window->isVisible()) {
        qWarning("%s is not on screen", form.data().name);
        return false;
    }
    for (char letter : script.toLatin1()) {
        if (letter == 'X') {
            postTitleBarClose(window);
            continue;
        }
        const auto it = buttons.find(letter);
        auto* button = it == buttons.end() ? nullptr : form.control<QAbstractButton>(it->second);
        if (!button) {
            qWarning("no button for '%c' on %s", letter, form.data().name);
            return false;
        }
        postPress(button, how);
    }
    return true;
}

// exec()'s value when the program still runs after the queued events.
inline constexpr int RunsOnCode = 2;

// Runs the event loop as main() does until every event queued so far has
// been delivered. Returns exec()'s value: 0 when the program ended on the
// way, RunsOnCode when it still runs afterwards.
inline int deliverQueued()
{
    QObject context;  // drops whatever of this run is still pending
    bool finished = false;
    QObject::connect(&forms::Runtime::instance(), &forms::Runtime::finished, &context,
                     [&] { finished = true; });
    QMetaObject::invokeMethod(
        &context,
        [&] {
            if (!finished)
                QCoreApplication::exit(RunsOnCode);
        },
        Qt::QueuedConnection);
    // Only a safety net: the test fails instead of hanging.
    QTimer::singleShot(30000, &context, [] {
        qWarning("the queued events never ran out");
        QCoreApplication::exit(99);
    });
    return QApplication::exec();
}

// Checks how the run stands after deliverQueued() returned `rc`.
inline void checkEnd(int rc, int finishedCount, End end)
{
    QCOMPARE(rc, end == End::RunsOn ? RunsOnCode : 0);
    QCOMPARE(finishedCount, end == End::RunsOn ? 0 : 1);
    QCOMPARE(forms::Runtime::instance().ended(), end == End::AtOnce);
    if (end != End::RunsOn)
        QCOMPARE(forms::Runtime::instance().openForms(), 0);
}

inline QStringList record(const quiz::ResultRecord& r)
{
    QStringList texts{wt::qs(r.ResultItem)};
    for (std::size_t j = 1; j <= 5; ++j)
        texts << wt::qs(r.AnswerTexts[j]);
    return texts;
}

}  // namespace lt

Q_DECLARE_METATYPE(lt::How)
Q_DECLARE_METATYPE(lt::End)
