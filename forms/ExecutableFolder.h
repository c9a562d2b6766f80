// SPDX-License-Identifier: MIT
// The folder of the running program, as the platform tells it; empty when it
// cannot be told. One implementation per platform: ExecutableFolderLinux.cpp
// reads the link /proc/self/exe, byte for byte, so that a folder name that is
// no UTF-8 stays as it is; ExecutableFolderWin32.cpp asks
// GetModuleFileNameW. The browser build has no folder of its own.
#pragma once

#include <filesystem>

namespace forms {

#ifdef _WIN32
std::filesystem::path executableFolder();
#else
// The folder of the executable that the symlink exeLink names.
std::filesystem::path executableFolder(const std::filesystem::path& exeLink = "/proc/self/exe");
#endif

}  // namespace forms
