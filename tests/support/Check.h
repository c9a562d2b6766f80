// SPDX-License-Identifier: MIT
// Checks for the tests that run without Qt: each failed check prints where
// it failed and counts; main() returns support::exitStatus(), non-zero when
// any failed. (The place comes from the compiler's __builtin_FILE and
// __builtin_LINE, which GCC and Clang both have.)
#pragma once

#include <cstdio>

namespace support {

inline int& failedChecksCounter()
{
    static int failures = 0;
    return failures;
}

inline int failedChecks()
{
    return failedChecksCounter();
}

inline void fail(const char* what, const char* file, int line)
{
    ++failedChecksCounter();
    std::fprintf(stderr, "%s:%d: %s failed\n", file, line, what);
}

// The check holds.
inline void expect(bool holds, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (!holds)
        fail("check", file, line);
}

// `action` throws an Exception (or one derived from it).
template <class Exception, class Action>
void expectThrows(Action&& action, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    try {
        action();
    } catch (const Exception&) {
        return;
    } catch (...) {
    }
    fail("check for an exception", file, line);
}

// What main() returns: 0 when every check held, else 1; either way it says
// so under the test's name.
inline int exitStatus(const char* test)
{
    if (failedChecks() != 0) {
        std::fprintf(stderr, "%s: %d check(s) failed\n", test, failedChecks());
        return 1;
    }
    std::printf("%s: all checks passed\n", test);
    return 0;
}

}  // namespace support
