// SPDX-License-Identifier: MIT
// Rules texts of a given size for the rules benchmarks, in code page 932.
#pragma once

#include "rules_reader/RulesReader.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace bench {

// Lines of a rules file, in code page 932.
inline constexpr std::string_view kHeadings[] = {
    "\x23\x97\x56\x82\xd1\x95\xfb",                             // #遊び方
    "\x23\x8e\xbf\x96\xe2\x82\xc9\x82\xc2\x82\xa2\x82\xc4",     // #質問について
    "\x23\x8c\x8b\x89\xca\x89\xe6\x96\xca",                     // #結果画面
    "\x23\x83\x4c\x81\x5b\x91\x80\x8d\xec",                     // #キー操作
};
inline constexpr std::string_view kBody[] = {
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

// About `size` bytes (never more) of ordinary rules text: a preamble line,
// then `sections` sections of equal length with Japanese body lines, every
// line ended by CR LF.
inline std::string ordinaryLines(std::size_t size, int sections = rules::SectionCapacity)
{
    std::string text;
    text.reserve(size + 256);
    text += "Vorbix\r\n";
    const std::size_t sectionSize = size / static_cast<std::size_t>(sections);
    std::size_t line = 0;
    for (int k = 0; k < sections; ++k) {
        text += kHeadings[static_cast<std::size_t>(k) % std::size(kHeadings)];
        text += "\r\n";
        const std::size_t sectionEnd = std::min(size, (static_cast<std::size_t>(k) + 1) * sectionSize);
        for (;;) {
            const std::string_view body = kBody[line % std::size(kBody)];
            if (text.size() + body.size() + 2 > sectionEnd)
                break;
            text += body;
            text += "\r\n";
            ++line;
        }
    }
    return text;
}

// Exactly `size` bytes: one heading, then nothing but empty lines (CR LF).
inline std::string emptyLines(std::size_t size)
{
    std::string text = "#Empty\r\n";
    while (text.size() + 2 <= size)
        text += "\r\n";
    return text;
}

} // namespace bench
