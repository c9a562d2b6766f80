// SPDX-License-Identifier: MIT
// Reading the rules file on Windows, with the wide API only, so that a
// folder name in any script (a Japanese user name, say) works whatever the
// system's code page. The same rules as on POSIX: only a file on disk within
// MaxRulesFileBytes is read; the working directory first, and the program's
// own copy only when there is nothing of that name there.
#include "rules_reader/RulesReader.h"

#include "rules_reader/RulesFailure.h"

#include <algorithm>
#include <string>

#include <windows.h>

namespace rules {
namespace {

using detail::explainFailure;
using detail::Failure;

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

Failure openFailure(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return Failure::Missing;
    case ERROR_ACCESS_DENIED:
        return Failure::NoPermission;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return Failure::InUse;
    default:
        return Failure::OpenFailed;
    }
}

// What the entry at path is, without opening it: a folder or a device is
// refused before anything opens it.
Failure lookAt(const std::filesystem::path& path)
{
    WIN32_FILE_ATTRIBUTE_DATA info {};
    if (!::GetFileAttributesExW(extendedPath(path).c_str(), GetFileExInfoStandard, &info))
        return openFailure(::GetLastError());
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Failure::Directory;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return Failure::NotRegular;
    return Failure::None;
}

// Reads the whole file at path into bytes, at most MaxRulesFileBytes. The
// share mode lets an editor that has the file open keep writing, renaming
// or deleting it.
Failure loadFile(const std::filesystem::path& path, std::string& bytes)
{
    Handle file(::CreateFileW(extendedPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return openFailure(::GetLastError());
    // A pipe or a character device that took the place of the file since
    // it was looked at.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        return Failure::NotRegular;
    BY_HANDLE_FILE_INFORMATION info {};
    if (!::GetFileInformationByHandle(file.get(), &info))
        return Failure::ReadFailed;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Failure::Directory;
    const unsigned long long size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > MaxRulesFileBytes)
        return Failure::TooLarge;

    // A range that another program has locked (LockFileEx) cannot be read.
    bool lockedWhileRead = false;
    const Failure failure = detail::readAtMostLimit(static_cast<std::size_t>(size), bytes, [&](char* buffer, std::size_t room) {
        DWORD n = 0;
        if (!::ReadFile(file.get(), buffer, static_cast<DWORD>(room), &n, nullptr)) {
            lockedWhileRead = ::GetLastError() == ERROR_LOCK_VIOLATION;
            return -1LL;
        }
        return static_cast<long long>(n);
    });
    return failure == Failure::ReadFailed && lockedWhileRead ? Failure::InUse : failure;
}

// Reads path, which was looked at and found to be a file.
void readFile(const std::filesystem::path& path, SectionTable& table)
{
    std::string bytes;
    const Failure failure = loadFile(path, bytes);
    if (failure != Failure::None)
        explainFailure({path}, failure, table);
    else
        readRules(bytes, table);
}

} // namespace

// The zip and the installer put the rules file beside the program.
std::filesystem::path dataFolderOf(const std::filesystem::path& programFolder)
{
    return programFolder;
}

std::filesystem::path extendedPath(const std::filesystem::path& path)
{
    const std::wstring& given = path.native();
    if (given.empty() || given.starts_with(L"\\\\?\\") || given.starts_with(L"\\\\.\\")
        || given.starts_with(L"\\??\\"))
        return path;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0)
            return path;
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(n); // n counts the terminating NUL when the room was short
    }
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\"))
        return full;
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

void ReadRulesFile(SectionTable& table, const std::filesystem::path& path, const std::filesystem::path& dataFolder)
{
    const Failure failure = lookAt(path);
    if (failure == Failure::None) {
        readFile(path, table);
        return;
    }
    // Only nothing at all of that name lets the copy be read.
    if (failure != Failure::Missing || dataFolder.empty()) {
        explainFailure({path}, failure, table);
        return;
    }
    const std::filesystem::path copy = dataFolder / path.filename();
    const Failure copyFailure = lookAt(copy);
    if (copyFailure == Failure::None)
        readFile(copy, table);
    else if (copyFailure == Failure::Missing)
        explainFailure({path, copy}, copyFailure, table);
    else
        explainFailure({copy}, copyFailure, table);
}

} // namespace rules
