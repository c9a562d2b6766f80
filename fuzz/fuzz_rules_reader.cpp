// SPDX-License-Identifier: MIT
// Fuzzes the rules reader and its decoders (code page 932, UTF-8, UTF-16).
//
// Besides "no crash, no leak, no undefined behaviour" it checks:
//   - code page 932 decoding gives at most one code unit per byte and at
//     least one per two; appending decodes the same as decoding afresh;
//   - UTF-8 decoding gives at most one code unit per byte; text without a
//     broken sequence (utf8Evidence) comes back byte for byte when encoded
//     again;
//   - UTF-16 decoding keeps every code unit but broken surrogates, in both
//     byte orders;
//   - a path shown for a message holds no bidirectional formatting
//     character, no control character, no line or paragraph break and no
//     invisible character;
//   - after a reading, SectionCount is 1 to 10, every used title is a prefix
//     of its text and begins with the space that replaced the "#" (or both are
//     empty when the file has no heading), and no unused entry holds anything
//     left from the reading before;
//   - the table equals the one built by a plain, obviously-right reading: the
//     whole file decoded first (in the encoding that detectEncoding finds),
//     then cut into lines on the characters.

#include "rules_reader/Cp932.h"
#include "rules_reader/RulesReader.h"
#include "rules_reader/Unicode.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void checkUtf16(std::string_view bytes, rules::ByteOrder order)
{
    const std::u16string chars = rules::decodeUtf16(bytes, order);
    require(chars.size() == (bytes.size() + 1) / 2, "one code unit per two bytes");
    for (std::size_t i = 0; i < bytes.size() / 2; ++i) {
        const auto hi = static_cast<unsigned char>(bytes[2 * i + (order == rules::ByteOrder::BigEndian ? 0 : 1)]);
        const auto lo = static_cast<unsigned char>(bytes[2 * i + (order == rules::ByteOrder::BigEndian ? 1 : 0)]);
        const auto unit = static_cast<char16_t>((hi << 8) | lo);
        const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        require(chars[i] == unit || (surrogate && chars[i] == u'\uFFFD'), "UTF-16 keeps its code units");
    }
}

// The reading as the file format describes it, step by step.
rules::SectionTable referenceReading(const std::u16string& chars)
{
    rules::SectionTable table;
    int count = 1;
    bool inSections = false;
    std::size_t i = 0;
    while (i < chars.size()) {
        std::u16string line;
        while (i < chars.size() && chars[i] != u'\r' && chars[i] != u'\n')
            line += chars[i++];
        if (i < chars.size()) {
            const bool cr = chars[i] == u'\r';
            ++i;
            if (cr && i < chars.size() && chars[i] == u'\n')
                ++i;
        }
        const bool heading = !line.empty() && line[0] == u'#';
        if (!inSections) {
            if (heading) {
                line[0] = u' ';
                table.SectionTitle[1] = table.SectionText[1] = line;
                inSections = true;
            }
        } else if (heading && count < rules::SectionCapacity) {
            ++count;
            line[0] = u' ';
            table.SectionTitle[static_cast<std::size_t>(count)] = line;
            table.SectionText[static_cast<std::size_t>(count)] = line;
        } else {
            table.SectionText[static_cast<std::size_t>(count)] += u"\r\n" + line;
        }
    }
    table.SectionCount = static_cast<std::int16_t>(count);
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::u16string chars = rules::decodeCp932(bytes);
    require(chars.size() <= size, "at most one code unit per byte");
    require(chars.size() * 2 >= size, "at least one code unit per two bytes");
    std::u16string appended = u"x";
    rules::appendCp932(bytes, appended);
    require(appended.size() == chars.size() + 1 && appended.compare(1, std::u16string::npos, chars) == 0,
            "appending decodes the same");

    const std::u16string utf8 = rules::decodeUtf8(bytes);
    require(utf8.size() <= size, "UTF-8: at most one code unit per byte");
    if (rules::utf8Evidence(bytes).broken == 0)
        require(rules::encodeUtf8(utf8) == bytes, "well-formed UTF-8 comes back byte for byte");
    checkUtf16(bytes, rules::ByteOrder::LittleEndian);
    checkUtf16(bytes, rules::ByteOrder::BigEndian);
    std::u16string path;
    rules::appendShownPath(bytes, path);
    for (std::size_t i = 0; i < path.size(); ++i) {
        char32_t c = path[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < path.size() && path[i + 1] >= 0xDC00 && path[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (path[++i] - 0xDC00);
        require(!rules::isBidiControl(c), "no bidi control in a shown path");
        require(c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0x2028 && !rules::isParagraphBreak(c),
                "no control character or line break in a shown path");
        require(!rules::isInvisible(c), "no invisible character in a shown path");
    }

    rules::SectionTable table;
    rules::readRules("#1\r\n#2\r\n#3\r\n#4\r\n#5\r\n#6\r\n#7\r\n#8\r\n#9\r\n#10\r\nleft over", table);
    rules::readRules(bytes, table);

    require(table.SectionCount >= 1 && table.SectionCount <= rules::SectionCapacity, "SectionCount 1 to 10");
    require(table.SectionTitle[0].empty() && table.SectionText[0].empty(), "entry 0 unused");
    for (std::size_t k = 1; k <= rules::SectionCapacity; ++k) {
        const auto& title = table.SectionTitle[k];
        const auto& text = table.SectionText[k];
        if (k <= static_cast<std::size_t>(table.SectionCount)) {
            require(text.compare(0, title.size(), title) == 0, "title is a prefix of its text");
            require(title.empty() ? text.empty() && table.SectionCount == 1 : title[0] == u' ',
                    "a title begins with a space");
        } else {
            require(title.empty() && text.empty(), "unused entries are empty");
        }
    }

    const rules::SectionTable expected = referenceReading(rules::decodeRulesText(bytes));
    require(table.SectionCount == expected.SectionCount, "count as the plain reading");
    require(table.SectionTitle == expected.SectionTitle, "titles as the plain reading");
    require(table.SectionText == expected.SectionText, "texts as the plain reading");
    return 0;
}
