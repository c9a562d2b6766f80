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
//        bench_rules_window memory [only]
// The second form measures memory instead: each case in a process of its
// own, started afresh (this program again, as "memory-of NAME"), which opens
// the window once, paints it and closes it. It prints the resident set and
// the heap in use before the opening, what the opening added, and what is
// still added once the window is closed and its widgets deleted.
// Goals (the exit status is 1 when one is missed):
//   - every file within the size limit opens the window in under a second;
//   - a byte of empty lines costs at most 1.5 times a byte of ordinary lines.

#include "bench/game/GameDriver.h"
#include "bench/rules/RulesTexts.h"
#include "fixtures/HostileRules.h"
#include "screens/Program.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include <malloc.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 1000.0;
constexpr double kTwoFramesMs = 33.0;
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
    auto* rulesButton = forms::qt::controlOf<QPushButton>(program.form1, Form1Control::Command3);
    const auto t0 = Clock::now();
    rulesButton->click();
    bench::settle();
    if (!program.thelp.isVisible())
        return -1;
    forms::qt::widgetOf(program.thelp)->grab();
    const auto t1 = Clock::now();
    forms::qt::controlOf<QPushButton>(program.thelp, THELPControl::ButtonClose)->click();
    bench::rest();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// With the window open, picks entry `index` of its list of sections as the
// player does and paints the window; gives the time in ms.
double switchSection(Program& program, int index)
{
    auto* list = forms::qt::controlOf<QComboBox>(program.thelp, THELPControl::Combo1);
    const auto t0 = Clock::now();
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
    bench::settle();
    forms::qt::widgetOf(program.thelp)->grab();
    const auto t1 = Clock::now();
    bench::rest();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

QByteArray fromStd(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// The memory figures of one opening, in KiB: the resident set and the heap in
// use before it, while the window is open, once it is closed, and after the
// allocator has been asked to give its free memory back to the system
// (malloc_trim), which tells what is still held from what is only kept
// for reuse.
struct Memory {
    long rss[4] = {};
    long heap[4] = {};
};

// In this process: opens the window once on the case and prints its Memory
// as six numbers.
int measureMemory(bench::BenchApplication& bench, const Case& c)
{
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path()) || !hostile::place(c.file, QDir(work.path())))
        return 2;
    Program program(bench.backend());
    program.thelp.setDataFolder({});
    program.start();
    bench::settle();
    Memory m;
    const auto sample = [&](int at) {
        m.rss[at] = bench::residentKiB();
        m.heap[at] = static_cast<long>(bench::heapInUse() / 1024);
    };
    sample(0);
    forms::qt::controlOf<QPushButton>(program.form1, Form1Control::Command3)->click();
    bench::settle();
    if (!program.thelp.isVisible())
        return 2;
    forms::qt::widgetOf(program.thelp)->grab();
    bench::rest();
    sample(1);
    forms::qt::controlOf<QPushButton>(program.thelp, THELPControl::ButtonClose)->click();
    bench::settle();
    bench::settle();
    sample(2);
    ::malloc_trim(0);
    sample(3);
    std::printf("%ld %ld %ld %ld %ld %ld %ld %ld\n", m.rss[0], m.rss[1], m.rss[2], m.rss[3], m.heap[0], m.heap[1],
                m.heap[2], m.heap[3]);
    return 0;
}

