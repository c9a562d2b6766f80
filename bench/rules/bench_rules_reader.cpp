// SPDX-License-Identifier: MIT
// Times readRules against decodeCp932 alone on the same rules text.
//
// Goals, checked at the end (the exit status is 1 if one is missed):
//   - readRules takes at most 2.0 times as long as decoding alone (50 MB);
//   - the time grows linearly: over 5, 10, 20 and 50 MB the slowest time per
//     MB is at most 1.5 times the fastest.

#include "rules_reader/Cp932.h"
#include "rules_reader/RulesReader.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kMB = 1e6;
constexpr double kRatioGoal = 2.0;
constexpr double kLinearityGoal = 1.5;

// Lines of a rules file, in code page 932.
constexpr std::string_view kHeadings[] = {
    "\x23\x97\x56\x82\xd1\x95\xfb",                             // #遊び方
    "\x23\x8e\xbf\x96\xe2\x82\xc9\x82\xc2\x82\xa2\x82\xc4",     // #質問について
    "\x23\x8c\x8b\x89\xca\x89\xe6\x96\xca",                     // #結果画面
    "\x23\x83\x4c\x81\x5b\x91\x80\x8d\xec",                     // #キー操作
};
constexpr std::string_view kBody[] = {
    // スタート(&S)を押すと、最初の質問が出ます。
    "\x83\x58\x83\x5e\x81\x5b\x83\x67\x28\x26\x53\x29\x82\xf0\x89\x9f\x82\xb7\x82\xc6\x81\x41\x8d\xc5"
    "\x8f\x89\x82\xcc\x8e\xbf\x96\xe2\x82\xaa\x8f\x6f\x82\xdc\x82\xb7\x81\x42",
    // 質問は全部で五つあり、どれも「これ」についてたずねます。
    "\x8e\xbf\x96\xe2\x82\xcd\x91\x53\x95\x94\x82\xc5\x8c\xdc\x82\xc2\x82\xa0\x82\xe8\x81\x41\x82\xc7"
    "\x82\xea\x82\xe0\x81\x75\x82\xb1\x82\xea\x81\x76\x82\xc9\x82\xc2\x82\xa2\x82\xc4\x82\xbd\x82\xb8"
    "\x82\xcb\x82\xdc\x82\xb7\x81\x42",
    // 答えを一つ選んで、次へ(&N)を押してください。
    "\x93\x9a\x82\xa6\x82\xf0\x88\xea\x82\xc2\x91\x49\x82\xf1\x82\xc5\x81\x41\x8e\x9f\x82\xd6\x28\x26"
    "\x4e\x29\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42",
    // 最後に「答えは、○○でした！」と表示されます。
    "\x8d\xc5\x8c\xe3\x82\xc9\x81\x75\x93\x9a\x82\xa6\x82\xcd\x81\x41\x81\x9b\x81\x9b\x82\xc5\x82\xb5"
    "\x82\xbd\x81\x49\x81\x76\x82\xc6\x95\x5c\x8e\xa6\x82\xb3\x82\xea\x82\xdc\x82\xb7\x81\x42",
    "", // an empty line
    // ＡＢＣ　①②③　ｱｲｳｴｵ　～―＼　髙﨑
    "\x82\x60\x82\x61\x82\x62\x81\x40\x87\x40\x87\x41\x87\x42\x81\x40\xb1\xb2\xb3\xb4\xb5\x81\x40\x81"
    "\x60\x81\x5c\x81\x5f\x81\x40\xee\xe0\xed\x95",
    // Alt+S, Alt+C, Alt+H も使えます。
    "\x41\x6c\x74\x2b\x53\x2c\x20\x41\x6c\x74\x2b\x43\x2c\x20\x41\x6c\x74\x2b\x48\x20\x82\xe0\x8e\x67"
    "\x82\xa6\x82\xdc\x82\xb7\x81\x42",
};

// About `size` bytes of rules text: a preamble line, then ten sections of
// equal length with Japanese body lines, every line ended by CR LF.
std::string makeRulesText(std::size_t size)
{
    std::string text;
    text.reserve(size + 256);
    text += "Vorbix\r\n";
    const std::size_t sectionSize = size / rules::SectionCapacity;
    std::size_t line = 0;
    for (int k = 0; k < rules::SectionCapacity; ++k) {
        text += kHeadings[static_cast<std::size_t>(k) % std::size(kHeadings)];
        text += "\r\n";
        const std::size_t sectionEnd = std::min(size, (static_cast<std::size_t>(k) + 1) * sectionSize);
        while (text.size() < sectionEnd) {
            text += kBody[line++ % std::size(kBody)];
            text += "\r\n";
        }
    }
    return text;
}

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
    bool ok = true;
    constexpr int kRounds = 9;

    const std::string big = makeRulesText(50'000'000);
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
        texts.push_back(makeRulesText(mb * 1'000'000));
    for (const auto& text : texts) {
        jobs.push_back(readJob(text));
        jobs.push_back(decodeJob(text));
    }
    const auto times = medianSeconds(kRounds, jobs);

    std::printf("\nby size, median of %d:       readRules              decodeCp932\n", kRounds);
    double fastest = 0;
    double slowest = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const double mb = double(texts[i].size()) / kMB;
        const double perMB = times[2 * i] * 1e3 / mb;
        std::printf("  %3zu MB   %8.1f ms  %6.2f ms/MB    %8.1f ms  %6.2f ms/MB\n", kSizesMB[i],
                    times[2 * i] * 1e3, perMB, times[2 * i + 1] * 1e3, times[2 * i + 1] * 1e3 / mb);
        fastest = fastest == 0 ? perMB : std::min(fastest, perMB);
        slowest = std::max(slowest, perMB);
    }
    const double spread = slowest / fastest;
    std::printf("  readRules, slowest/fastest ms per MB: %.2f (goal <= %.1f): %s\n", spread, kLinearityGoal,
                spread <= kLinearityGoal ? "ok" : "MISSED");
    ok = ok && spread <= kLinearityGoal;

    return ok ? 0 : 1;
}
