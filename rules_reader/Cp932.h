// SPDX-License-Identifier: MIT
#pragma once
// Code page 932 (Microsoft's Shift_JIS, "Windows-31J") to UTF-16.
//
// The mapping is Python's "cp932" codec, turned into static tables by
// rules_reader/tools/gen_cp932_table.py (output in rules_reader/Cp932.table.inc). So, among
// others: 0x5C is U+005C and 0x7E is U+007E (not yen sign and overline),
// 0x8160 is U+FF5E, 0x815C is U+2015, the NEC row 13 (0x87xx, 0x8740 is
// U+2460), the NEC-selected and IBM extensions (0xEDxx-0xEExx, 0xFAxx-0xFCxx)
// and the half-width katakana 0xA1-0xDF (U+FF61-U+FF9F) are all decoded;
// the user-defined area 0xF040-0xF9FC goes to the private use area
// U+E000-U+E757, and the single bytes 0x80, 0xA0, 0xFD, 0xFE, 0xFF to U+0080,
// U+F8F0, U+F8F1, U+F8F2, U+F8F3, as the codec has them.
//
// Bytes that form no character become U+FFFD, the way a browser's Shift_JIS
// decoder does it:
//   - a lead byte (0x81-0x9F, 0xE0-0xFC) and a byte of the trail range
//     (0x40-0x7E, 0x80-0xFC) that together are no character: one U+FFFD for
//     the pair when the second byte is 0x80 or above; when it is ASCII, one
//     U+FFFD for the lead byte and the ASCII character after it;
//   - a lead byte followed by a byte that cannot be a trail byte (below 0x40,
//     0x7F, 0xFD-0xFF): one U+FFFD for the lead byte alone, and the next byte
//     is decoded afresh. A broken lead byte thus never swallows a CR, an LF
//     or a "#";
//   - a lead byte cut off by the end of the input: one U+FFFD.
// NUL is a character like any other and never ends the text.
//
// Every byte gives at most one UTF-16 code unit (the code page has nothing
// outside the basic multilingual plane), so the output is never longer than
// the input.

#include <string>
#include <string_view>

namespace rules {

// Decodes bytes in one pass into a new string.
std::u16string decodeCp932(std::string_view bytes);

// Decodes bytes in one pass and appends the result to out, which grows at most
// once. The input must be whole: a lead byte at its end is decoded as cut off.
void appendCp932(std::string_view bytes, std::u16string& out);

// The same for a run of lines: every line end (CR LF, a lone CR, a lone LF)
// becomes CR LF, so out may grow by up to two code units per byte. CR and LF
// are never part of a two-byte character, so this decodes the characters of
// each line exactly as appendCp932 does.
void appendCp932Lines(std::string_view bytes, std::u16string& out);

} // namespace rules
