/*
 * Turns a rules file into a table of titled sections that a window can show. The path-taking
 * reader loads the bytes through loadFile, then hands them to readRules, which decodes them and
 * splits them at lines starting with '#'. If loading fails, the reason travels back as a Failure
 * value and explainFailure writes it into the table as a single section. Both routes clear the
 * table first, so it ends up with at least one section and nothing left from an earlier reading.
 */
#include "rules/RulesReader.h"

#include "rules/Cp932.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rules {
namespace {

constexpr std::u16string_view kLineBreak = u"\r\n";

void emptyTable(SectionTable& table)
{
    // The count is 1 even when there is nothing to show, so section 1 exists for the caller and is
    // just blank.
    table.SectionCount = 1;
    for (auto& title : table.SectionTitle)
        title.clear();
    for (auto& text : table.SectionText)
        text.clear();
}

// Stores a heading line as the title and the start of the text of section k.
void openSection(SectionTable& table, int k, std::u16string_view heading)
{
    // The leading '#' is replaced by a space: "#Rules" is stored as " Rules". The heading must not
    // be empty, which holds because readRules passes only lines that begin with '#'.
    auto& title = table.SectionTitle[static_cast<std::size_t>(k)];
    title.assign(1, u' ');
    title.append(heading.substr(1));
    table.SectionText[static_cast<std::size_t>(k)] = title;
}

// Why a file could not be read.
enum class Failure { None, Missing, Directory, NotRegular, NoPermission, TooLarge, OpenFailed, ReadFailed };

std::u16string_view reasonText(Failure failure)
{
    switch (failure) {
    case Failure::Missing: return u"ファイルが見つかりません。";
    case Failure::Directory: return u"同じ名前のフォルダーがあり、ファイルではありません。";
    case Failure::NotRegular: return u"普通のファイルではありません。";
    case Failure::NoPermission: return u"ファイルを読む許可がありません。";
    case Failure::TooLarge: return u"ファイルが大きすぎます（8 MiB、8,388,608 バイトまで）。";
    case Failure::OpenFailed: return u"ファイルを開けませんでした。";
    case Failure::ReadFailed: return u"読み込みの途中でエラーが起きました。";
    case Failure::None: break;
    }
    return u"";
}

// File names on this system are bytes, normally UTF-8; anything else shows
// as U+FFFD.
void appendUtf8(std::string_view bytes, std::u16string& out)
{
    // Read as unsigned, bytes from 0x80 up keep their value; as plain char they could be negative
    // and fail the range tests below.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p != end) {
        const unsigned lead = *p++;
        if (lead < 0x80) {
            out.push_back(static_cast<char16_t>(lead));
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        // The lead byte fixes how many continuation bytes follow and the smallest code point that
        // needs that length. 0xC0, 0xC1, bytes above 0xF4 and stray continuation bytes match no
        // range and each become one U+FFFD.
        if (lead >= 0xC2 && lead <= 0xDF) { extra = 1; cp = lead & 0x1F; min = 0x80; }
        else if (lead >= 0xE0 && lead <= 0xEF) { extra = 2; cp = lead & 0x0F; min = 0x800; }
        else if (lead >= 0xF0 && lead <= 0xF4) { extra = 3; cp = lead & 0x07; min = 0x10000; }
        else { out.push_back(u'\uFFFD'); continue; }
        int got = 0;
        // Stops in front of the first byte that is not a continuation, leaving it for the next
        // round. E3 81 41 therefore gives U+FFFD followed by "A", and the letter is not lost.
        while (got < extra && p != end && (*p & 0xC0) == 0x80) {
            cp = (cp << 6) | (*p++ & 0x3F);
            ++got;
        }
        // Rejects sequences cut short, overlong forms (E0 80 80 yields 0, below the minimum
        // 0x800), values past the Unicode range and encoded surrogates.
        if (got < extra || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
        } else if (cp >= 0x10000) {
            // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, which becomes
            // D83D DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
}

// The one section that stands in for a rules file that could not be read.
void explainFailure(const std::filesystem::path& path, Failure failure, SectionTable& table)
{
    // The error_code overload reports failure without throwing, so the message can still be built
    // with the path as it was given.
    std::error_code ec;
    std::filesystem::path where = std::filesystem::absolute(path, ec);
    if (ec)
        where = path;
    std::string name = path.filename().native();
    // A path that ends in a separator has no file name part.
    if (name.empty())
        name = std::string(RulesFileName);

    std::u16string title = u" ルールファイル「";
    appendUtf8(name, title);
    title += u"」を読み込めませんでした";

    std::u16string text = title;
    text += kLineBreak;
    text += kLineBreak;
    text += u"理由：";
    text += reasonText(failure);
    text += kLineBreak;
    text += u"場所：";
    appendUtf8(where.native(), text);
    text += kLineBreak;
    text += kLineBreak;
    text += u"ゲームはこのまま遊べます。";

    // Title and text are built before the table is touched. Clearing sets the count to 1, which
    // matches the one section filled in here.
    emptyTable(table);
    table.SectionTitle[1] = std::move(title);
    table.SectionText[1] = std::move(text);
}

// Owns the descriptor, so every return from loadFile closes it. Copying is disabled because two
// owners would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

Failure openFailure(int error)
{
    // Takes an errno value. ENOTDIR means that a parent in the path is not a folder, so the file
    // cannot exist there. Opening a directory for reading usually succeeds, and loadFile then
    // recognises it through fstat.
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return Failure::Missing;
    case EACCES:
    case EPERM:
        return Failure::NoPermission;
    case EISDIR:
        return Failure::Directory;
    default:
        return Failure::OpenFailed;
    }
}

// Reads the whole regular file at path into bytes, at most MaxRulesFileBytes.
Failure loadFile(const std::filesystem::path& path, std::string& bytes)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return openFailure(errno);

    struct stat info {};
    // Asking about the open descriptor, not the path, makes the checks apply to the same file that
    // is read below, even if the name is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0)
        return Failure::ReadFailed;
    if (S_ISDIR(info.st_mode))
        return Failure::Directory;
    if (!S_ISREG(info.st_mode))
        return Failure::NotRegular;
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > MaxRulesFileBytes)
        return Failure::TooLarge;

