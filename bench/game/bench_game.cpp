// SPDX-License-Identifier: MIT
// Time of one game, offscreen, in one process: the question window shown
// (a fresh game), five answers with Next, the result window shown; each step
// followed by what the event loop does before the next user action (pending
// events, paints, deferred deletes).
//
// Usage: bench_game [games]   (default 1000, after 50 warm-up games)
// Goal: the median game takes less than one 60 Hz frame (16.7 ms). The exit
// status is 1 when it does not.
#include "bench/game/GameDriver.h"
#include "screens/Program.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kWarmUp = 50;

}  // namespace

int main(int argc, char* argv[])
{
    bench::BenchApplication bench(argc, argv);
    const int games = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (games < 1) {
        std::fputs("usage: bench_game [games]\n", stderr);
        return 2;
    }

    Program program(bench.backend());
    std::vector<double> total, show, questions, finish;
    long paintsMeasured = 0;
    for (int g = 0; g < kWarmUp + games; ++g) {
        const auto seed = static_cast<unsigned>(g);
        const long paints0 = bench.paints();
        const auto t0 = Clock::now();
        program.form2.show();  // closes the result window of the last game
        bench::settle();
        const auto t1 = Clock::now();
        bool ok = true;
        for (unsigned q = 0; q < 4 && ok; ++q) {
            ok = bench::answer(program, bench::answerSeed(seed, q));
            bench::settle();
        }
        const auto t2 = Clock::now();
        ok = ok && bench::answer(program, bench::answerSeed(seed, 4));
        bench::settle();
        const auto t3 = Clock::now();
        if (!ok || !program.form3.isVisible() || program.form2.isOpen()) {
            std::fprintf(stderr, "game %d did not reach the result window\n", g + 1);
            return 2;
        }
        if (g < kWarmUp)
            continue;
        paintsMeasured += bench.paints() - paints0;
        total.push_back(ms(t3 - t0));
        show.push_back(ms(t1 - t0));
        questions.push_back(ms(t2 - t1));
        finish.push_back(ms(t3 - t2));
    }

    std::printf("bench_game: %d games (after %d warm-up), offscreen, %.1f paint events a game\n",
                games, kWarmUp, static_cast<double>(paintsMeasured) / games);
    std::printf("  %-34s %9s %9s\n", "step", "median ms", "p95 ms");
    auto row = [](const char* what, std::vector<double>& v) {
        const double median = bench::percentile(v, 50), p95 = bench::percentile(v, 95);
        std::printf("  %-34s %9.3f %9.3f\n", what, median, p95);
        return median;
    };
    row("question window shown (question 1)", show);
    row("questions 2 to 5 (four Next)", questions);
    row("result window shown (fifth Next)", finish);
    const double median = row("whole game", total);
    const bool met = median < kFrameMs;
    std::printf("  goal: median game < %.1f ms (one 60 Hz frame): %.3f ms = %.2f frame: %s\n",
                kFrameMs, median, median / kFrameMs, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