// Runs measureMemory for each case in a process of its own and prints the
// table.
int memoryTable(const char* self, const std::vector<Case>& cases)
{
    std::printf("Memory of one opening, each in a fresh process (offscreen), MB:\n");
    std::printf("  %-34s %8s %9s %9s %9s %11s %11s\n", "rules file", "RSS", "open", "closed", "trimmed",
                "heap open", "heap closed");
    for (std::size_t c = 0; c < cases.size(); ++c) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromLocal8Bit(self), {QStringLiteral("memory-of"), cases[c].name});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "%s: the measurement failed\n", qPrintable(cases[c].name));
            return 2;
        }
        Memory m;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%ld %ld %ld %ld %ld %ld %ld %ld", &m.rss[0],
                        &m.rss[1], &m.rss[2], &m.rss[3], &m.heap[0], &m.heap[1], &m.heap[2], &m.heap[3]) != 8)
            return 2;
        const auto mb = [](long kib) { return double(kib) / 1024.0; };
        std::printf("  %-34s %8.1f %+9.1f %+9.1f %+9.1f %+11.1f %+11.1f\n", qPrintable(cases[c].name),
                    mb(m.rss[0]), mb(m.rss[1] - m.rss[0]), mb(m.rss[2] - m.rss[0]), mb(m.rss[3] - m.rss[0]),
                    mb(m.heap[1] - m.heap[0]), mb(m.heap[2] - m.heap[0]));
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::BenchApplication bench(argc, argv);
    const bool memory = argc > 1 && std::strcmp(argv[1], "memory") == 0;
    const bool memoryOf = argc > 2 && std::strcmp(argv[1], "memory-of") == 0;
    const int rounds = memory || memoryOf ? 1 : argc > 1 ? std::atoi(argv[1]) : 7;
    if (rounds < 1) {
        std::fputs("usage: bench_rules_window [rounds [only]]\n"
                   "       bench_rules_window memory [only]\n",
                   stderr);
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

    if (memoryOf) {
        const QString name = QString::fromLocal8Bit(argv[2]);
        for (const Case& c : cases)
            if (c.name == name)
                return measureMemory(bench, c);
        return 2;
    }
    if (argc > 2) {
        const QString only = QString::fromLocal8Bit(argv[2]);
        const auto unwanted = [&](const Case& c) { return &c != &cases[0] && !c.name.contains(only); };
        cases.erase(std::remove_if(cases.begin(), cases.end(), unwanted), cases.end());
    }
    if (memory)
        return memoryTable(argv[0], cases);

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
    // Switching into a large section: a file whose first section is a line
    // and whose second holds 1 MiB, the window open on the first; the
    // second picked from the list, then the first again (not timed).
    std::string switchFile = "#A\r\nline\r\n";
    switchFile += bench::ordinaryLines(std::size_t{1} << 20, 1);
    std::vector<double> switches;
    if (argc <= 2 || QStringLiteral("switching into 1 MiB").contains(QString::fromLocal8Bit(argv[2]))) {
        if (!hostile::place({QString(), hostile::Kind::File, fromStd(switchFile)}, here))
            return 2;
        forms::qt::controlOf<QPushButton>(program.form1, Form1Control::Command3)->click();
        bench::rest();
        for (int r = -1; r < rounds; ++r) {
            const double ms = switchSection(program, 1);
            switchSection(program, 0);
            if (r >= 0)
                switches.push_back(ms);
        }
        forms::qt::controlOf<QPushButton>(program.thelp, THELPControl::ButtonClose)->click();
        bench::rest();
    }

    std::vector<double> medians;
    std::vector<double> p95s;
    for (auto& t : times) {
        medians.push_back(bench::percentile(t, 50));
        p95s.push_back(bench::percentile(t, 95));
    }

    bool ok = true;
    const double reference = medians[0];
    std::printf("Opening the rules window, %d rounds (offscreen):\n", rounds);
    std::printf("  %-34s %10s %9s %9s %9s\n", "rules file", "bytes", "median ms", "p95 ms", "ratio");
    double slowest = 0;
    QString slowestName;
    double slowestP95 = 0;
    QString slowestP95Name;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const qsizetype size = cases[c].file.kind == hostile::Kind::File ? cases[c].file.bytes.size() : 0;
        std::printf("  %-34s %10lld %9.1f %9.1f %9.2f\n", qPrintable(cases[c].name), static_cast<long long>(size),
                    medians[c], p95s[c], medians[c] / reference);
        if (size <= hostile::kLimit && medians[c] > slowest) {
            slowest = medians[c];
            slowestName = cases[c].name;
        }
        if (size <= hostile::kLimit && p95s[c] > slowestP95) {
            slowestP95 = p95s[c];
            slowestP95Name = cases[c].name;
        }
    }
    if (!switches.empty()) {
        const double median = bench::percentile(switches, 50);
        const double p95 = bench::percentile(switches, 95);
        std::printf("  %-34s %10zu %9.1f %9.1f %9.2f\n", "switching into 1 MiB", switchFile.size(), median, p95,
                    median / reference);
        if (p95 > slowestP95) {
            slowestP95 = p95;
            slowestP95Name = QStringLiteral("switching into 1 MiB");
        }
    }
    std::printf("  slowest within the size limit: %s, %.1f ms (goal < %.0f ms): %s\n", qPrintable(slowestName),
                slowest, kGoalMs, slowest < kGoalMs ? "ok" : "MISSED");
    ok = ok && slowest < kGoalMs;
    std::printf("  slowest p95 within the size limit: %s, %.1f ms (goal <= %.0f ms, two frames): %s\n",
                qPrintable(slowestP95Name), slowestP95, kTwoFramesMs, slowestP95 <= kTwoFramesMs ? "ok" : "MISSED");
    ok = ok && slowestP95 <= kTwoFramesMs;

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
