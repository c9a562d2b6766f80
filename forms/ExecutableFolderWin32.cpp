// SPDX-License-Identifier: MIT
#include "forms/ExecutableFolder.h"

#include <string>

#include <windows.h>

namespace forms {

std::filesystem::path executableFolder()
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0)
            return {};
        // A name too long for the buffer comes back cut, with n equal to its size, so only a
        // smaller n proves it whole: at 260 the loop tries 520.
        if (n < name.size()) {
            name.resize(n);
            break;
        }
        name.resize(name.size() * 2); // a long path (\\?\ or long-path aware)
    }
    return std::filesystem::path(name).parent_path();
}

}  // namespace forms
