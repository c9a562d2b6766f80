// SPDX-License-Identifier: MIT
// The one event-loop runner of the tests: the application's loop run as
// main() runs it, under the watchdog.
#pragma once

#include <functional>
#include <vector>

namespace forms {
class Runtime;
}

namespace support {

// Runs the event loop until it returns; returns exec()'s value.
int runEventLoop();

// Runs the event loop until the program ends. Each step runs as an event of
// its own, the next one only after the previous has returned and while the
// program has not ended. Returns exec()'s value.
int runUntilEnd(forms::Runtime& runtime, const std::vector<std::function<void()>>& steps);

// exec()'s value of deliverQueued() when the program still runs.
inline constexpr int RunsOnCode = 2;

// Runs the event loop until every event queued so far has been delivered.
// Returns 0 when the program ended on the way, RunsOnCode when it still runs
// afterwards.
int deliverQueued(forms::Runtime& runtime);

// What a run has come to once the queued events are delivered.
enum class End {
    RunsOn,            // still running
    LastWindowClosed,  // ended because no window was left
    AtOnce,            // ended by Close or Quit
};

// Checks how the run of `runtime` stands after deliverQueued() returned `rc`
// and its finished() came `finishedCount` times.
void checkEnd(const forms::Runtime& runtime, int rc, int finishedCount, End end);

}  // namespace support

#include <QMetaType>
Q_DECLARE_METATYPE(support::End)
