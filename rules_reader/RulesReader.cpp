// SPDX-License-Identifier: MIT
#include "rules_reader/RulesReader.h"

#include "rules_reader/Cp932.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rules {
namespace {

constexpr std::u16string_view kLineBreak = u"\r\n";

void emptyTable(SectionTable& table)
{
    table.SectionCount = 1;
    for (auto& title : table.SectionTitle)
        title.clear();
    for (auto& text : table.SectionText)
        text.clear();
}

// Cuts bytes into lines: CR LF, a lone CR and a lone LF each end a line; a
// line end at the very end opens no further line. The next CR and the next LF
// are each searched for once, so the splitting stays linear whatever mix of
// line ends the file has.
class LineSplitter {
public:
    explicit LineSplitter(std::string_view bytes)
        : p_(bytes.data()), end_(bytes.data() + bytes.size())
    {
        cr_ = find('\r');
        lf_ = find('\n');
    }

    bool next(std::string_view& line)
    {
        if (p_ == end_)
            return false;
        if (cr_ < p_)
            cr_ = find('\r');
        if (lf_ < p_)
            lf_ = find('\n');
        const char* stop = std::min(cr_, lf_);
        line = std::string_view(p_, static_cast<std::size_t>(stop - p_));
        p_ = stop;
        if (p_ != end_) {
            if (*p_++ == '\r' && p_ != end_ && *p_ == '\n')
                ++p_;
        }
        return true;
    }

private:
    const char* find(char c) const
    {
        if (p_ == end_)
            return end_;
        const void* hit = std::memchr(p_, c, static_cast<std::size_t>(end_ - p_));
        return hit != nullptr ? static_cast<const char*>(hit) : end_;
    }

    const char* p_;
    const char* end_;
    const char* cr_ = nullptr; // the next CR at or after p_, or end_
    const char* lf_ = nullptr; // the next LF at or after p_, or end_
};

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
        if (lead >= 0xC2 && lead <= 0xDF) { extra = 1; cp = lead & 0x1F; min = 0x80; }
        else if (lead >= 0xE0 && lead <= 0xEF) { extra = 2; cp = lead & 0x0F; min = 0x800; }
        else if (lead >= 0xF0 && lead <= 0xF4) { extra = 3; cp = lead & 0x07; min = 0x10000; }
        else { out.push_back(u'\uFFFD'); continue; }
        int got = 0;
        while (got < extra && p != end && (*p & 0xC0) == 0x80) {
            cp = (cp << 6) | (*p++ & 0x3F);
            ++got;
        }
        if (got < extra || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
        } else if (cp >= 0x10000) {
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
    std::error_code ec;
    std::filesystem::path where = std::filesystem::absolute(path, ec);
    if (ec)
        where = path;
    std::string name = path.filename().native();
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

    emptyTable(table);
    table.SectionTitle[1] = std::move(title);
    table.SectionText[1] = std::move(text);
}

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
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() == hardCap)
                break;
            bytes.resize(std::min(hardCap, bytes.size() * 2));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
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

    // Lines are cut on the bytes and each is decoded straight into its place
    // in the table. CR and LF are never part of a two-byte character, and a
    // lead byte in front of one decodes as cut off either way, so this gives
    // the same characters as decoding the whole file first.
    // A first, cheap pass over the line ends sizes each section, so that its
    // text is allocated once instead of being copied as it grows. A line
    // gives at most one character per byte, plus the CR LF in front of it.
    std::array<std::size_t, SectionCapacity + 1> room{};
    {
        LineSplitter lines(bytes);
        std::string_view line;
        int count = 0;
        while (lines.next(line)) {
            if (!line.empty() && line.front() == '#' && count < SectionCapacity)
                ++count;
            room[static_cast<std::size_t>(count)] += kLineBreak.size() + line.size();
        }
    }

    LineSplitter lines(bytes);
    std::string_view line;
    int count = 0; // 0 while in the preamble
    while (lines.next(line)) {
        const bool heading = !line.empty() && line.front() == '#';
        if (heading && count < SectionCapacity) {
            ++count;
            auto& title = table.SectionTitle[static_cast<std::size_t>(count)];
            title.assign(1, u' '); // the "#" is one byte and one character
            appendCp932(line.substr(1), title);
            auto& text = table.SectionText[static_cast<std::size_t>(count)];
            text.reserve(room[static_cast<std::size_t>(count)]);
            text = title;
        } else if (count > 0) {
            // A body line, or a heading beyond the tenth: joins section count.
            auto& text = table.SectionText[static_cast<std::size_t>(count)];
            text += kLineBreak;
            appendCp932(line, text);
        }
    }
    table.SectionCount = static_cast<std::int16_t>(std::max(count, 1));
}

void ReadRulesFile(SectionTable& table, const std::filesystem::path& path)
{
    std::string bytes;
    const Failure failure = loadFile(path, bytes);
    if (failure != Failure::None) {
        explainFailure(path, failure, table);
        return;
    }
    readRules(bytes, table);
}

} // namespace rules
