// SPDX-License-Identifier: MIT
// Times readRules against decodeCp932 alone on the same rules text, and
// readRules per MiB on files of 1 to 8 MiB of ordinary lines and of empty
// lines.
//
// Goals, checked at the end (the exit status is 1 if one is missed):
//   - readRules takes at most 2.0 times as long as decoding alone (50 MB);
//   - the time grows linearly: over 5, 10, 20 and 50 MB, readRules against
//     the decoding alone at the same size (largest ratio over smallest) stays
//     within 1.5. The ratio to the decoder in the same run is what is judged:
//     on a busy machine the decoding alone, a single pass over the bytes,
//     costs twice as much per MB at 50 MB as at 5 MB (caches), which says
//     nothing about the reader. Memory comes from the heap only and stays
//     there, so that neither side pays page faults at one size and not at
//     another (a result of 32 MiB or more would otherwise be mapped afresh
//     on every run);
//   - a byte of empty lines costs at most 2.0 times a byte of ordinary
//     (Japanese) lines, at every size from 1 to 8 MiB: it gives twice the
//     characters (CR LF is two characters from two bytes, a Japanese
//     character one from two).

#include "bench/rules/RulesTexts.h"
#include "rules_reader/Cp932.h"
#include "rules_reader/RulesReader.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kMB = 1e6;
constexpr double kRatioGoal = 2.0;
constexpr double kLinearityGoal = 1.5;
constexpr double kEmptyLinesGoal = 2.0;
constexpr double kMiB = 1024.0 * 1024.0;

volatile std::size_t sink; // keeps the results alive

double seconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(stop - start).count();
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs every job once per round, round after round, so that a slow spell of
// the machine hits all of them alike; gives each job's median time.
std::vector<double> medianSeconds(int rounds, const std::vector<std::function<void()>>& jobs)
{
    std::vector<std::vector<double>> times(jobs.size());
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t j = 0; j < jobs.size(); ++j)
            times[j].push_back(seconds(jobs[j]));
    }
    std::vector<double> medians;
    for (auto& t : times)
        medians.push_back(median(std::move(t)));
    return medians;
}

std::function<void()> decodeJob(std::string_view bytes)
{
    return [bytes] { sink = rules::decodeCp932(bytes).size(); };
}

std::function<void()> readJob(std::string_view bytes)
{
    return [bytes] {
        rules::SectionTable table; // a fresh table, as on every opening of the window
        rules::readRules(bytes, table);
        sink = table.SectionText[10].size();
    };
}

} // namespace

int main()
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);
    bool ok = true;
    constexpr int kRounds = 9;

    const std::string big = bench::ordinaryLines(50'000'000);
    {
        rules::SectionTable table;
        rules::readRules(big, table);
        std::printf("rules text: %.1f MB, %d sections, section 1 %zu characters\n",
                    double(big.size()) / kMB, int(table.SectionCount), table.SectionText[1].size());
    }

    const auto both = medianSeconds(kRounds, {decodeJob(big), readJob(big)});
    const double decode = both[0];
    const double read = both[1];
    const double ratio = read / decode;
    std::printf("\n50 MB, median of %d:\n", kRounds);
    std::printf("  decodeCp932  %8.1f ms  (%6.0f MB/s)\n", decode * 1e3, double(big.size()) / kMB / decode);
    std::printf("  readRules    %8.1f ms  (%6.0f MB/s)\n", read * 1e3, double(big.size()) / kMB / read);
    std::printf("  ratio        %8.2f x   (goal <= %.1f): %s\n", ratio, kRatioGoal,
                ratio <= kRatioGoal ? "ok" : "MISSED");
    ok = ok && ratio <= kRatioGoal;

    constexpr std::size_t kSizesMB[] = {5, 10, 20, 50};
    std::vector<std::string> texts;
    std::vector<std::function<void()>> jobs;
    for (const std::size_t mb : kSizesMB)
        texts.push_back(bench::ordinaryLines(mb * 1'000'000));
    for (const auto& text : texts) {
        jobs.push_back(readJob(text));
        jobs.push_back(decodeJob(text));
    }
    const auto times = medianSeconds(kRounds, jobs);

    std::printf("\nby size, median of %d:       readRules              decodeCp932          ratio\n", kRounds);
    double lowest = 0;
    double highest = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const double mb = double(texts[i].size()) / kMB;
        const double ratioHere = times[2 * i] / times[2 * i + 1];
        std::printf("  %3zu MB   %8.1f ms  %6.2f ms/MB    %8.1f ms  %6.2f ms/MB    %5.2f\n", kSizesMB[i],
                    times[2 * i] * 1e3, times[2 * i] * 1e3 / mb, times[2 * i + 1] * 1e3,
                    times[2 * i + 1] * 1e3 / mb, ratioHere);
        lowest = lowest == 0 ? ratioHere : std::min(lowest, ratioHere);
        highest = std::max(highest, ratioHere);
    }
    const double spread = highest / lowest;
    std::printf("  readRules/decodeCp932, largest over smallest: %.2f (goal <= %.1f): %s\n", spread,
                kLinearityGoal, spread <= kLinearityGoal ? "ok" : "MISSED");
    ok = ok && spread <= kLinearityGoal;

    // Ordinary lines against empty lines, 1 to 8 MiB.
    constexpr std::size_t kMiBs[] = {1, 2, 4, 8};
    std::vector<std::string> files;
    for (const std::size_t mib : kMiBs) {
        files.push_back(bench::ordinaryLines(mib << 20, 1));
        files.push_back(bench::emptyLines(mib << 20));
    }
    jobs.clear();
    for (const auto& file : files)
        jobs.push_back(readJob(file));
    const auto perFile = medianSeconds(kRounds, jobs);
    std::printf("\nreadRules by size, median of %d:  ordinary lines   empty lines   empty/ordinary per byte\n",
                kRounds);
    double worst = 0;
    for (std::size_t i = 0; i < std::size(kMiBs); ++i) {
        const double ordinary = perFile[2 * i] * 1e3 / (double(files[2 * i].size()) / kMiB);
        const double empty = perFile[2 * i + 1] * 1e3 / (double(files[2 * i + 1].size()) / kMiB);
        worst = std::max(worst, empty / ordinary);
        std::printf("  %zu MiB                       %6.2f ms/MiB    %6.2f ms/MiB     %5.2f\n", kMiBs[i], ordinary,
                    empty, empty / ordinary);
    }
    std::printf("  empty/ordinary per byte, worst: %.2f (goal <= %.1f): %s\n", worst, kEmptyLinesGoal,
                worst <= kEmptyLinesGoal ? "ok" : "MISSED");
    ok = ok && worst <= kEmptyLinesGoal;

    return ok ? 0 : 1;
}