    // One byte beyond the limit is read, so a file that has grown past it
    // since fstat is caught.
    constexpr std::size_t hardCap = MaxRulesFileBytes + 1;
    // The spare byte lets the end of the file be seen without growing the buffer: for 100 bytes
    // the first read can return 100, and the next has 1 byte of room and returns 0. It also keeps
    // the size above zero, so doubling works for an empty file.
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        // A read into zero bytes of room would return 0 and look like the end of the file, so a
        // full buffer must grow first or, at the cap, end the loop.
        if (got == bytes.size()) {
            if (bytes.size() == hardCap)
                break;
            bytes.resize(std::min(hardCap, bytes.size() * 2));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            // A signal interrupted the call before any data arrived; nothing is lost by trying
            // again.
            if (errno == EINTR)
                continue;
            return Failure::ReadFailed;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return got > MaxRulesFileBytes ? Failure::TooLarge : Failure::None;
}

} // namespace

void readRules(std::string_view bytes, SectionTable& table)
{
    emptyTable(table);

    // Must stay alive through the loop, since each line is a view into this string.
    const std::u16string chars = decodeCp932(bytes);
    const char16_t* p = chars.data();
    const char16_t* const end = p + chars.size();
    bool inSections = false; // false while in the preamble
    int count = 1;

    while (p != end) {
        const char16_t* lineEnd = std::find_if(p, end, [](char16_t c) { return c == u'\r' || c == u'\n'; });
        const std::u16string_view line(p, static_cast<std::size_t>(lineEnd - p));
        p = lineEnd;
        if (p != end) {
            // CR LF, a lone CR or a lone LF: one line end.
            if (*p++ == u'\r' && p != end && *p == u'\n')
                ++p;
        }

        const bool heading = !line.empty() && line.front() == u'#';
        // Lines before the first heading are dropped. Without any heading the table keeps its one
        // blank section.
        if (!inSections) {
            if (heading) {
                openSection(table, 1, line);
                inSections = true;
            }
            continue;
        }
        // Once the table is full, further headings are added as ordinary lines, '#' included, to
        // the last section, so no text is lost and the index stays in range.
        if (heading && count < SectionCapacity) {
            ++count;
            openSection(table, count, line);
        } else {
            auto& text = table.SectionText[static_cast<std::size_t>(count)];
            // The break goes before the line because the section text already starts with its
            // title. "#A", "x" becomes " A", break, "x", and the file's final line end adds no
            // empty line.
            text += kLineBreak;
            text += line;
        }
    }
    table.SectionCount = static_cast<std::int16_t>(count);
}

void readRulesFile(const std::filesystem::path& path, SectionTable& table)
{
    std::string bytes;
    const Failure failure = loadFile(path, bytes);
    if (failure != Failure::None) {
        explainFailure(path, failure, table);
        return;
    }
    readRules(bytes, table);
}

void ReadRulesFile(SectionTable& table)
{
    readRulesFile(std::filesystem::path(RulesFileName), table);
}

} // namespace rules
