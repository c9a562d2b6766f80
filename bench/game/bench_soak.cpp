// SPDX-License-Identifier: MIT
// 10,000 games back to back in one process, offscreen, as a player would play
// them: Start on the title window, then five answers and Play again, each step
// followed by what the event loop does (pending events, paints, deferred
// deletes).
//
// Usage: bench_soak [games]   (default 10000)
// Goal: the resident memory (VmRSS) after the last game is at most 2 MiB above
// the one after game 100: no window, control or font is left behind. The exit
// status is 1 when it is not.
#include "bench/game/GameDriver.h"
#include "screens/Program.h"

#include <QPushButton>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kBaseGame = 100;
constexpr long kGoalKiB = 2048;

struct Sample {
    long rssKiB;
    double heapKiB;
    qsizetype widgets;
    qsizetype topLevels;
};

Sample sample()
{
    return {bench::residentKiB(), static_cast<double>(bench::heapInUse()) / 1024.0,
            QApplication::allWidgets().size(), QApplication::topLevelWidgets().size()};
}

void print(int game, const Sample& s)
{
    std::printf("  %8d %10ld %12.0f %8lld %10lld\n", game, s.rssKiB, s.heapKiB,
                static_cast<long long>(s.widgets), static_cast<long long>(s.topLevels));
}

}  // namespace

int main(int argc, char* argv[])
{
    bench::BenchApplication bench(argc, argv);
    const int games = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (games <= kBaseGame) {
        std::fprintf(stderr, "usage: bench_soak [games > %d]\n", kBaseGame);
        return 2;
    }

    const auto t0 = std::chrono::steady_clock::now();
    Program program(bench.backend());
    program.start();
    bench::settle();
    forms::qt::controlOf<QPushButton>(program.form1, Form1Control::Command1)->click();  // Start
    bench::settle();

    std::printf("bench_soak: %d games, offscreen\n", games);
    std::printf("  %8s %10s %12s %8s %10s\n", "game", "VmRSS KiB", "heap KiB", "widgets",
                "top-level");
    Sample base{}, last{};
    for (int g = 1; g <= games; ++g) {
        if (!bench::playToResult(program, static_cast<unsigned>(g))) {
            std::fprintf(stderr, "game %d did not reach the result window\n", g);
            return 2;
        }
        if (g == kBaseGame || g % 1000 == 0 || g == games) {
            const Sample s = sample();
            print(g, s);
            if (g == kBaseGame)
                base = s;
            last = s;
        }
        if (g < games) {
            forms::qt::controlOf<QPushButton>(program.form3, Form3Control::Command1)->click();  // Play again
            bench::settle();
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    const long growth = last.rssKiB - base.rssKiB;
    const bool met = growth <= kGoalKiB;
    std::printf("  %d games in %.1f s (%.2f ms a game)\n", games, seconds, seconds * 1000 / games);
    std::printf("  goal: VmRSS after game %d at most %ld KiB above game %d: %+ld KiB "
                "(heap %+.0f KiB, widgets %+lld): %s\n",
                games, kGoalKiB, kBaseGame, growth, last.heapKiB - base.heapKiB,
                static_cast<long long>(last.widgets - base.widgets), met ? "met" : "MISSED");
    return met ? 0 : 1;
}
