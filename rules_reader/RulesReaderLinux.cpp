// SPDX-License-Identifier: MIT
// Reading the rules file on Linux: O_PATH and /proc/self/fd, which macOS
// and Emscripten lack.
#include "rules_reader/RulesReaderLinux.h"

#include "rules_reader/RulesFailure.h"

#include <algorithm>
#include <initializer_list>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rules {
namespace {

using detail::explainFailure;
using detail::Failure;

// Whether the working folder has been deleted since the program went there.
bool workingFolderGone()
{
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    return here.empty() && ec == std::errc::no_such_file_or_directory;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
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

// Opens path for reading, provided it is a regular file within the size
// limit (a symlink is followed) and, when seen is given, the very file that
// seen describes; info then describes it. The path is opened with O_PATH
// first, which opens no FIFO or device, and only a regular file is opened
// again for reading through /proc/self/fd, so that nothing swapped in under
// the name is read. Without /proc the file is refused.
Failure openRegularFile(const std::filesystem::path& path, const struct stat* seen, FileDescriptor& fd,
                        struct stat& info)
{
    const FileDescriptor handle(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (handle.get() < 0)
        return openFailure(errno);
    if (::fstat(handle.get(), &info) != 0)
        return Failure::OpenFailed;
    if (const Failure failure = kindFailure(info); failure != Failure::None)
        return failure;
    if (seen != nullptr && (info.st_dev != seen->st_dev || info.st_ino != seen->st_ino))
        return Failure::OpenFailed; // not the file that was looked at
    const std::string self = "/proc/self/fd/" + std::to_string(handle.get());
    fd = FileDescriptor(::open(self.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return errno == EACCES || errno == EPERM ? Failure::NoPermission : Failure::OpenFailed;
    return Failure::None;
}

// Reads the whole of the regular file at path (see openRegularFile) into
// bytes, at most MaxRulesFileBytes.
Failure loadFile(const std::filesystem::path& path, const struct stat* seen, std::string& bytes)
{
    FileDescriptor fd(-1);
    struct stat info {};
    if (const Failure failure = openRegularFile(path, seen, fd, info); failure != Failure::None)
        return failure;

    return detail::readAtMostLimit(static_cast<std::size_t>(info.st_size), bytes, [&fd](char* buffer, std::size_t room) {
        for (;;) {
            const ssize_t n = ::read(fd.get(), buffer, room);
            if (n >= 0 || errno != EINTR)
                return n;
        }
    });
}

// Reads path into the table, or explains why it cannot; gives the failure.
Failure readFile(const std::filesystem::path& path, const struct stat* seen, SectionTable& table)
{
    std::string bytes;
    const Failure failure = loadFile(path, seen, bytes);
    if (failure == Failure::None)
        readRules(bytes, table);
    return failure;
}

} // namespace

void readStatedFile(const std::filesystem::path& path, const struct stat& seen, SectionTable& table)
{
    if (const Failure failure = readFile(path, &seen, table); failure != Failure::None)
        explainFailure({path}, failure, table);
}

std::filesystem::path dataFolderOf(const std::filesystem::path& programFolder)
{
    return (programFolder / ".." / "share" / "vorbix").lexically_normal();
}

void ReadRulesFile(SectionTable& table, const std::filesystem::path& path, const std::filesystem::path& dataFolder)
{
    const Failure failure = readFile(path, nullptr, table);
    if (failure == Failure::None)
        return;
    const Failure here = failure == Failure::Missing && path.is_relative() && workingFolderGone()
                             ? Failure::WorkingFolderGone
                             : failure;
    // Anything at path, even a dangling symlink or one that cannot be looked
    // at, is the rules file: only no entry at all lets the copy be read.
    struct stat entry {};
    const bool nothingThere = failure == Failure::Missing && ::lstat(path.c_str(), &entry) != 0 && errno == ENOENT;
    if (!nothingThere || dataFolder.empty()) {
        explainFailure({path}, here, table);
        return;
    }
    const std::filesystem::path copy = dataFolder / path.filename();
    const Failure copyFailure = readFile(copy, nullptr, table);
    if (copyFailure == Failure::Missing)
        explainFailure({path, copy}, here, table);
    else if (copyFailure != Failure::None)
        explainFailure({copy}, copyFailure, table);
}

} // namespace rules
