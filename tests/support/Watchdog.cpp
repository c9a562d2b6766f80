// SPDX-License-Identifier: MIT
#include "tests/support/Watchdog.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace support {

// Parks a thread on a stoppable wait: destroying the jthread member requests stop and joins, so a
// finished test ends the wait at once, while a hung one aborts the process.
Watchdog::Watchdog(std::chrono::seconds limit)
{
    std::string what = QTest::currentTestFunction() ? QTest::currentTestFunction() : "a test";
    if (QTest::currentDataTag())
        what += std::string("(") + QTest::currentDataTag() + ")";
    // Captures by copy, so the thread reads no QTest state or constructor locals.
    thread_ = std::jthread([what, limit](std::stop_token stop) {
        std::mutex m;
        std::condition_variable_any cv;
        std::unique_lock lock(m);
        // The predicate stays false, so a spurious wakeup resumes waiting; only a stop request or
        // the limit ends it.
        cv.wait_for(lock, stop, limit, [] { return false; });
        if (!stop.stop_requested()) {
            std::fprintf(stderr, "FAIL! %s: hung for %lld s\n", what.c_str(),
                         static_cast<long long>(limit.count()));
            std::abort();
        }
    });
}

}  // namespace support
