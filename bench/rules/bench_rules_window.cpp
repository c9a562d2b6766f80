// SPDX-License-Identifier: MIT
// Opening the rules window, offscreen, in one process, as the player does it:
// the title window's rules button pressed, the rules file read, the window
// shown and painted whole; then closed again (not timed). Measured:
//   - for each hostile rules file (the program-level test's set) against the
//     shipped rules file, in the same run, round after round;
//   - for 1 to 8 MiB of ordinary lines and of empty lines, per MiB, each in
//     one section, which the window shows whole on opening.
//
// Usage: bench_rules_window [rounds [only]]   (default 7; median of the
// rounds; only: time just the cases whose name holds this text, besides the
// shipped file, as when profiling one of them)
// Goals (the exit status is 1 when one is missed):
//   - every file within the size limit opens the window in under a second;
//   - a byte of empty lines costs at most 1.5 times a byte of ordinary lines.

#include "bench/game/GameDriver.h"
#include "bench/rules/RulesTexts.h"
#include "fixtures/HostileRules.h"
#include "screens/Program.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 1000.0;
constexpr double kEmptyLinesGoal = 1.5;
constexpr double kMiB = 1024.0 * 1024.0;

struct Case {
    QString name;
    hostile::HostileFile file;
};

// Opens the rules window from the title window and paints it; gives the
// time in ms, or -1 when the window did not open.
double openRulesWindow(Program& program)
{
    auto* rulesButton = forms::controlOf<QPushButton>(program.form1, Form1Control::Command3);
    const auto t0 = Clock::now();
    rulesButton->click();
    bench::settle();
    if (!program.thelp.isVisible())
        return -1;
    forms::widgetOf(program.thelp)->grab();
    const auto t1 = Clock::now();
    forms::controlOf<QPushButton>(program.thelp, THELPControl::ButtonClose)->click();
    bench::settle();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

QByteArray fromStd(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

int main(int argc, char* argv[])
{
    bench::BenchApplication bench(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    if (rounds < 1) {
        std::fputs("usage: bench_rules_window [rounds [only]]\n", stderr);
        return 2;
    }

    QFile shipped(QStringLiteral(VORBIX_SHIPPED_RULES_FILE));
    if (!shipped.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", VORBIX_SHIPPED_RULES_FILE);
        return 2;
    }
    std::vector<Case> cases{{QStringLiteral("the shipped rules file"),
                             {QString(), hostile::Kind::File, shipped.readAll()}}};
    for (const hostile::HostileFile& f : hostile::files())
        cases.push_back({f.name, f});
    constexpr std::size_t kMiBs[] = {1, 2, 4, 8};
    for (const std::size_t mib : kMiBs) {
        cases.push_back({QStringLiteral("%1 MiB of ordinary lines").arg(mib),
                         {QString(), hostile::Kind::File, fromStd(bench::ordinaryLines(mib << 20, 1))}});
        cases.push_back({QStringLiteral("%1 MiB of empty lines").arg(mib),
                         {QString(), hostile::Kind::File, fromStd(bench::emptyLines(mib << 20))}});
    }

    if (argc > 2) {
        const QString only = QString::fromLocal8Bit(argv[2]);
        const auto unwanted = [&](const Case& c) { return &c != &cases[0] && !c.name.contains(only); };
        cases.erase(std::remove_if(cases.begin(), cases.end(), unwanted), cases.end());
    }

    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path())) {
        std::fputs("cannot make a working directory\n", stderr);
        return 2;
    }
    const QDir here(work.path());

    Program program(bench.backend());
    // Only the working directory, as in the program-level test: "missing"
    // is missing everywhere, not the program's own copy.
    program.thelp.setDataFolder({});
    program.start();
    bench::settle();

    // Every case once per round, so that a slow spell of the machine hits
    // all of them alike; one round to warm up first.
    std::vector<std::vector<double>> times(cases.size());
    for (int r = -1; r < rounds; ++r) {
        for (std::size_t c = 0; c < cases.size(); ++c) {
            if (!hostile::place(cases[c].file, here)) {
                std::fprintf(stderr, "cannot lay out %s\n", qPrintable(cases[c].name));
                return 2;
            }
            const double ms = openRulesWindow(program);
            if (ms < 0) {
                std::fprintf(stderr, "%s: the rules window did not open\n", qPrintable(cases[c].name));
                return 2;
            }
            if (r >= 0)
                times[c].push_back(ms);
        }
    }
    std::vector<double> medians;
    for (auto& t : times)
        medians.push_back(bench::percentile(t, 50));

    bool ok = true;
    const double reference = medians[0];
    std::printf("Opening the rules window, median of %d rounds (offscreen):\n", rounds);
    std::printf("  %-34s %10s %9s %9s\n", "rules file", "bytes", "ms", "ratio");
    double slowest = 0;
    QString slowestName;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const qsizetype size = cases[c].file.kind == hostile::Kind::File ? cases[c].file.bytes.size() : 0;
        std::printf("  %-34s %10lld %9.1f %9.2f\n", qPrintable(cases[c].name), static_cast<long long>(size),
                    medians[c], medians[c] / reference);
        if (size <= hostile::kLimit && medians[c] > slowest) {
            slowest = medians[c];
            slowestName = cases[c].name;
        }
    }
    std::printf("  slowest within the size limit: %s, %.1f ms (goal < %.0f ms): %s\n", qPrintable(slowestName),
                slowest, kGoalMs, slowest < kGoalMs ? "ok" : "MISSED");
    ok = ok && slowest < kGoalMs;

    std::printf("\nPer MiB:      ordinary lines   empty lines   empty/ordinary per byte\n");
    double worst = 0;
    const auto msPerMiB = [&](const QString& name) {
        for (std::size_t c = 0; c < cases.size(); ++c)
            if (cases[c].name == name)
                return medians[c] / (double(cases[c].file.bytes.size()) / kMiB);
        return -1.0;
    };
    for (const std::size_t mib : kMiBs) {
        const double ordinary = msPerMiB(QStringLiteral("%1 MiB of ordinary lines").arg(mib));
        const double empty = msPerMiB(QStringLiteral("%1 MiB of empty lines").arg(mib));
        if (ordinary < 0 || empty < 0)
            continue;
        worst = std::max(worst, empty / ordinary);
        std::printf("  %zu MiB     %8.2f ms/MiB  %8.2f ms/MiB     %5.2f\n", mib, ordinary, empty, empty / ordinary);
    }
    std::printf("  empty/ordinary per byte, worst: %.2f (goal <= %.1f): %s\n", worst, kEmptyLinesGoal,
                worst <= kEmptyLinesGoal ? "ok" : "MISSED");
    ok = ok && worst <= kEmptyLinesGoal;
    return ok ? 0 : 1;
}
