// SPDX-License-Identifier: MIT
#pragma once
// What the platform's file reading (RulesReaderLinux.cpp, RulesReaderWin32.cpp,
// RulesReaderWeb.cpp: each implements ReadRulesFile and dataFolderOf) shares with the rest of the reader: the
// reasons a rules file is refused, and the one section that explains them.

#include "rules_reader/RulesReader.h"
#include "rules_reader/Unicode.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace rules::detail {

// Why a file could not be read.
enum class Failure {
    None,
    Missing,
    WorkingFolderGone,
    Directory,
    NotRegular,
    NoPermission,
    TooLarge,
    OpenFailed,
    InUse, // another program holds the file open without sharing it (Windows)
    ReadFailed
};

// Fills the table with the one section that stands in for a rules file that
// could not be read: the file's name, why, and every place where it was
// looked for (the first place names the file).
void explainFailure(std::initializer_list<std::filesystem::path> places, Failure failure, SectionTable& table);

// Reads an open file that was found to be size bytes into bytes, through
// read(buffer, room), which gives the number of bytes read, 0 at the end, or
// less than 0 for an error. One byte beyond the limit is read, so a file
// that has grown past it since its size was taken is refused too.
template <class Read>
Failure readAtMostLimit(std::size_t size, std::string& bytes, Read read)
{
    constexpr std::size_t hardCap = MaxRulesFileBytes + 1;
    resizeForWriting(bytes, std::min(size, MaxRulesFileBytes) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() == hardCap)
                break;
            resizeForWriting(bytes, std::min(hardCap, bytes.size() * 2));
        }
        const auto n = read(bytes.data() + got, bytes.size() - got);
        if (n < 0)
            return Failure::ReadFailed;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return got > MaxRulesFileBytes ? Failure::TooLarge : Failure::None;
}

} // namespace rules::detail
