// SPDX-License-Identifier: MIT
#include "forms/ExecutableFolder.h"

#include <system_error>

namespace forms {

std::filesystem::path executableFolder(const std::filesystem::path& exeLink)
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink(exeLink, ec);
    // A failed read leaves exe empty; a relative target names no fixed folder, so it too gives an
    // empty path.
    if (ec || !exe.is_absolute())
        return {};
    return exe.parent_path();
}

}  // namespace forms
