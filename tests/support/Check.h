// Checks for the test that runs without Qt: each failed check prints where
// it failed and counts; main() returns support::failedChecks() != 0.
#pragma once

#include <cstdio>
#include <source_location>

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

inline void fail(const char* what, const std::source_location& where)
{
    ++failedChecksCounter();
    std::fprintf(stderr, "%s:%u: %s failed\n", where.file_name(), static_cast<unsigned>(where.line()), what);
}

// The check holds.
inline void expect(bool holds, const std::source_location& where = std::source_location::current())
{
    if (!holds)
        fail("check", where);
}

// `action` throws an Exception (or one derived from it).
template <class Exception, class Action>
void expectThrows(Action&& action, const std::source_location& where = std::source_location::current())
{
    try {
        action();
    } catch (const Exception&) {
        return;
    } catch (...) {
    }
    fail("check for an exception", where);
}

}  // namespace support
