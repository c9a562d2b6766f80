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
//   - Encoding: a file that begins with a byte-order mark is read in the
//     encoding it names: EF BB BF UTF-8, FF FE UTF-16 little-endian, FE FF
//     UTF-16 big-endian; the mark is not part of the first line. No text in
//     code page 932 begins with these bytes (EF BB is no character there,
//     FF, FE are unassigned single bytes), so no such file changes meaning.
//     A file without a mark that is overwhelmingly well-formed UTF-8 is
//     read as UTF-8, its broken sequences as U+FFFD, as a file with the mark
//     is (rules::readsAsUtf8 in rules_reader/Unicode.h: a character of three
//     bytes at least, and at most one broken sequence in sixteen such
//     characters). Japanese text in code page 932 is two-byte characters,
//     most with a lead byte of 0x81-0x9F (kana are 0x82 and 0x83 pairs),
//     which in UTF-8 may only continue a sequence that a lead byte of
//     0xC2-0xF4 began with exactly the right number of such bytes; real code
//     page 932 text breaks that several times for each sequence it happens
//     to complete, so it stays on the code page 932 path, and a file saved
//     as UTF-8 by a current editor loses nothing, a stray byte in it only
//     that byte. Every other file is code page 932.
//   - Emptying: every reading first empties the whole table, so a file
//     without any heading line gives one section with an empty title and
//     an empty text, whatever an earlier reading found.
//   - Line ends: CR LF, a lone CR and a lone LF each end one line (so a file
//     edited with a Unix editor still works). A line end at the very end of
//     the file adds no empty line.
//   - Bytes that are no character become U+FFFD (see rules_reader/Cp932.h
//     and rules_reader/Unicode.h); NUL is an ordinary character.
//   - An eleventh and any further heading line opens no section: it and
//     everything after it are carried, line by line and as they stand ("#"
//     included), into the text of section 10, so nothing is lost.
//   - A file that cannot be read is shown, not hidden: the table then holds
//     exactly one section whose title and text say, in Japanese, that the
//     rules file could not be read, why (missing, a folder, not a regular
//     file, no permission, too large, a read error) and where it was looked
//     for (the absolute path, or both paths when it is in neither place).
//     In a path, bidirectional formatting characters are shown as "<U+202E>"
//     escapes, so that no folder name can turn the message around. The
//     program works on as usual.
//   - Only regular files are read, and nothing that is not one is opened for
//     reading: the path is opened with O_PATH, which opens neither a FIFO
//     (whose waiting writer would otherwise get a reader and then a broken
//     pipe) nor a device, fstat looks at what it found, and only a regular
//     file is opened for reading, through /proc/self/fd, so that nothing
//     swapped in under the name in between can be read instead. A symlink
//     to a regular file is followed; one to a FIFO or a device (say to
//     /dev/zero) is refused untouched. Without /proc the file is refused
//     as one that could not be opened.
//   - A file larger than MaxRulesFileBytes is refused with that reason. At
//     most MaxRulesFileBytes + 1 bytes are ever read, so a file that grows
//     while it is read is refused as well.
//   - The name is matched exactly, upper and lower case as written.
//   - Where: the working directory first, always. If anything of that name
//     is there, it is read or refused with its reason, and nothing else is
//     read. Only when the working directory has no entry of that name at all
//     is the program's own copy read, from its data folder (see
//     dataFolderOf).
//
// Reading takes time and memory linear in the size of the file, and about
// the same per byte whatever the lines are like: the headings are found by
// their "#", and the body of each section is decoded in one go, its line
// ends made CR LF on the way.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <sys/stat.h>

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

enum class Encoding { Cp932, Utf8, Utf16LittleEndian, Utf16BigEndian };

struct DetectedEncoding {
    Encoding encoding;
    std::size_t markBytes; // the byte-order mark in front, 0 when none
};

// The encoding of a rules file's bytes, as described above.
DetectedEncoding detectEncoding(std::string_view bytes);

// The whole text of a rules file's bytes, in the encoding detectEncoding
// finds, without the byte-order mark.
std::u16string decodeRulesText(std::string_view bytes);

// Fills the table from the bytes of a rules file (no size limit here).
void readRules(std::string_view bytes, SectionTable& table);

// Reads path, provided it is still the regular file that seen (from an
// earlier stat of path) describes; anything else in its place is refused.
void readStatedFile(const std::filesystem::path& path, const struct stat& seen, SectionTable& table);

// The program's data folder, from the folder that holds its executable:
// ../share/vorbix beside it. This holds in the build tree (bin/ and
// share/vorbix/) and in every installation prefix, under any DESTDIR.
std::filesystem::path dataFolderOf(const std::filesystem::path& programFolder);

// Reads the rules file into the table: RulesFileName in the current working
// directory, unless another path is given, or, only when there is no entry
// at all at that path, the copy of that name in dataFolder (none when
// empty). A file that cannot be read gives the one explanatory section
// described above. Never throws for a file problem.
void ReadRulesFile(SectionTable& table, const std::filesystem::path& path = RulesFileName,
                   const std::filesystem::path& dataFolder = {});

} // namespace rules
