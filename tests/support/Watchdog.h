// SPDX-License-Identifier: MIT
// The one watchdog of the tests: a hang ends the test with a message, on any
// machine, instead of leaving it to ctest's TIMEOUT. No test judges by the
// clock otherwise.
#pragma once

#include <chrono>
#include <string>
#include <thread>

class QWidget;

namespace support {

// How long a test may wait on the program before it counts as hung.
inline constexpr std::chrono::seconds kWatchdogLimit{60};

// While it lives, a thread watches over the test: still alive after `limit`,
// whether the event loop never returned or a call blocked (a reading that
// never returns to the event loop included), it prints the test function
// and row and aborts the process.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit = kWatchdogLimit);
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::jthread thread_;
};

// Waits, with the event loop running, until `done` is true; false when it is
// not by the watchdog's limit.
template <class Predicate>
[[nodiscard]] bool waitFor(Predicate done);

// Waits in the same way until `window` is exposed on screen, or active.
[[nodiscard]] bool waitExposed(const QWidget* window);
[[nodiscard]] bool waitActive(const QWidget* window);

}  // namespace support

#include <QTest>
#include <QWidget>
#include <QWindow>

template <class Predicate>
bool support::waitFor(Predicate done)
{
    return QTest::qWaitFor(done, static_cast<int>(std::chrono::milliseconds(kWatchdogLimit).count()));
}

inline bool support::waitExposed(const QWidget* window)
{
    return waitFor([window] { return window->windowHandle() && window->windowHandle()->isExposed(); });
}

inline bool support::waitActive(const QWidget* window)
{
    return waitFor([window] { return window->isActiveWindow(); });
}
