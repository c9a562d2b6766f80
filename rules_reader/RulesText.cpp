// SPDX-License-Identifier: MIT
// The rules file's text: its encodings, its section table, and the section
// that explains a file that could not be read. The file itself is read by
// RulesReaderLinux.cpp, RulesReaderWin32.cpp or RulesReaderWeb.cpp.
#include "rules_reader/RulesReader.h"

#include "rules_reader/Cp932.h"
#include "rules_reader/RulesFailure.h"
#include "rules_reader/Unicode.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace rules {
namespace {

constexpr std::u16string_view kLineBreak = u"\r\n";

using detail::Failure;

void emptyTable(SectionTable& table)
{
    table.SectionCount = 1;
    for (auto& title : table.SectionTitle)
        title.clear();
    for (auto& text : table.SectionText)
        text.clear();
}

bool isLineEnd(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// The first position at or after from that holds c, or the end.
std::size_t findChar(std::string_view text, std::size_t from, char c)
{
    if (from >= text.size())
        return text.size();
    const void* hit = std::memchr(text.data() + from, c, text.size() - from);
    return hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : text.size();
}

std::size_t findChar(std::u16string_view text, std::size_t from, char16_t c)
{
    const std::size_t at = text.find(c, from);
    return at == std::u16string_view::npos ? text.size() : at;
}

// Where the heading line at or after from begins (a "#" at the start of a
// line), or the end. CR and LF always end a line, and neither they nor "#"
// are ever part of a longer character, so a "#" right behind one of them
// (or at the very start) begins a line.
template <class Text>
std::size_t findHeading(Text text, std::size_t from)
{
    for (;;) {
        const std::size_t at = findChar(text, from, '#');
        if (at == text.size() || at == 0 || isLineEnd(static_cast<char16_t>(text[at - 1])))
            return at;
        from = at + 1;
    }
}

// The end of the line that begins at from: its first CR or LF, or the end.
template <class Text>
std::size_t findLineEnd(Text text, std::size_t from)
{
    // The CR is looked for only up to the LF, so that a file of LF lines is
    // not searched to its end for each heading.
    const std::size_t lf = findChar(text, from, '\n');
    return std::min(lf, findChar(text.substr(0, lf), from, '\r'));
}

// The first position behind the line end at at (CR LF, CR or LF).
template <class Text>
std::size_t skipLineEnd(Text text, std::size_t at)
{
    if (at == text.size())
        return at;
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1;
}

// The length of the line end that stops right before stop, no further back
// than from: 2 for CR LF, 1 for a lone CR or LF, 0 for none.
template <class Text>
std::size_t lineEndBefore(Text text, std::size_t from, std::size_t stop)
{
    if (stop == from || !isLineEnd(static_cast<char16_t>(text[stop - 1])))
        return 0;
    return text[stop - 1] == '\n' && stop - from >= 2 && text[stop - 2] == '\r' ? 2 : 1;
}

// Fills the table from text, whose characters decode() appends (decodeLines()
// with every line end made CR LF). A section is found by its heading line;
// its body, the lines up to the next heading line (for section 10: up to the
// end of the file), is decoded in one go: each body line is preceded by CR
// LF, which is the same as one CR LF and then the body with its own line ends
// made CR LF. A line end at the very end of the file adds no line.
template <class Text, class Decode, class DecodeLines>
void fillTable(Text text, Decode decode, DecodeLines decodeLines, SectionTable& table)
{
    int count = 0;
    std::size_t heading = findHeading(text, 0); // the preamble is skipped
    while (heading != text.size()) {
        ++count;
        const std::size_t lineEnd = findLineEnd(text, heading);
        const std::size_t bodyStart = skipLineEnd(text, lineEnd);
        const std::size_t next =
            count < SectionCapacity ? findHeading(text, bodyStart) : text.size();
        const std::size_t bodyEnd = next - lineEndBefore(text, bodyStart, next);

        auto& title = table.SectionTitle[static_cast<std::size_t>(count)];
        title.assign(1, u' '); // the "#" is one character
        decode(text.substr(heading + 1, lineEnd - heading - 1), title);
        auto& sectionText = table.SectionText[static_cast<std::size_t>(count)];
        if (bodyStart == next) {
            sectionText = title; // no body line
        } else {
            const Text body = text.substr(bodyStart, bodyEnd - bodyStart);
            sectionText.reserve(title.size() + 2 + body.size()); // more only for lone CR or LF
            large_pages::prefer(sectionText.data(), sectionText.capacity() * sizeof(char16_t));
            sectionText = title;
            sectionText += kLineBreak;
            decodeLines(body, sectionText);
            // The room was sized by bytes; text of two- and three-byte
            // characters fills a half or a third of it, and the table is
            // kept until the next reading.
            if (sectionText.capacity() - sectionText.size() > sectionText.size() / 4 + 4096)
                sectionText.shrink_to_fit();
        }
        heading = next;
    }
    table.SectionCount = static_cast<std::int16_t>(std::max(count, 1));
}

std::u16string_view reasonText(Failure failure)
{
    switch (failure) {
    case Failure::Missing: return u"ファイルが見つかりません。";
    case Failure::WorkingFolderGone: return u"作業フォルダーがもうありません（削除されました）。";
    case Failure::Directory: return u"同じ名前のフォルダーがあり、ファイルではありません。";
    case Failure::NotRegular: return u"普通のファイルではありません。";
    case Failure::NoPermission: return u"ファイルを読む許可がありません。";
    case Failure::TooLarge: return u"ファイルが大きすぎます（8 MiB、8,388,608 バイトまで）。";
    case Failure::OpenFailed: return u"ファイルを開けませんでした。";
    case Failure::InUse: return u"ほかのプログラムがファイルを開いています。";
    case Failure::ReadFailed: return u"読み込みの途中でエラーが起きました。";
    case Failure::None: break;
    }
    return u"";
}

// The absolute form of path. In a working folder that has been deleted, a
// relative path is put under the folder that it was, as the system still
// names it ("/proc/self/cwd" reads "/old/folder (deleted)"), when it does.
std::filesystem::path absolutePath(const std::filesystem::path& path)
{
    std::error_code ec;
    const std::filesystem::path where = std::filesystem::absolute(path, ec);
    if (!ec)
        return where.lexically_normal();
#ifndef _WIN32 // Windows deletes no folder that is a working directory
    if (path.is_relative()) {
        std::string folder = std::filesystem::read_symlink("/proc/self/cwd", ec).native();
        constexpr std::string_view kDeleted = " (deleted)";
        if (!ec && folder.ends_with(kDeleted)) {
            folder.resize(folder.size() - kDeleted.size());
            return (std::filesystem::path(folder) / path).lexically_normal();
        }
    }
#endif
    return path;
}

// A path as bytes to show: its own on POSIX, its UTF-16 as UTF-8 on Windows
// (a surrogate without its partner becomes U+FFFD).
std::string shownBytes(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::wstring& wide = path.native();
    return encodeUtf8(std::u16string(wide.begin(), wide.end()));
#else
    return path.native();
#endif
}

} // namespace

void detail::explainFailure(std::initializer_list<std::filesystem::path> places, Failure failure, SectionTable& table)
{
    const std::filesystem::path& first = *places.begin();
    std::string name = shownBytes(first.filename());
    if (name.empty())
        name = std::string(RulesFileName);

    std::u16string title = u" ルールファイル「";
    appendShownPath(name, title);
    title += u"」を読み込めませんでした";

    std::u16string text = title;
    text += kLineBreak;
    text += kLineBreak;
    text += u"理由：";
    text += reasonText(failure);
    std::u16string_view label = u"場所：";
    for (const std::filesystem::path& place : places) {
        text += kLineBreak;
        text += label;
        appendShownPlace(shownBytes(absolutePath(place)), text);
        label = u"\u3000\u3000\u3000"; // as wide as the label, in the fixed-width face
    }
    text += kLineBreak;
    text += kLineBreak;
    text += u"ゲームはこのまま遊べます。";

    emptyTable(table);
    table.SectionTitle[1] = std::move(title);
    table.SectionText[1] = std::move(text);
}

DetectedEncoding detectEncoding(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return {Encoding::Utf8, 3};
    if (bytes.starts_with("\xFF\xFE"))
        return {Encoding::Utf16LittleEndian, 2};
    if (bytes.starts_with("\xFE\xFF"))
        return {Encoding::Utf16BigEndian, 2};
    if (readsAsUtf8(bytes))
        return {Encoding::Utf8, 0};
    return {Encoding::Cp932, 0};
}

std::u16string decodeRulesText(std::string_view bytes)
{
    const DetectedEncoding detected = detectEncoding(bytes);
    bytes.remove_prefix(detected.markBytes);
    switch (detected.encoding) {
    case Encoding::Utf8: return decodeUtf8(bytes);
    case Encoding::Utf16LittleEndian: return decodeUtf16(bytes, ByteOrder::LittleEndian);
    case Encoding::Utf16BigEndian: return decodeUtf16(bytes, ByteOrder::BigEndian);
    case Encoding::Cp932: break;
    }
    return decodeCp932(bytes);
}

void readRules(std::string_view bytes, SectionTable& table)
{
    emptyTable(table);
    const DetectedEncoding detected = detectEncoding(bytes);
    bytes.remove_prefix(detected.markBytes);
    switch (detected.encoding) {
    case Encoding::Cp932:
        fillTable(bytes, appendCp932, appendCp932Lines, table);
        return;
    case Encoding::Utf8:
        fillTable(bytes, appendUtf8, appendUtf8Lines, table);
        return;
    case Encoding::Utf16LittleEndian:
    case Encoding::Utf16BigEndian: {
        const std::u16string chars = decodeUtf16(
            bytes, detected.encoding == Encoding::Utf16BigEndian ? ByteOrder::BigEndian : ByteOrder::LittleEndian);
        const auto append = [](std::u16string_view line, std::u16string& out) { out += line; };
        fillTable(std::u16string_view(chars), append, appendLines, table);
        return;
    }
    }
}

} // namespace rules
