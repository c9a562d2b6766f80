// SPDX-License-Identifier: MIT
#pragma once
// What the platform's file reading (RulesReader.cpp on POSIX,
// RulesReaderWin32.cpp on Windows) shares with the rest of the reader: the
// reasons a rules file is refused, and the one section that explains them.

#include "rules_reader/RulesReader.h"

#include <filesystem>
#include <initializer_list>

namespace rules::detail {

// Why a file could not be read.
enum class Failure { None, Missing, Directory, NotRegular, NoPermission, TooLarge, OpenFailed, ReadFailed };

// Fills the table with the one section that stands in for a rules file that
// could not be read: the file's name, why, and every place where it was
// looked for (the first place names the file).
void explainFailure(std::initializer_list<std::filesystem::path> places, Failure failure, SectionTable& table);

} // namespace rules::detail
