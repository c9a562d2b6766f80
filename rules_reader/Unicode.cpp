// SPDX-License-Identifier: MIT
#include "rules_reader/Unicode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace rules {

// The first lone CR or LF calls this once per decode. For "a", LF, "b", out has 3 units when the
// LF is met, used is 1 and rest is 1, so out becomes 5; the text ends up taking 4 and the caller
// trims the rest. The new size can be below the old one when multi-byte characters came before,
// but what is already written lies below used and is kept.
bool makeRoomForLoneEnds(std::u16string& out, char16_t*& dst, std::size_t rest)
{
    // Taken before the resize, which may move the buffer and leave dst dangling.
    const auto used = static_cast<std::size_t>(dst - out.data());
    out.resize(used + 2 + 2 * rest);
    dst = out.data() + used;
    return true;
}

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// decodeSequence for what it does not decode at once.
bool decodeAnySequence(const unsigned char*& p, const unsigned char* end, char32_t& c)
{
    const unsigned lead = *p++;
    int more = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        c = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // no overlong form
        else if (lead == 0xED)
            high = 0x9F; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        c = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90; // no overlong form
        else if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return false;
    }
    for (; more > 0; --more) {
        if (p == end || *p < low || *p > high)
            return false;
        c = (c << 6) | (*p++ & 0x3Fu);
        low = 0x80;
        high = 0xBF;
    }
    return true;
}

// Decodes the sequence at p, which begins with a byte of 0x80 or above.
// Gives true and the character, or false when the sequence is broken; p then
// stands behind the maximal part that could have begun a character (at least
// one byte), so that the next byte is decoded afresh. A character of three
// bytes whose lead byte bounds the second byte no further (all but 0xE0 and
// 0xED: nearly every Japanese character) is decoded at once.
inline bool decodeSequence(const unsigned char*& p, const unsigned char* end, char32_t& c)
{
    if (end - p >= 3) {
        const unsigned lead = p[0];
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && (p[1] & 0xC0u) == 0x80 && (p[2] & 0xC0u) == 0x80) {
            c = ((lead & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            p += 3;
            return true;
        }
    }
    return decodeAnySequence(p, end, c);
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Lines: every line end (CR LF, a lone CR, a lone LF) becomes CR LF.
template <bool Lines>
void decodeUtf8Into(std::string_view bytes, std::u16string& out)
{
    // Decoding starts behind what out already holds, so earlier text stays in place.
    const std::size_t start = out.size();
    out.resize(start + bytes.size()); // at most one code unit per byte
    char16_t* dst = out.data() + start;

    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    // Once set it stays set, because the room made covers the worst case for all the input left.
    bool roomForLoneEnds = false;
    while (p != end) {
        if (*p < 0x80) {
            const unsigned byte = *p++;
            if (Lines && (byte == '\r' || byte == '\n')) {
                // CR LF is two bytes in and two units out, so it needs no extra room. A CR as the
                // very last byte counts as a lone one.
                if (byte == '\r' && p != end && *p == '\n')
                    ++p;
                else if (!roomForLoneEnds)
                    roomForLoneEnds = makeRoomForLoneEnds(out, dst, static_cast<std::size_t>(end - p));
                *dst++ = u'\r';
                *dst++ = u'\n';
                continue;
            }
            *dst++ = static_cast<char16_t>(byte);
            continue;
        }
        char32_t c = 0;
        if (!decodeSequence(p, end, c)) {
            *dst++ = kReplacement;
        } else if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00. Four bytes give two
            // units here, still within the size reserved.
            c -= 0x10000;
            *dst++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *dst++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            *dst++ = static_cast<char16_t>(c);
        }
    }
    // Cuts off the units that were reserved but not written.
    out.resize(static_cast<std::size_t>(dst - out.data()));
}

} // namespace

void appendUtf8(std::string_view bytes, std::u16string& out)
{
    decodeUtf8Into<false>(bytes, out);
}

void appendUtf8Lines(std::string_view bytes, std::u16string& out)
{
    decodeUtf8Into<true>(bytes, out);
}

// Works as decodeUtf8Into does, but copies code units unchanged, surrogates included. chars must
// not view out's own buffer, since the resize may move it.
void appendLines(std::u16string_view chars, std::u16string& out)
{
    const std::size_t start = out.size();
    out.resize(start + chars.size());
    char16_t* dst = out.data() + start;
    const char16_t* p = chars.data();
    const char16_t* const end = p + chars.size();
    bool roomForLoneEnds = false;
    while (p != end) {
        const char16_t c = *p++;
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && p != end && *p == u'\n')
                ++p;
            else if (!roomForLoneEnds)
                roomForLoneEnds = makeRoomForLoneEnds(out, dst, static_cast<std::size_t>(end - p));
            *dst++ = u'\r';
            *dst++ = u'\n';
            continue;
        }
        *dst++ = c;
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
}

std::u16string decodeUtf8(std::string_view bytes)
{
    std::u16string out;
    appendUtf8(bytes, out);
    return out;
}

