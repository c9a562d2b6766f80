// SPDX-License-Identifier: MIT
// Reading the rules file on POSIX systems.
#include "rules_reader/RulesReader.h"

#include "rules_reader/RulesFailure.h"

#include <algorithm>
#include <initializer_list>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rules {
namespace {

using detail::explainFailure;
using detail::Failure;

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

// What kind of file info describes: only a regular file within the size
// limit may be read.
Failure kindFailure(const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return Failure::Directory;
    if (!S_ISREG(info.st_mode))
        return Failure::NotRegular;
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > MaxRulesFileBytes)
        return Failure::TooLarge;
    return Failure::None;
}

// Looks at path without opening it.
Failure statFile(const std::filesystem::path& path, struct stat& info)
{
    if (::stat(path.c_str(), &info) != 0)
        return openFailure(errno);
    return kindFailure(info);
}

// Reads the whole of the regular file at path, which stat described as seen,
// into bytes, at most MaxRulesFileBytes.
Failure loadStatedFile(const std::filesystem::path& path, const struct stat& seen, std::string& bytes)
{
    // Refused before anything is opened: opening a FIFO or a device already
    // has effects.
    if (const Failure failure = kindFailure(seen); failure != Failure::None)
        return failure;

    // O_NONBLOCK and O_NOCTTY, in case something else was swapped in since:
    // the opening neither waits for a FIFO's writer nor takes a terminal.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return openFailure(errno);

    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return Failure::ReadFailed;
    if (const Failure failure = kindFailure(info); failure != Failure::None)
        return failure;
    if (info.st_dev != seen.st_dev || info.st_ino != seen.st_ino)
        return Failure::OpenFailed; // not the file that was looked at

    return detail::readAtMostLimit(static_cast<std::size_t>(info.st_size), bytes, [&fd](char* buffer, std::size_t room) {
        for (;;) {
            const ssize_t n = ::read(fd.get(), buffer, room);
            if (n >= 0 || errno != EINTR)
                return n;
        }
    });
}

} // namespace

void readStatedFile(const std::filesystem::path& path, const struct stat& seen, SectionTable& table)
{
    std::string bytes;
    const Failure failure = loadStatedFile(path, seen, bytes);
    if (failure != Failure::None)
        explainFailure({path}, failure, table);
    else
        readRules(bytes, table);
}

std::filesystem::path dataFolderOf(const std::filesystem::path& programFolder)
{
    return (programFolder / ".." / "share" / "vorbix").lexically_normal();
}

void ReadRulesFile(SectionTable& table, const std::filesystem::path& path, const std::filesystem::path& dataFolder)
{
    struct stat seen {};
    const Failure failure = statFile(path, seen);
    if (failure == Failure::None) {
        readStatedFile(path, seen, table);
        return;
    }
    // Anything at path, even a dangling symlink or one that cannot be looked
    // at, is the rules file: only no entry at all lets the copy be read.
    struct stat entry {};
    const bool nothingThere = failure == Failure::Missing && ::lstat(path.c_str(), &entry) != 0 && errno == ENOENT;
    if (!nothingThere || dataFolder.empty()) {
        explainFailure({path}, failure, table);
        return;
    }
    const std::filesystem::path copy = dataFolder / path.filename();
    const Failure copyFailure = statFile(copy, seen);
    if (copyFailure == Failure::None)
        readStatedFile(copy, seen, table);
    else if (copyFailure == Failure::Missing)
        explainFailure({path, copy}, copyFailure, table);
    else
        explainFailure({copy}, copyFailure, table);
}

} // namespace rules
