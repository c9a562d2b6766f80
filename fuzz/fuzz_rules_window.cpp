// SPDX-License-Identifier: MIT
// Fuzzes what the rules window shows of a section (thelp::displayText) and of
// its title in the list (thelp::displayTitle), for each input twice: the
// sections that a reading of it as a rules file gives, and its bytes taken
// as UTF-16 code units (little-endian) as they stand, lone surrogates and
// every line end included.
//
// Besides "no crash, no leak, no undefined behaviour" it checks:
//   - the text is well-formed UTF-16 and the title well-formed UTF-8, both
//     without a C0 control but tab (and, in the text, CR LF), DEL, a C1
//     control or a character that a text box takes for a paragraph end
//     (U+2029, U+FDD0, U+FDD1);
//   - the text's lines are joined by CR LF, a line for each line of the
//     section (lines end at CR LF or a lone CR), and the section's own
//     U+2028 stay;
//   - in the text, every line ends with nothing left open of the
//     bidirectional embeddings, overrides and isolates, and no closer finds
//     nothing open that did not in the section's own line;
//   - a title is at most 256 characters and, when it was not cut, exactly
//     as many characters as it had.

#include "rules_reader/RulesReader.h"
#include "rules_reader/Unicode.h"
#include "rules_window/DisplayText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

bool isHigh(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLow(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Characters, a surrogate pair counted once.
std::size_t characters(std::u16string_view text)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i, ++n) {
        if (isHigh(text[i]) && i + 1 < text.size() && isLow(text[i + 1]))
            ++i;
    }
    return n;
}

// The bidirectional stack of one paragraph, as the algorithm keeps it
// (without its depth limit): 'E' for an embedding or override, 'I' for an
// isolate.
struct BidiStack {
    std::vector<char> open;
    std::size_t unmatched = 0; // closers that found nothing to close

    void take(char16_t c)
    {
        if (c == 0x202A || c == 0x202B || c == 0x202D || c == 0x202E) {
            open.push_back('E');
        } else if (c >= 0x2066 && c <= 0x2068) {
            open.push_back('I');
        } else if (c == 0x202C) {
            if (!open.empty() && open.back() == 'E')
                open.pop_back();
            else
                ++unmatched;
        } else if (c == 0x2069) {
            std::size_t i = open.size();
            while (i > 0 && open[i - 1] != 'I')
                --i;
            if (i == 0)
                ++unmatched;
            else
                open.resize(i - 1);
        }
    }
};

// Checks what the window shows of the characters and gives them.
std::u16string checkedShown(std::u16string chars)
{
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char16_t c = chars[i];
        if (c == u'\r' && i + 1 < chars.size() && chars[i + 1] == u'\n') {
            ++i;
            continue;
        }
        if (isHigh(c) || isLow(c)) {
            require(isHigh(c) && i + 1 < chars.size() && isLow(chars[i + 1]), "well-formed UTF-16");
            ++i;
            continue;
        }
        require(c >= 0x20 || c == u'\t', "no C0 control but tab, and CR only in CR LF");
        require(c < 0x7F || c > 0x9F, "no DEL or C1 control");
        require(c != 0x2029 && c != 0xFDD0 && c != 0xFDD1, "no paragraph end of the text box's own");
    }
    return chars;
}

// The same of a text given as UTF-8 (a title).
std::u16string checkedShownUtf8(const std::string& shown)
{
    require(rules::utf8Evidence(shown).broken == 0, "well-formed UTF-8");
    return checkedShown(rules::decodeUtf8(shown));
}

void checkText(std::u16string_view section)
{
    const std::u16string shown = checkedShown(thelp::displayText(section));

    // The section's lines (joined by CR LF; a lone CR ends one too, a lone
    // LF does not), and how its closers match within each line.
    std::size_t lines = 1;
    std::size_t separators = 0; // U+2028 of the section's own
    std::size_t unmatched = 0;
    BidiStack line;
    for (std::size_t i = 0; i <= section.size(); ++i) {
        const bool end = i == section.size() || section[i] == u'\r';
        if (!end) {
            separators += section[i] == u'\u2028';
            line.take(section[i]);
            continue;
        }
        unmatched += line.unmatched;
        line = BidiStack();
        if (i == section.size())
            break;
        if (section[i] == u'\r' && i + 1 < section.size() && section[i + 1] == u'\n')
            ++i;
        ++lines;
    }

    std::size_t shownLines = 0;
    std::size_t shownSeparators = 0;
    std::size_t shownUnmatched = 0;
    BidiStack shownLine;
    for (std::size_t i = 0; i <= shown.size(); ++i) {
        if (i == shown.size() || shown[i] == u'\r') {
            require(shownLine.open.empty(), "every line closes what it opens");
            shownUnmatched += shownLine.unmatched;
            shownLine = BidiStack();
            ++shownLines;
            ++i; // its LF (checkedShown saw it)
            continue;
        }
        shownSeparators += shown[i] == u'\u2028';
        shownLine.take(shown[i]);
    }
    require(shownLines == lines, "a line for each line");
    require(shownSeparators == separators, "the section's own U+2028 stay");
    require(shownUnmatched == unmatched, "no closer that finds nothing open, beyond the section's own");
}

void checkTitle(std::u16string_view title)
{
    const std::u16string shown = checkedShownUtf8(thelp::displayTitle(title));
    for (const char16_t c : shown)
        require(c != u'\u2029' && c != u'\r' && c != u'\n', "a title is one line");
    require(shown.size() <= 256, "a title of 256 code units at most");
    if (title.size() <= 256)
        require(characters(shown) == characters(title), "an uncut title keeps its characters");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    rules::SectionTable table;
    rules::readRules(bytes, table);
    for (int k = 1; k <= table.SectionCount; ++k) {
        checkText(table.SectionText[static_cast<std::size_t>(k)]);
        checkTitle(table.SectionTitle[static_cast<std::size_t>(k)]);
    }

    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    checkText(units);
    checkTitle(units);
    return 0;
}
