// SPDX-License-Identifier: MIT
#include "rules_window/RulesWindow.h"

#include <string_view>

namespace {

// How the section texts and titles are put on screen.
//
// Characters: a tab stays a tab. Every other C0 control character (NUL
// included) and DEL shows as its symbol from the Control Pictures block
// (U+2400 to U+241F, U+2421), and the C1 controls (the code page gives U+0080
// for byte 0x80) as U+FFFD, so that none of them is lost unseen, cuts a text
// short or upsets the layout. Each such character stays one character.
//
// Lines: the text box lays out a whole paragraph of its document at a time
// and holds every paragraph as an object of its own, so neither a paragraph
// nor the number of paragraphs may grow with the file. Consecutive lines are
// therefore grouped into paragraphs of at most ParagraphChars characters,
// joined inside a paragraph by U+2028 LINE SEPARATOR: they look and read back
// exactly as separate lines. A line longer than LongLineChars (which no real
// rules text has) is shown in pieces of at most that length, each on a line
// of its own, cut after a blank near the end of the piece when there is one.
// So a rules file at the size limit opens at once whatever its shape: one
// line of several megabytes, or millions of empty lines.
constexpr qsizetype ParagraphChars = 1024;
constexpr qsizetype LongLineChars = 4096;
// The list shows a few dozen characters of a title at most; longer titles are
// cut there, with "…" at the end, so that drawing the list stays cheap.
constexpr qsizetype TitleChars = 256;

char16_t shown(char16_t c)
{
    if (c < 0x20 && c != u'\t')
        return static_cast<char16_t>(0x2400 + c);
    if (c == 0x7F)
        return u'\u2421';
    if (c >= 0x80 && c <= 0x9F)
        return u'\uFFFD';
    return c;
}

void appendShown(QString& out, std::u16string_view chars)
{
    for (char16_t c : chars)
        out += QChar(shown(c));
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

// The text for Text1 from a section text (lines joined by CR LF).
QString displayText(const std::u16string& text)
{
    QString out;
    out.reserve(static_cast<qsizetype>(text.size() + text.size() / LongLineChars) + 2);
    qsizetype paragraphStart = 0;
    bool first = true;
    auto addLine = [&](std::u16string_view line) {
        if (!first) {
            const qsizetype length = out.size() - paragraphStart;
            if (length + 1 + static_cast<qsizetype>(line.size()) <= ParagraphChars) {
                out += QChar::LineSeparator;
            } else {
                out += QLatin1String("\r\n");
                paragraphStart = out.size();
            }
        }
        first = false;
        appendShown(out, line);
    };

    std::u16string_view rest(text);
    for (;;) {
        const std::size_t end = rest.find(u"\r\n");
        std::u16string_view line = rest.substr(0, end);
        constexpr auto longLine = static_cast<std::size_t>(LongLineChars);
        while (line.size() > longLine) {
            std::size_t cut = longLine;
            const std::size_t blank = line.find_last_of(u" \u3000", longLine - 1);
            if (blank != std::u16string_view::npos && blank + 1 >= longLine - longLine / 8)
                cut = blank + 1;
            else if (isHighSurrogate(line[cut - 1]))
                --cut;
            addLine(line.substr(0, cut));
            line.remove_prefix(cut);
        }
        addLine(line);
        if (end == std::u16string_view::npos)
            break;
        rest.remove_prefix(end + 2);
    }
    return out;
}

// The entry for Combo1 from a section title.
QString displayTitle(const std::u16string& title)
{
    QString out;
    std::u16string_view chars(title);
    constexpr auto limit = static_cast<std::size_t>(TitleChars);
    if (chars.size() <= limit) {
        appendShown(out, chars);
        return out;
    }
    std::size_t keep = limit - 1;
    if (isHighSurrogate(chars[keep - 1]))
        --keep;
    appendShown(out, chars.substr(0, keep));
    out += QChar(u'\u2026');
    return out;
}

}  // namespace

void THELP::Load()
{
    rules::ReadRulesFile(table_);
    setText(Ctl::Text1, displayText(table_.SectionText[1]));
    clearList(Ctl::Combo1);
    for (int k = 1; k <= table_.SectionCount; ++k)
        addItem(Ctl::Combo1, displayTitle(table_.SectionTitle[static_cast<std::size_t>(k)]));

    setPosition(Ctl::Combo1, 0);
}

void THELP::Click(Ctl control, int index)
{
    switch (control) {
    case Ctl::Combo1: {
        const int p = position(Ctl::Combo1);
        if (p >= 0 && p < table_.SectionCount)
            setText(Ctl::Text1, displayText(table_.SectionText[static_cast<std::size_t>(p + 1)]));
        break;
    }
    case Ctl::Size:
        setChecked(Ctl::Size, 9, false);
        setChecked(Ctl::Size, 12, false);
        setChecked(Ctl::Size, 16, false);
        setChecked(Ctl::Size, index, true);
        setFontSize(Ctl::Text1, 0, index);
        break;
    case Ctl::ButtonClose:
    case Ctl::MenuClose:
        close();
        break;
    default:
        break;
    }
}

void THELP::Resize()
{
    const int w = outerWidth();
    const int h = outerHeight();
    setLineX2(Ctl::Line1, w);
    setWidth(Ctl::Text1, 0, w - 500);
    setHeight(Ctl::Text1, 0, h < 2100 ? 100 : h - 1500);
}
