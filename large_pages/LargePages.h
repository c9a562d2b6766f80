// SPDX-License-Identifier: MIT
// For a buffer of megabytes that is about to be written: asks the system,
// where it can, to back the `bytes` bytes at `data` with large pages, so
// that writing them costs a few page faults rather than thousands (on a
// text at the rules file's size limit those took more time than the
// decoding). Only whole large pages that lie inside the buffer are asked
// for; elsewhere, and on smaller buffers, it does nothing. Plain C++.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace large_pages {

inline void prefer(void* data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t Large = std::uintptr_t{2} << 20;
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (at + Large - 1) & ~(Large - 1);
    const std::uintptr_t end = (at + bytes) & ~(Large - 1);
    if (bytes >= 2 * Large && end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace large_pages
