// SPDX-License-Identifier: MIT
#include "rules_window/DisplayText.h"

#include "rules_reader/Unicode.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

// How section texts and titles are shown. A tab stays a tab; the other C0
// controls and DEL show as their Control Pictures symbols (Symbola draws
// them), and C1 controls and what the text box would take for a paragraph end
// (rules::isParagraphBreak) as U+FFFD, so that none is lost unseen or upsets
// the layout. Each stays one character.
//
// Every line closes the bidirectional embeddings, overrides and isolates it
// leaves open (and only those), so that a right-to-left override cannot
// turn the lines after it.
//
// Lines are joined by CR LF, as text boxes break them; how a toolkit's text
// box stores and lays out a long text is its backend's business.

// The list shows a few dozen characters of a title at most; longer titles are
// cut there, with "…" at the end, so that drawing the list stays cheap.
constexpr std::ptrdiff_t TitleChars = 256;

constexpr char16_t kPdf = u'\u202C';
constexpr char16_t kPdi = u'\u2069';

// The bidirectional embeddings, overrides and isolates that a line leaves
// open, matched as the bidirectional algorithm matches them: a PDI closes the
// innermost open isolate and every embedding opened inside it, a PDF the
// innermost embedding unless an isolate was opened after it; one that finds
// nothing to close closes nothing.
struct Openers {
    std::ptrdiff_t outer = 0; // embeddings and overrides outside every isolate
    std::vector<std::ptrdiff_t> isolates; // for each open isolate, innermost last: those inside it

    void reset()
    {
        outer = 0;
        isolates.clear();
    }
    std::ptrdiff_t& innermost() { return isolates.empty() ? outer : isolates.back(); }
};

// Writes chars as shown to dst, matching what they open and close; gives the
// new end.
char16_t* writeShown(char16_t* dst, std::u16string_view chars, Openers& open)
{
    for (char16_t c : chars) {
        if (c < 0x20) {
            if (c != u'\t')
                c = static_cast<char16_t>(0x2400 + c);
        } else if (c >= 0x7F) {
            if (c <= 0x9F) {
                c = c == 0x7F ? u'\u2421' : u'\uFFFD';
            } else if (rules::isParagraphBreak(c)) {
                c = u'\uFFFD';
            } else if (c == 0x202A || c == 0x202B || c == 0x202D || c == 0x202E) {
                ++open.innermost();
            } else if (c == kPdf) {
                if (std::ptrdiff_t& inside = open.innermost(); inside > 0)
                    --inside;
            } else if (c >= 0x2066 && c <= 0x2068) {
                open.isolates.push_back(0);
            } else if (c == kPdi) {
                if (!open.isolates.empty())
                    open.isolates.pop_back();
            }
        }
        *dst++ = c;
    }
    return dst;
}

// Closes what is left open: each isolate with a PDI, which closes the
// embeddings inside it too, then each embedding outside them with a PDF.
char16_t* closeOpeners(char16_t* dst, const Openers& open)
{
    dst = std::fill_n(dst, static_cast<std::ptrdiff_t>(open.isolates.size()), kPdi);
    return std::fill_n(dst, open.outer, kPdf);
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

}  // namespace

namespace thelp {

std::string displayText(std::u16string_view text)
{
    // Room: a character for each one of the text (a CR LF stays two, a lone
    // CR becomes two), and at most one closer for each character that opens
    // something.
    const auto n = static_cast<std::ptrdiff_t>(text.size());
    std::u16string out;
    rules::resizeForWriting(out, static_cast<std::size_t>(2 * n + 1));
    char16_t* const begin = out.data();
    char16_t* dst = begin;
    Openers open; // one for every line, emptied at each

    std::size_t pos = 0;
    for (;;) {
        std::size_t end = text.find(u'\r', pos);
        if (end == std::u16string_view::npos)
            end = text.size();
        open.reset();
        dst = closeOpeners(writeShown(dst, text.substr(pos, end - pos), open), open);
        if (end == text.size())
            break;
        *dst++ = u'\r';
        *dst++ = u'\n';
        pos = end + (end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
    out.resize(static_cast<std::size_t>(dst - begin));
    return rules::encodeUtf8(out);
}

std::string displayTitle(std::u16string_view title)
{
    constexpr auto limit = static_cast<std::size_t>(TitleChars);
    std::size_t keep = title.size();
    if (keep > limit) {
        keep = limit - 1;
        if (isHighSurrogate(title[keep - 1]))
            --keep;
    }
    std::u16string out(keep + 1, u'\0');
    Openers open;
    char16_t* end = writeShown(out.data(), title.substr(0, keep), open);
    if (keep < title.size())
        *end++ = u'\u2026';
    out.resize(static_cast<std::size_t>(end - out.data()));
    return rules::encodeUtf8(out);
}

}  // namespace thelp
