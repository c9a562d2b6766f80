// SPDX-License-Identifier: MIT
// The work of one Next in the question window, in one process, offscreen:
// the program against the hand-built reference's two floors. Each Next is
// the Next button's click and what the event loop does after it (the
// paints); under callgrind only that is collected, so the instructions per
// Next are callgrind's total Ir over the number of Nexts.
//
//   bench_next_ir vorbix|plain|fair [games [skip]]
//
// plays `skip` games unmeasured (default 0), then `games` (default 10) games
// of 4 measured Nexts each (the fifth, to the result window, is not measured).
//
//   valgrind --tool=callgrind --collect-atstart=no bench_next_ir vorbix
//
// Prints the number of Nexts and, outside valgrind, the median time of one.
// The program is measured once its idle-time warm-up is done, as a player
// meets it a moment after the title window is up.
#include "bench/game/GameDriver.h"
#include "bench/latency/LatencyReference.h"
#include "fixtures/QuestionScript.h"
#include "forms/qt/ProgramForms.h"
#include "screens/Program.h"

#include <QApplication>
#include <QPushButton>
#include <QThread>

#include <algorithm>

#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One Next, measured.
void timedNext(QPushButton* next, bool measured, std::vector<double>& times)
{
    if (!measured) {
        next->click();
        settle();
        return;
    }
    const auto t0 = Clock::now();
    CALLGRIND_TOGGLE_COLLECT;
    next->click();
    settle();
    CALLGRIND_TOGGLE_COLLECT;
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const int games = argc > 2 ? std::atoi(argv[2]) : 10;
    const int skip = argc > 3 ? std::atoi(argv[3]) : 0;
    if ((mode != "vorbix" && mode != "plain" && mode != "fair") || games < 1 || skip < 0) {
        std::fputs("usage: bench_next_ir vorbix|plain|fair [games [skip]]\n", stderr);
        return 2;
    }
    std::vector<double> times;
    if (mode == "vorbix") {
        bench::BenchApplication bench(argc, argv);
        bench.backend().warmUpAfterFirstPaint(programForms());
        Program program(bench.backend());
        program.start();
        const auto giveUp = Clock::now() + std::chrono::minutes(5);
        while (!bench.backend().warmedUp() && Clock::now() < giveUp) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        if (!bench.backend().warmedUp()) {
            std::fputs("bench_next_ir: the warm-up did not end\n", stderr);
            return 2;
        }
        for (int g = 0; g < skip + games; ++g) {
            program.form2.show();
            settle();
            for (int q = 0; q < 5; ++q)
                timedNext(forms::qt::controlOf<QPushButton>(program.form2, Form2Control::Command1),
                          q < 4 && g >= skip, times);
        }
    } else {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        QApplication::setFont(bench::gothic(9));
        QApplication::setQuitOnLastWindowClosed(false);
        fixtures::questionScript();
        bench::LatencyReference ref(mode == "fair" ? bench::LatencyReference::Floor::Fair
                                                   : bench::LatencyReference::Floor::Plain);
        ref.start();
        settle();
        for (int g = 0; g < skip + games; ++g) {
            ref.startGame();
            settle();
            for (int q = 0; q < 5; ++q)
                timedNext(ref.nextButton(), q < 4 && g >= skip, times);
        }
    }
    std::printf("%s: %zu Nexts, median %.3f ms\n", mode.c_str(), times.size(), median(times));
    return 0;
}