namespace {

// What a character of two bytes (U+0080-U+07FF) is in the evidence. The
// letters are those that text in these scripts is written with; what else
// the range holds (C1 controls, IPA and the modifier letters, Latin
// Extended-B but for Romanian, historic and rare letters, Syriac, Thaana,
// N'Ko) is not counted, for half-width katakana pairs into it far more often
// than text uses it.
enum class TwoByte : unsigned {
    Other = 0,
    Sign = 1u << 0, // U+00A0-U+00BF, ×, ÷: with any script
    Combining = 1u << 1, // U+0300-U+036F: behind a letter only
    Latin = 1u << 2,
    Greek = 1u << 3,
    Cyrillic = 1u << 4,
    Armenian = 1u << 5,
    Hebrew = 1u << 6,
    Arabic = 1u << 7,
};

TwoByte twoByteClass(char32_t c)
{
    if ((c >= 0xA0 && c <= 0xBF) || c == 0xD7 || c == 0xF7)
        return TwoByte::Sign;
    if ((c >= 0xC0 && c <= 0x17F) || (c >= 0x218 && c <= 0x21B))
        return TwoByte::Latin;
    if (c >= 0x300 && c <= 0x36F)
        return TwoByte::Combining;
    if (c >= 0x386 && c <= 0x3CE)
        return TwoByte::Greek;
    if (c >= 0x400 && c <= 0x4FF)
        return TwoByte::Cyrillic;
    if (c >= 0x531 && c <= 0x587)
        return TwoByte::Armenian;
    if ((c >= 0x5B0 && c <= 0x5C7) || (c >= 0x5D0 && c <= 0x5EA) || c == 0x5F3 || c == 0x5F4)
        return TwoByte::Hebrew;
    // Arabic, with the letters and digits of Persian and Urdu.
    if (c == 0x60C || c == 0x61B || c == 0x61F || (c >= 0x621 && c <= 0x652) || (c >= 0x660 && c <= 0x669) ||
        (c >= 0x6F0 && c <= 0x6F9))
        return TwoByte::Arabic;
    switch (c) {
    case 0x679: case 0x67E: case 0x686: case 0x688: case 0x691: case 0x698:
    case 0x6A9: case 0x6AF: case 0x6BA: case 0x6BE: case 0x6C1: case 0x6CC: case 0x6D2:
        return TwoByte::Arabic;
    default:
        return TwoByte::Other;
    }
}

bool isAsciiLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Counts the evidence in bytes, and stops early once done(evidence, the
// bytes still to come) says the rest cannot change the answer.
template <class Done>
Utf8Evidence gatherUtf8Evidence(std::string_view bytes, Done done)
{
    Utf8Evidence evidence;
    unsigned scripts = 0;
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* p = begin;
    const auto* const end = p + bytes.size();
    const unsigned char* letterEnd = nullptr; // right behind the last letter
    while (p != end) {
        // Runs of ASCII, eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080u) != 0)
                break;
            p += 8;
        }
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const auto* const start = p;
        char32_t c = 0;
        if (!decodeSequence(p, end, c)) {
            ++evidence.broken;
            if (done(evidence, static_cast<std::size_t>(end - p)))
                break;
        } else if (p - start >= 3) {
            evidence.continuationBytes += static_cast<std::size_t>(p - start) - 1;
        } else if (evidence.coherent) {
            const TwoByte kind = twoByteClass(c);
            if (kind == TwoByte::Other) {
                evidence.coherent = false;
            } else if (kind == TwoByte::Combining) {
                if (start != letterEnd && (start == begin || !isAsciiLetter(start[-1])))
                    evidence.coherent = false;
            } else {
                if (kind != TwoByte::Sign) {
                    scripts |= static_cast<unsigned>(kind);
                    evidence.coherent = (scripts & (scripts - 1)) == 0; // one script
                    letterEnd = p;
                }
                ++evidence.twoByteChars;
            }
        }
    }
    return evidence;
}

} // namespace

Utf8Evidence utf8Evidence(std::string_view bytes)
{
    return gatherUtf8Evidence(bytes, [](const Utf8Evidence&, std::size_t) { return false; });
}

bool readsAsUtf8(std::string_view bytes)
{
    // Each byte still to come adds one to the weight at most, so once the
    // broken sequences outweigh all that could follow, the text is not
    // UTF-8: code page 932 text is decided within its first few lines.
    const auto hopeless = [](const Utf8Evidence& e, std::size_t rest) {
        return e.broken * Utf8EvidencePerBroken > e.weight() + rest;
    };
    const Utf8Evidence evidence = gatherUtf8Evidence(bytes, hopeless);
    const std::size_t weight = evidence.weight();
    return weight >= Utf8MinimumEvidence && evidence.broken * Utf8EvidencePerBroken <= weight;
}

