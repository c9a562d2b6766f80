// SPDX-License-Identifier: MIT
// What the rules window shows of a section (thelp::displayText), without a
// toolkit, at the edges that no rules file reaches through the decoders:
// surrogates without their partner, a pair or a CR LF where the text is
// written in parts, more closers at a line's end than one part holds, and
// each way a line ends. What files show through the window is in
// rules_window_thelp and rules_window_hostile.
#include "rules_window/DisplayText.h"
#include "tests/support/Check.h"

#include <cstdio>
#include <string>

namespace {

// The length that the display text writes at once (DisplayText.cpp); the
// rows put a pair, a CR LF and many closers across it.
constexpr std::size_t Part = 4096;

std::u16string repeat(std::u16string_view s, std::size_t n)
{
    std::u16string out;
    for (std::size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

const std::u16string lone{u'a', char16_t(0xD800), u'b', char16_t(0xDC00), u'c', char16_t(0xDBFF)};
const std::u16string loneShown = u"a\uFFFDb\uFFFDc\uFFFD";

struct Row {
    const char* what;
    std::u16string section;
    std::u16string shown;
};

const Row rows[] = {
    {"nothing", u"", u""},
    {"CR LF stays", u"a\r\nb", u"a\r\nb"},
    {"a lone CR ends a line", u"a\rb\r", u"a\r\nb\r\n"},
    {"a lone LF is a control", u"a\nb", u"a\u240Ab"},
    {"controls, DEL, C1", u"\t\x01\x1B\x7F\x85z", u"\t\u2401\u241B\u2421\uFFFDz"},
    {"paragraph ends of the text box; U+2028 stays", u"\u2029\uFDD0\uFDD1\u2028", u"\uFFFD\uFFFD\uFFFD\u2028"},
    {"an emoji stays", u"\U0001F363寿司", u"\U0001F363寿司"},
    {"surrogates without their partner", lone, loneShown},
    {"an override closed at CR LF, not on the next line", u"\u202Eabc\r\ndef", u"\u202Eabc\u202C\r\ndef"},
    {"an override closed at a lone CR and at the end", u"\u202Ea\rb\u202D", u"\u202Ea\u202C\r\nb\u202D\u202C"},
    {"an isolate closes the embedding inside it", u"\u2067x\u202Ay\r\nz", u"\u2067x\u202Ay\u2069\r\nz"},
    {"isolates first, then embeddings outside them", u"\u202Bx\u2066y\u2068", u"\u202Bx\u2066y\u2068\u2069\u2069\u202C"},
    {"a closer that finds nothing stays, and closes nothing", u"\u202C\u2069a\u202E\u202C", u"\u202C\u2069a\u202E\u202C"},
    {"a pair across the part's end",
     std::u16string(Part - 1, u'x') + u"\U0001F363y", std::u16string(Part - 1, u'x') + u"\U0001F363y"},
    {"a lone high surrogate at the part's end",
     std::u16string(Part - 1, u'x') + char16_t(0xD83C) + u"y", std::u16string(Part - 1, u'x') + u"\uFFFDy"},
    {"CR LF across the part's end, with something open",
     u"\u202E" + std::u16string(Part - 2, u'x') + u"\r\nz", u"\u202E" + std::u16string(Part - 2, u'x') + u"\u202C\r\nz"},
    {"more closers than a part holds",
     repeat(u"\u202E", 3 * Part) + repeat(u"\u2066", 3 * Part) + u"\r\n",
     repeat(u"\u202E", 3 * Part) + repeat(u"\u2066", 3 * Part) + repeat(u"\u2069", 3 * Part)
         + repeat(u"\u202C", 3 * Part) + u"\r\n"},
    {"many empty lines, lone CRs among them",
     repeat(u"\r\n", 5 * Part) + repeat(u"\r", 5 * Part) + u"end",
     repeat(u"\r\n", 10 * Part) + u"end"},
};

}  // namespace

int main()
{
    for (const Row& r : rows) {
        const std::u16string got = thelp::displayText(r.section);
        if (got != r.shown) {
            std::size_t at = 0;
            while (at < got.size() && at < r.shown.size() && got[at] == r.shown[at])
                ++at;
            std::fprintf(stderr, "%s: differs at %zu of %zu (expected length %zu)\n", r.what, at, got.size(),
                         r.shown.size());
            support::expect(false);
        }
    }

    // A title stays one line: a CR in it is a control; a long one is cut
    // before a pair, with "…".
    support::expect(thelp::displayTitle(u"a\rb") == "a\u240Db");
    support::expect(thelp::displayTitle(std::u16string(254, u'x') + u"\U0001F363yz")
                    == std::string(254, 'x') + "\u2026");
    return support::exitStatus("rules_window_display_text");
}
