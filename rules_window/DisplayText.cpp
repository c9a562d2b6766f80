// SPDX-License-Identifier: MIT
#include "rules_window/DisplayText.h"

#include "rules_reader/Unicode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// How section texts and titles are shown. A tab stays a tab; the other C0
// controls and DEL show as their Control Pictures symbols (Symbola draws
// them), and C1 controls and what the text box would take for a paragraph end
// (rules::isParagraphBreak) as U+FFFD, so that none is lost unseen or upsets
// the layout; so does a surrogate without its partner. Each stays one
// character.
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
    bool any() const { return outer != 0 || !isolates.empty(); }
};

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Writes text[i, stop) as shown at dst and moves dst on; gives where it
// stopped. It reads one code unit past stop at most: a surrogate's partner,
// or the LF of a CR LF. Each code unit gives one, but for a lone CR in a
// text of lines, which gives two.
//
// In a text of lines (Lines) a CR ends a line: with CR LF, or alone, it is
// written as CR LF where the line leaves nothing open; where it leaves
// something open, it stops at the CR, for the line to be closed first.
// Elsewhere a CR shows as its symbol, as any other C0 control does.
template <bool Lines>
std::size_t writeShown(char16_t*& dst, std::u16string_view text, std::size_t i, std::size_t stop, Openers& open)
{
    char16_t* d = dst;
    while (i < stop) {
        char16_t c = text[i++];
        if (c < 0x20) {
            if (Lines && c == u'\r') {
                if (open.any()) {
                    --i;
                    break;
                }
                if (i < text.size() && text[i] == u'\n')
                    ++i;
                *d++ = u'\r';
                c = u'\n';
            } else if (c != u'\t') {
                c = static_cast<char16_t>(0x2400 + c);
            }
        } else if (c >= 0x7F) {
            // In the order that puts most text (Latin, kana and kanji) past
            // the fewest tests.
            if (c <= 0x9F) {
                c = c == 0x7F ? u'\u2421' : u'\uFFFD';
            } else if (c < 0x2029) {
                // shown as it is
            } else if (c > 0x2069) {
                if (c >= 0xD800 && c <= 0xDFFF) {
                    if (isHighSurrogate(c) && i < text.size() && isLowSurrogate(text[i])) {
                        *d++ = c;
                        c = text[i++];
                    } else {
                        c = u'\uFFFD';
                    }
                } else if (rules::isParagraphBreak(c)) {
                    c = u'\uFFFD';
                }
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
        *d++ = c;
    }
    dst = d;
    return i;
}

// The text as it is written: a part at a time into a small buffer, then
// appended to the string, whose room was reserved and is written once.
class Writer {
public:
    // The code units of the text that one part is written from: they give
    // at most twice as many, and one more read past them gives two.
    static constexpr std::size_t Part = 4096;
    static constexpr std::size_t Room = 2 * Part + 2;

    explicit Writer(std::u16string& out) : out_(out) {}
    ~Writer() { flush(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Where n more code units go (n <= Room); advance() then takes their end.
    char16_t* room(std::size_t n)
    {
        if (static_cast<std::size_t>(buffer_ + Room - at_) < n)
            flush();
        return at_;
    }
    void advance(char16_t* to) { at_ = to; }
    void put(std::size_t n, char16_t c)
    {
        if (n <= Room) {
            at_ = std::fill_n(room(n), n, c);
            return;
        }
        flush();
        out_.append(n, c);
    }
    void flush()
    {
        out_.append(buffer_, static_cast<std::size_t>(at_ - buffer_));
        at_ = buffer_;
    }

private:
    std::u16string& out_;
    char16_t buffer_[Room];
    char16_t* at_ = buffer_;
};

// Closes what a line leaves open: each isolate with a PDI, which closes the
// embeddings inside it too, then each embedding outside them with a PDF.
void closeLine(Writer& w, Openers& open)
{
    w.put(open.isolates.size(), kPdi);
    w.put(static_cast<std::size_t>(open.outer), kPdf);
    open.reset();
}

// How many of the text's code units may give one more: its CRs and the
// characters that open an embedding, override or isolate (each is at most
// one of them). Without branches, in blocks of 16-bit counts, so that the
// compiler counts several at a time (GCC only at -O3 by itself).
bool mayGiveMore(char16_t c)
{
    return c == u'\r' || static_cast<char16_t>(c - 0x202A) <= 4 || static_cast<char16_t>(c - 0x2066) <= 2;
}

#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("tree-vectorize", "vect-cost-model=cheap")))
#endif
std::size_t roomForMore(std::u16string_view text)
{
    constexpr std::size_t Block = 1024;
    std::size_t more = 0;
    std::size_t i = 0;
    for (; i + Block <= text.size(); i += Block) {
        std::uint16_t block = 0;
        for (std::size_t j = i; j < i + Block; ++j)
            block = static_cast<std::uint16_t>(block + mayGiveMore(text[j]));
        more += block;
    }
    for (; i < text.size(); ++i)
        more += mayGiveMore(text[i]);
    return more;
}

}  // namespace

namespace thelp {

std::u16string displayText(std::u16string_view text)
{
    // Room: a character for each one of the text (a CR LF stays two), and one
    // more for each CR (a lone one becomes two) and for each character that
    // opens something (its closer, at most). Counted first, so that the room
    // is no larger than it needs to be.
    std::u16string out;
    rules::reserveForWriting(out, text.size() + roomForMore(text));
    {
        Writer w(out);
        Openers open; // of the line being written
        const std::size_t n = text.size();
        std::size_t i = 0;
        while (i < n) {
            char16_t* dst = w.room(Writer::Room);
            i = writeShown<true>(dst, text, i, std::min(n, i + Writer::Part), open);
            w.advance(dst);
            if (i < n && text[i] == u'\r' && open.any()) {
                closeLine(w, open);
                i += i + 1 < n && text[i + 1] == u'\n' ? 2 : 1;
                char16_t* at = w.room(2);
                *at++ = u'\r';
                *at++ = u'\n';
                w.advance(at);
            }
        }
        closeLine(w, open);
    }
    return out;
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
    char16_t* end = out.data();
    writeShown<false>(end, title.substr(0, keep), 0, keep, open);
    if (keep < title.size())
        *end++ = u'\u2026';
    out.resize(static_cast<std::size_t>(end - out.data()));
    return rules::encodeUtf8(out);
}

}  // namespace thelp
