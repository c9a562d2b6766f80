// SPDX-License-Identifier: MIT
// The question script: questions 1 to 3 and the variants of 4 and 5.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quiz {

enum class Variant { Q1, Q2, Q3, Q4A, Q4B, Q4C, Q4D, Q5A, Q5B, Q5C, Q5D, Q5E };

struct Question {
    Variant variant;
    std::int32_t number;                      // 1 to 5
    std::string_view label;                   // "Q1" ... "Q5E"
    std::string_view text;                    // UTF-8
    std::span<const std::string_view> options;  // option 1 is options[0]
    std::int32_t optionCount() const { return static_cast<std::int32_t>(options.size()); }
};

const Question& question(Variant v);

// Every question of the script, each variant once, in the order of Variant.
std::span<const Question> allQuestions();

// The variant asked as question `questionNo` (1 to 5) for item `itemNo`
// (1 to 50) after `answer3` (1 or 2) at question 3. `answer3` is read only
// for questions 4 and 5. Throws std::out_of_range for values a game cannot
// produce.
Variant variantFor(std::int32_t questionNo, std::int32_t itemNo, std::int32_t answer3);

inline const Question& questionFor(std::int32_t questionNo, std::int32_t itemNo, std::int32_t answer3)
{
    return question(variantFor(questionNo, itemNo, answer3));
}

}  // namespace quiz
