// SPDX-License-Identifier: MIT
#pragma once
// UTF-8 and UTF-16 to UTF-16, the test that tells a UTF-8 file from a code
// page 932 one, and the form in which a file name or path is shown.
//
// Decoding never fails: what is no character becomes U+FFFD, so nothing of a
// file is dropped unseen.
//   - UTF-8: each maximal part of a sequence that cannot be completed (a
//     byte that begins none, a sequence cut short, an overlong form, a
//     surrogate or a value above U+10FFFF) gives one U+FFFD, the way a
//     browser's decoder does it. Bytes below 0x80 are always themselves, so a
//     broken sequence never swallows a CR, an LF or a "#".
//   - UTF-16: code units in the given byte order; an odd byte at the end and a
//     surrogate without its partner give one U+FFFD each.
// Neither gives more UTF-16 code units than there are bytes.

#include <string>
#include <string_view>

namespace rules {

void appendUtf8(std::string_view bytes, std::u16string& out);
std::u16string decodeUtf8(std::string_view bytes);

// UTF-16 to UTF-8, for the decoders' output and what is made of it; a
// surrogate without its partner (which they never give) becomes U+FFFD.
std::string encodeUtf8(std::u16string_view chars);

// Append a run of lines, every line end (CR LF, a lone CR, a lone LF) made
// CR LF; out may grow by up to two code units per byte or code unit. CR and
// LF are never part of a longer character, so each line's characters are
// exactly those that appendUtf8 gives, or the code units themselves.
void appendUtf8Lines(std::string_view bytes, std::u16string& out);
void appendLines(std::u16string_view chars, std::u16string& out);

// For the decoders that make line ends CR LF, at the first lone CR or LF: out
// was sized for one code unit per input unit, which keeps CR LF as it is,
// but a lone CR or LF gives two. Makes room for two code units for it and
// for each of the rest input units after it, moves dst along, gives true.
bool makeRoomForLoneEnds(std::u16string& out, char16_t*& dst, std::size_t rest);

// Whether bytes are well-formed UTF-8 holding at least one character outside
// ASCII (so plain ASCII is not called UTF-8: it reads the same either way).
bool isUtf8Text(std::string_view bytes);

enum class ByteOrder { LittleEndian, BigEndian };
std::u16string decodeUtf16(std::string_view bytes, ByteOrder order);

// The explicit bidirectional formatting characters: LRE, RLE, PDF, LRO, RLO
// (U+202A-U+202E), LRI, RLI, FSI, PDI (U+2066-U+2069), LRM, RLM (U+200E,
// U+200F) and ALM (U+061C).
bool isBidiControl(char32_t c);

// Appends a file name or path (its bytes, normally UTF-8) as text to show:
// every bidirectional formatting character becomes the visible escape
// "<U+202E>", so that a name can neither turn itself nor anything after it
// around; bytes that are no UTF-8 become U+FFFD.
void appendShownPath(std::string_view bytes, std::u16string& out);

} // namespace rules
