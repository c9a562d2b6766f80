// SPDX-License-Identifier: MIT
// Plays games on the program's windows by code, as a player would.
#pragma once

#include "forms/qt/QtBackend.h"

#include <QApplication>

#include <cstddef>
#include <vector>

class Program;

namespace fixtures {
class PaintCounter;
}

namespace bench {

// Makes the offscreen platform the default (QT_QPA_PLATFORM still wins) and
// installs the program's default font. Call before anything else in main().
class BenchApplication {
public:
    BenchApplication(int& argc, char** argv);
    QApplication& app() { return *app_; }
    // The backend of the benchmark's programs.
    forms::qt::QtBackend& backend() { return *backend_; }
    // Paint events seen since the start.
    long paints() const;

private:
    static QApplication* make(int& argc, char** argv);
    QApplication* app_;
    forms::qt::QtBackend* backend_;
    fixtures::PaintCounter* paints_;
};

// Answers the question on screen of program.form2 with one of its visible
// options, picked from `seed`, and presses Next. Returns false when form2 is
// not open.
bool answer(Program& program, unsigned seed);

// The seed of the answer to question `question` (0 to 4) of game `game`:
// the games walk through all the variants of questions 4 and 5.
unsigned answerSeed(unsigned game, unsigned question);

// Plays the open question window to its end: five answers, each followed by
// settle(). Afterwards the result window is open. Returns false when a step
// could not be taken.
bool playToResult(Program& program, unsigned seed);

// What the event loop does between two user actions: pending events,
// paints included, then the deletion of closed windows.
void settle();

// The program left idle until it has nothing more to do (at most half a
// second): what it appends to a text box while idle, say, done before the
// next step is timed.
void rest();

// VmRSS of this process, in KiB (0 when /proc is not there).
long residentKiB();

// Bytes the allocator has handed out and not got back.
std::size_t heapInUse();

// Median and the p-th percentile (0 to 100) of `values` (sorted in place).
double percentile(std::vector<double>& values, double p);

}  // namespace bench
