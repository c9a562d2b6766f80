// SPDX-License-Identifier: MIT
#pragma once
// The rules file and its section table.
//
// The rules of the game lie in a plain text file, "Vorbix12-HLP.TXT", in code
// page 932. Lines whose very first character is the ASCII "#" head sections;
// the lines before the first heading are a preamble and are dropped. Each
// reading fills a table of at most ten sections, 1-based (entry 0 unused):
//   - the title of a section is its heading line with the "#" replaced by one
//     space, the rest of the line unchanged;
//   - its text is the title followed by each body line of the section, every
//     body line preceded by CR LF (nothing is added at the end).
// SectionCount starts at 1, so a file without any heading gives one section.
//
// How this reader settles the cases the file format leaves open:
//   - Emptying: every reading first empties the whole table, so a file
//     without any heading line gives one section with an empty title and
//     an empty text, whatever an earlier reading found.
//   - Line ends: CR LF, a lone CR and a lone LF each end one line (so a file
//     edited with a Unix editor still works). A line end at the very end of
//     the file adds no empty line.
//   - Bytes that are no character of code page 932 become U+FFFD (see
//     rules_reader/Cp932.h); NUL is an ordinary character.
//   - An eleventh and any further heading line opens no section: it and
//     everything after it are carried, line by line and as they stand ("#"
//     included), into the text of section 10, so nothing is lost.
//   - A file that cannot be read is shown, not hidden: the table then holds
//     exactly one section whose title and text say, in Japanese, that the
//     rules file could not be read, why (missing, a folder, not a regular
//     file, no permission, too large, a read error) and where it was looked
//     for (the absolute path). The program works on as usual.
//   - Only regular files are read. The file is opened without blocking (a
//     FIFO never stalls the reading) and the opened file is checked with
//     fstat before anything is read, so a FIFO, a device or a symlink to one
//     (say to /dev/zero) is refused. A symlink to a regular file is followed.
//   - A file larger than MaxRulesFileBytes is refused with that reason. At
//     most MaxRulesFileBytes + 1 bytes are ever read, so a file that grows
//     while it is read is refused as well.
//   - The name is matched exactly, upper and lower case as written.
//
// Reading takes time and memory linear in the size of the file: the bytes are
// cut into lines and each line is decoded once, straight into its section's
// text, which is sized ahead by a quick pass over the line ends.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace rules {

inline constexpr std::string_view RulesFileName = "Vorbix12-HLP.TXT";
inline constexpr int SectionCapacity = 10;
inline constexpr std::size_t MaxRulesFileBytes = std::size_t{8} * 1024 * 1024;

struct SectionTable {
    // Number of sections, 1 to SectionCapacity after a reading (1 before any).
    std::int16_t SectionCount = 1;
    // 1-based: entries 1 to SectionCount are used, entry 0 never is.
    std::array<std::u16string, SectionCapacity + 1> SectionTitle;
    std::array<std::u16string, SectionCapacity + 1> SectionText;
};

// Fills the table from the bytes of a rules file (no size limit here).
void readRules(std::string_view bytes, SectionTable& table);

// Reads the rules file into the table: RulesFileName in the current working
// directory, unless another path is given. A file that cannot be read gives
// the one explanatory section described above. Never throws for a file
// problem.
void ReadRulesFile(SectionTable& table, const std::filesystem::path& path = RulesFileName);

} // namespace rules
