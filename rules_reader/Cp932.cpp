// SPDX-License-Identifier: MIT
#include "rules_reader/Cp932.h"

#include "rules_reader/Unicode.h"

#include <cstddef>

namespace rules {
namespace {

#include "rules_reader/Cp932.table.inc"

constexpr char16_t kReplacement = u'\uFFFD';

constexpr bool isTrail(unsigned byte)
{
    return byte >= kTrailFirst && byte <= kTrailLast && byte != kTrailGap;
}

// Lines: every line end (CR LF, a lone CR, a lone LF) becomes CR LF.
template <bool Lines>
void decodeInto(std::string_view bytes, std::u16string& out)
{
    const std::size_t start = out.size();
    resizeForWriting(out, start + bytes.size()); // at most one code unit per byte
    char16_t* dst = out.data() + start;

    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    bool roomForLoneEnds = false;
    while (p != end) {
        const unsigned byte = *p;
        if (byte < 0x80) {
            ++p;
            if (Lines && (byte == '\r' || byte == '\n')) {
                if (byte == '\r' && p != end && *p == '\n') {
                    ++p;
                } else if (!roomForLoneEnds) {
                    roomForLoneEnds = makeRoomForLoneEnds(out, dst, static_cast<std::size_t>(end - p));
                }
                *dst++ = u'\r';
                *dst++ = u'\n';
                continue;
            }
            *dst++ = static_cast<char16_t>(byte);
            continue;
        }
        const int row = kLeadIndex[byte];
        if (row < 0) {
            *dst++ = kSingleByte[byte];
            ++p;
            continue;
        }
        if (end - p < 2 || !isTrail(p[1])) {
            *dst++ = kReplacement; // the next byte, if any, is decoded afresh
            ++p;
            continue;
        }
        const char16_t c = kDoubleByte[row][p[1] - kTrailFirst];
        if (c != 0) {
            *dst++ = c;
            p += 2;
        } else {
            // No character: an ASCII byte after the lead byte is kept and
            // decoded afresh; any other byte goes with it.
            *dst++ = kReplacement;
            p += p[1] < 0x80 ? 1 : 2;
        }
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
}

} // namespace

void appendCp932(std::string_view bytes, std::u16string& out)
{
    decodeInto<false>(bytes, out);
}

void appendCp932Lines(std::string_view bytes, std::u16string& out)
{
    decodeInto<true>(bytes, out);
}

std::u16string decodeCp932(std::string_view bytes)
{
    std::u16string out;
    appendCp932(bytes, out);
    return out;
}

} // namespace rules
