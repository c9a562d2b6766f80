// How long a check may take before it counts as hung: a second, and five in
// a build with the sanitizers, which run the code several times slower.
#pragma once

namespace testing_bounds {
#ifdef VORBIX_SANITIZED
inline constexpr long long kHangBoundMs = 5000;
#else
inline constexpr long long kHangBoundMs = 1000;
#endif
}  // namespace testing_bounds
