// SPDX-License-Identifier: MIT
#pragma once
// What the Linux reading of the rules file (RulesReaderLinux.cpp) offers
// beyond RulesReader.h: the check that a file is still the one seen.

#include "rules_reader/RulesReader.h"

#include <filesystem>

#include <sys/stat.h>

namespace rules {

// Reads path, provided it is still the regular file that seen (from an
// earlier stat of path) describes; anything else in its place is refused.
void readStatedFile(const std::filesystem::path& path, const struct stat& seen, SectionTable& table);

}  // namespace rules
