// SPDX-License-Identifier: MIT
// The one watchdog of the tests: a hang ends the test with a message, on any
// machine, instead of leaving it to ctest's TIMEOUT. No test judges by the
// clock otherwise.
#pragma once

#include <chrono>
#include <string>
#include <thread>

namespace support {

// How long a test may wait on the program before it counts as hung.
inline constexpr std::chrono::seconds kWatchdogLimit{60};
// The same limit in milliseconds, for Qt Test's own waits (QTRY_*_WITH_TIMEOUT,
// qWaitForWindowExposed, qWaitForWindowActive), whose default of five
// seconds a slow machine can miss.
inline constexpr int kWaitMs =
    static_cast<int>(std::chrono::milliseconds(kWatchdogLimit).count());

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

}  // namespace support

#include <QTest>

template <class Predicate>
bool support::waitFor(Predicate done)
{
    return QTest::qWaitFor(done, kWaitMs);
}
