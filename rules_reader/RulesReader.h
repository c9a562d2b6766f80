// SPDX-License-Identifier: MIT
#pragma once
// The rules file "Vorbix12-HLP.TXT" and its table of at most ten sections.
//
// A line that starts with "#" heads a section: its title is that line with
// the "#" made a space, and its text is the title followed by each body line
// after a CR LF. Lines before the first heading are dropped, and headings
// past the tenth go into the text of section 10 as they stand. Every reading
// empties the table first, so a file without headings gives one empty
// section.
//
// A byte-order mark (UTF-8, UTF-16 LE or BE) names the encoding. Without
// one, text that reads as UTF-8 (rules::readsAsUtf8) is UTF-8 and anything
// else code page 932, whose Japanese text breaks UTF-8 almost at once. CR LF,
// CR and LF each end a line; bytes that are no character become U+FFFD.
//
// The file is looked for in the working directory and, only when there is
// nothing of that name there, in the program's data folder (dataFolderOf).
// Only a regular file of at most MaxRulesFileBytes is read. Each platform
// reads it in a file of its own, over RulesFailure.h: RulesReaderLinux.cpp
// opens the name with O_PATH and reads the file through /proc/self/fd, so
// that a FIFO or a device, or anything swapped in under the name, is never
// read; RulesReaderWin32.cpp and RulesReaderWeb.cpp say how they do. A file
// that cannot be read gives one section that says why and where (with the
// path's bidirectional controls and invisible characters shown as escapes),
// and the program carries on.
//
// Reading is linear in the size of the file, whatever its lines are like.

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

// The program's data folder, from the folder that holds its executable:
// ../share/vorbix beside it. This holds in the build tree (bin/ and
// share/vorbix/) and in every installation prefix, under any DESTDIR.
// On Windows the data folder is the program's own folder, where the zip and
// the installer put the rules file.
std::filesystem::path dataFolderOf(const std::filesystem::path& programFolder);

#ifdef _WIN32
// Windows reads the file with the wide API (RulesReaderWin32.cpp): a folder
// or a device is refused unopened, and only a disk file (GetFileType) is
// read, shared so that an editor may keep it open.
// The form of path in which Windows takes it whatever its length (the
// manifest declares the program long-path aware; this holds without that
// too): the full path (GetFullPathNameW: "/" made "\\", "." and ".." gone)
// after "\\?\", or "\\?\UNC\" for a share (\\server\share\...). A path that
// already has such a prefix, or a device's (\\.\), is left as it is.
std::filesystem::path extendedPath(const std::filesystem::path& path);
#endif

// Reads the rules file into the table: RulesFileName in the current working
// directory, unless another path is given, or, only when there is no entry
// at all at that path, the copy of that name in dataFolder (none when
// empty). A file that cannot be read gives the one explanatory section
// described above. Never throws for a file problem.
void ReadRulesFile(SectionTable& table, const std::filesystem::path& path = RulesFileName,
                   const std::filesystem::path& dataFolder = {});

} // namespace rules
