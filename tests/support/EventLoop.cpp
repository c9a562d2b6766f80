// SPDX-License-Identifier: MIT
#include "tests/support/EventLoop.h"

#include "forms/Runtime.h"
#include "tests/support/Watchdog.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace support {

int runEventLoop()
{
    const Watchdog watchdog;
    return QApplication::exec();
}

int runUntilEnd(forms::Runtime& runtime, const std::vector<std::function<void()>>& steps)
{
    QObject context;  // drops whatever is still pending once exec returns
    std::size_t next = 0;
    // Captures by reference, itself included, which holds because exec() runs and returns inside
    // this function. The next timer is set only after a step returns, so a step that spins a
    // nested loop does not let its successor in early. With two steps, the third call finds next
    // at 2 and sets no timer.
    std::function<void()> runNext = [&] {
        if (next >= steps.size() || runtime.ended())
            return;
        steps[next++]();
        QTimer::singleShot(0, &context, runNext);
    };
    QTimer::singleShot(0, &context, runNext);
    return runEventLoop();
}

int deliverQueued(forms::Runtime& runtime)
{
    QObject context;  // drops whatever of this run is still pending
    // Posted behind the events already queued, so at equal priority it runs after them.
    QMetaObject::invokeMethod(
        &context,
        [&] {
            if (!runtime.finished())
                QCoreApplication::exit(RunsOnCode);
        },
        Qt::QueuedConnection);
    return runEventLoop();
}

// A failed comparison returns from this helper only; the caller carries on.
void checkEnd(const forms::Runtime& runtime, int rc, int finishedCount, End end)
{
    QCOMPARE(rc, end == End::RunsOn ? RunsOnCode : 0);
    QCOMPARE(finishedCount, end == End::RunsOn ? 0 : 1);
    QCOMPARE(runtime.ended(), end == End::AtOnce);
    if (end != End::RunsOn)
        QCOMPARE(runtime.openForms(), 0);
}

}  // namespace support
