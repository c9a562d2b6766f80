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

#include "large_pages/LargePages.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace rules {

void appendUtf8(std::string_view bytes, std::u16string& out);
std::u16string decodeUtf8(std::string_view bytes);

// Reserves room for n code units to be appended to s, the memory for it in
// large pages where it is large; what is never written is never touched.
template <class String>
void reserveForWriting(String& s, std::size_t n)
{
    if (n > s.capacity()) {
        s.reserve(n);
        large_pages::prefer(s.data(), s.capacity() * sizeof(typename String::value_type));
    }
}

// Resizes s to n code units (the new ones zero) to be written, the memory
// for it in large pages where it is large.
template <class String>
void resizeForWriting(String& s, std::size_t n)
{
    reserveForWriting(s, n);
    s.resize(n);
}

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

// What bytes show of being UTF-8, counted as decodeUtf8 reads them:
//   - continuationBytes: the bytes that continue its well-formed sequences of
//     three and four bytes (two for each Japanese character);
//   - twoByteChars: its well-formed sequences of two bytes that are letters
//     of European or Middle-Eastern text (Latin, Greek, Cyrillic, Armenian,
//     Hebrew, Arabic) or signs of Latin-1 (U+00A0-U+00BF, ×, ÷), one for
//     each;
//   - coherent: whether each of its other two-byte sequences is a combining
//     mark right behind a letter, and its letters are of one script. Only then
//     do the two-byte characters count: the single bytes of half-width
//     katakana in code page 932 (0xA1-0xDF) pair up into two-byte sequences
//     too, but into a mixture of scripts and rare letters (ﾗｼﾞｵ gives U+05FC
//     and U+07B5);
//   - broken: its broken sequences, as many as decodeUtf8 gives U+FFFD for.
struct Utf8Evidence {
    std::size_t continuationBytes = 0;
    std::size_t twoByteChars = 0;
    bool coherent = true;
    std::size_t broken = 0;
    // What the text shows in all: the continuation bytes, and the two-byte
    // characters when they are coherent.
    std::size_t weight() const { return continuationBytes + (coherent ? twoByteChars : 0); }
};
Utf8Evidence utf8Evidence(std::string_view bytes);

// Whether bytes without a byte-order mark are to be read as UTF-8: their
// evidence weighs at least Utf8MinimumEvidence (one character of three bytes,
// or two characters of two bytes) and at least Utf8EvidencePerBroken for each
// broken sequence. A UTF-8 text with a stray byte in eight Japanese
// characters, or in sixteen of two bytes, still passes; code page 932 text
// breaks UTF-8 far more often than that, and forms letters of one script
// only by chance in a word or two of half-width katakana alone. The margins
// are in bench/README.md.
inline constexpr std::size_t Utf8MinimumEvidence = 2;
inline constexpr std::size_t Utf8EvidencePerBroken = 16;
bool readsAsUtf8(std::string_view bytes);

enum class ByteOrder { LittleEndian, BigEndian };
std::u16string decodeUtf16(std::string_view bytes, ByteOrder order);

// The characters that a text box's document takes as the end of a paragraph,
// besides CR and LF (which end lines): U+2029 PARAGRAPH SEPARATOR, and the
// noncharacters U+FDD0 and U+FDD1, with which Qt's text document marks where
// a frame begins and ends. Every one of them starts a block of its own there,
// so a text that passed them through would have as many blocks as the file
// has such characters. U+2028 LINE SEPARATOR only breaks a line inside its
// paragraph.
inline bool isParagraphBreak(char32_t c)
{
    return c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// The explicit bidirectional formatting characters: LRE, RLE, PDF, LRO, RLO
// (U+202A-U+202E), LRI, RLI, FSI, PDI (U+2066-U+2069), LRM, RLM (U+200E,
// U+200F) and ALM (U+061C).
bool isBidiControl(char32_t c);

// Whether c belongs to a right-to-left script (Hebrew, Arabic, Syriac,
// Thaana, N'Ko and the others of U+0590-U+08FF, their presentation forms,
// and the right-to-left blocks beyond the Basic Multilingual Plane).
bool isRightToLeft(char32_t c);

// Whether c is drawn as nothing where it stands: the default-ignorable code
// points (the soft hyphen, the zero-width space, joiners and non-joiners,
// U+FEFF, the word joiner and the invisible operators, the fillers of
// Hangul, variation selectors, the bidirectional formatting characters, the
// tag characters U+E0000-U+E007F and the rest of U+E0000-U+E0FFF), and the
// interlinear annotation characters U+FFF9-U+FFFB.
bool isInvisible(char32_t c);

// Appends a file name or path (its bytes, normally UTF-8) as text to show on
// one line: every bidirectional formatting character, every control
// character (C0, DEL, C1: CR, LF, tab, VT, FF, NEL among them), every
// character that breaks a line or a paragraph (U+2028, U+2029, U+FDD0,
// U+FDD1) and every invisible character (isInvisible) becomes a visible
// escape such as "<U+202E>", "<U+000A>" or "<U+E0041>", so that a name can
// neither turn itself or anything after it around, nor begin a line of its
// own, nor look like another name; bytes that are no UTF-8 become U+FFFD.
void appendShownPath(std::string_view bytes, std::u16string& out);

// Appends a path as appendShownPath does, as one left-to-right isolate
// (LRI ... PDI), in which each folder or file name that holds a character of
// a right-to-left script is an isolate of its own direction (FSI ... PDI).
// Names end at "/", and on Windows also at "\\".
// The path then reads left to right in its real order, folder after folder,
// right-to-left names included, and neither it nor the text around it
// moves the other.
void appendShownPlace(std::string_view bytes, std::u16string& out);

} // namespace rules
