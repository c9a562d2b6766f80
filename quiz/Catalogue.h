// SPDX-License-Identifier: MIT
// The item catalogue and the draw of the hidden item.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace quiz {

inline constexpr std::int32_t ItemCount = 50;

// Number ranges, bounds inclusive.
inline constexpr std::int32_t EatingLast = 15;     // 1 to 15
inline constexpr std::int32_t PeopleLast = 30;     // 16 to 30
inline constexpr std::int32_t CreaturesLast = 40;  // 31 to 40
                                                    // 41 to 50: things

// The catalogue name of item n (1 to 50), UTF-8. Throws std::out_of_range
// for any other n.
std::string_view itemName(std::int32_t n);

// `Items`: the catalogue as a 1-based table of the 50 names, the same in
// every game; entry 0 is unused and empty.
extern const std::array<std::string_view, ItemCount + 1> Items;

// A source of values uniform in [0, 1).
class UniformSource {
public:
    virtual ~UniformSource() = default;
    virtual double next() = 0;
};

// The program's pseudo-random generator. Seeded once per run from the
// clock; every draw of the run continues the one sequence.
class Random final : public UniformSource {
public:
    Random();                              // fixed seed until seeded
    void seed(std::uint64_t value);
    void seedFromClock();                  // seed from the system clock
    double next() override;                // 53 random bits: never 1.0
private:
    std::mt19937_64 engine_;
};

// The draw: floor(r * 50) + 1 for the next r of the source. Always within
// 1 to 50, whatever the source returns (out-of-range values are clamped).
std::int32_t DrawItemNo(UniformSource& source);

}  // namespace quiz
