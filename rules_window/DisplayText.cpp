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
};

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Writes chars as shown to dst, matching what they open and close; gives the
// new end. A surrogate without its partner shows as U+FFFD, so the text is
// well-formed UTF-16.
char16_t* writeShown(char16_t* dst, std::u16string_view chars, Openers& open)
{
    const std::size_t n = chars.size();
    for (std::size_t i = 0; i < n; ++i) {
        char16_t c = chars[i];
        if (c < 0x20) {
            if (c != u'\t')
                c = static_cast<char16_t>(0x2400 + c);
        } else if (c >= 0x7F) {
            if (c <= 0x9F) {
                c = c == 0x7F ? u'\u2421' : u'\uFFFD';
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(chars[i + 1])) {
                    *dst++ = c;
                    c = chars[++i];
                } else {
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
        *dst++ = c;
    }
    return dst;
}

// The text as it is written: a part at a time into a small buffer, then
// appended to the string, whose room was reserved and is written once.
class Writer {
public:
    static constexpr std::size_t Part = 4096;

    explicit Writer(std::u16string& out) : out_(out) {}
    ~Writer() { flush(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Where n more code units go (n <= Part); advance() then takes their end.
    char16_t* room(std::size_t n)
    {
        if (static_cast<std::size_t>(buffer_ + 2 * Part - at_) < n)
            flush();
        return at_;
    }
    void advance(char16_t* to) { at_ = to; }
    void put(std::size_t n, char16_t c)
    {
        if (n <= Part) {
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
    char16_t buffer_[2 * Part];
    char16_t* at_ = buffer_;
};

// Writes a line as shown, then closes what it leaves open: each isolate with
// a PDI, which closes the embeddings inside it too, then each embedding
// outside them with a PDF.
void writeLine(Writer& w, std::u16string_view line, Openers& open)
{
    open.reset();
    while (!line.empty()) {
        std::size_t k = std::min(line.size(), Writer::Part);
        if (k < line.size() && isHighSurrogate(line[k - 1]))
            --k;  // the pair stays together
        w.advance(writeShown(w.room(k), line.substr(0, k), open));
        line.remove_prefix(k);
    }
    w.put(open.isolates.size(), kPdi);
    w.put(static_cast<std::size_t>(open.outer), kPdf);
}

}  // namespace

namespace thelp {

std::u16string displayText(std::u16string_view text)
{
    // Room: a character for each one of the text (a CR LF stays two, a lone
    // CR becomes two), and at most one closer for each character that opens
    // something; only what is written is touched.
    std::u16string out;
    rules::reserveForWriting(out, 2 * text.size() + 1);
    {
        Writer w(out);
        Openers open; // one for every line, emptied at each
        std::size_t pos = 0;
        for (;;) {
            std::size_t end = text.find(u'\r', pos);
            if (end == std::u16string_view::npos)
                end = text.size();
            writeLine(w, text.substr(pos, end - pos), open);
            if (end == text.size())
                break;
            char16_t* at = w.room(2);
            *at++ = u'\r';
            *at++ = u'\n';
            w.advance(at);
            pos = end + (end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
        }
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
    char16_t* end = writeShown(out.data(), title.substr(0, keep), open);
    if (keep < title.size())
        *end++ = u'\u2026';
    out.resize(static_cast<std::size_t>(end - out.data()));
    return rules::encodeUtf8(out);
}

}  // namespace thelp