std::u16string decodeUtf16(std::string_view bytes, ByteOrder order)
{
    const std::size_t units = bytes.size() / 2;
    // An odd last byte gets a slot of its own, filled at the end.
    std::u16string out(units + bytes.size() % 2, u'\0');
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // The shift of each pair's first byte: big-endian 30 42 and little-endian 42 30 both give
    // 0x3042.
    const unsigned first = order == ByteOrder::BigEndian ? 8 : 0;
    const unsigned second = 8 - first;
    for (std::size_t i = 0; i < units; ++i, p += 2)
        out[i] = static_cast<char16_t>((unsigned{p[0]} << first) | (unsigned{p[1]} << second));
    // A second pass, since judging a high surrogate needs the unit after it already assembled. Of
    // two high surrogates and a low one, the first is replaced and the other two stay as a pair.
    for (std::size_t i = 0; i < units; ++i) {
        if (isHighSurrogate(out[i]) && i + 1 < units && isLowSurrogate(out[i + 1]))
            ++i;
        else if (isHighSurrogate(out[i]) || isLowSurrogate(out[i]))
            out[i] = kReplacement;
    }
    if (bytes.size() % 2 != 0)
        out.back() = kReplacement;
    return out;
}

bool isBidiControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           c == 0x061C;
}

bool isRightToLeft(char32_t c)
{
    // The presentation forms without the noncharacters U+FDD0-U+FDEF and
    // without U+FEFF, which belong to no script.
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFE) || (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

bool isInvisible(char32_t c)
{
    if (c < 0x2000) {
        return c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160 || c == 0x17B4 ||
               c == 0x17B5 || (c >= 0x180B && c <= 0x180F);
    }
    if (c < 0x10000) {
        return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
               c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
               (c >= 0xFFF0 && c <= 0xFFFB);
    }
    return (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

namespace {

bool isShownEscaped(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || isParagraphBreak(c) || isBidiControl(c) ||
           isInvisible(c);
}

// The character at chars[i], a surrogate pair taken together; moves i to
// its last code unit.
char32_t characterAt(std::u16string_view chars, std::size_t& i)
{
    char32_t c = chars[i];
    if (isHighSurrogate(chars[i]) && i + 1 < chars.size() && isLowSurrogate(chars[i + 1]))
        c = 0x10000 + ((c - 0xD800) << 10) + (chars[++i] - 0xDC00);
    return c;
}

void appendEscaped(std::u16string_view chars, std::u16string& out)
{
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const std::size_t from = i;
        const char32_t c = characterAt(chars, i);
        if (!isShownEscaped(c)) {
            out += chars.substr(from, i + 1 - from);
            continue;
        }
        out += u"<U+"; // four hex digits, five or six beyond U+FFFF
        for (int shift = c > 0xFFFFF ? 20 : c > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4)
            out.push_back(kHex[(c >> shift) & 0xF]);
        out.push_back(u'>');
    }
}

// Whether the UTF-16 text holds a character of a right-to-left script.
bool holdsRightToLeft(std::u16string_view chars)
{
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (isRightToLeft(characterAt(chars, i)))
            return true;
    }
    return false;
}

} // namespace

void appendShownPath(std::string_view bytes, std::u16string& out)
{
    appendEscaped(decodeUtf8(bytes), out);
}

// Where a path's names end: at "/", and on Windows at "\\" too.
#ifdef _WIN32
constexpr std::u16string_view kSeparators = u"/\\";
#else
constexpr std::u16string_view kSeparators = u"/";
#endif

void appendShownPlace(std::string_view bytes, std::u16string& out)
{
    std::u16string shown;
    appendShownPath(bytes, shown);
    const std::u16string_view path(shown);
    out.push_back(u'\u2066'); // LRI
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = std::min(path.find_first_of(kSeparators, from), path.size());
        const std::u16string_view name = path.substr(from, slash - from);
        const bool isolate = holdsRightToLeft(name);
        if (isolate)
            out.push_back(u'\u2068'); // FSI
        out += name;
        if (isolate)
            out.push_back(u'\u2069'); // PDI
        if (slash == path.size())
            break;
        out.push_back(path[slash]);
        from = slash + 1;
    }
    out.push_back(u'\u2069'); // PDI
}

std::string encodeUtf8(std::u16string_view chars)
{
    // Written through a pointer into room made once for the exact length,
    // counted first: appending byte by byte costs several times as much on
    // a text of megabytes, and room for the longest encoding (three bytes a
    // UTF-16 unit) would be written three times over for ASCII.
    const std::size_t n = chars.size();
    std::size_t length = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = chars[i];
        if (c < 0x80) {
            length += 1;
        } else if (c < 0x800) {
            length += 2;
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            length += 4;
            ++i;
        } else {
            length += 3;
        }
    }
    std::string out;
    resizeForWriting(out, length);
    char* dst = out.data();
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = chars[i];
        if (c < 0x80) {
            *dst++ = static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x800) {
            *dst++ = static_cast<char>(0xC0 | (c >> 6));
            *dst++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *dst++ = static_cast<char>(0xE0 | (c >> 12));
            *dst++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *dst++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *dst++ = static_cast<char>(0xF0 | (c >> 18));
            *dst++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *dst++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *dst++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}

} // namespace rules
