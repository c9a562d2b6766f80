// SPDX-License-Identifier: MIT
// The state of one game, the Next step, and the result record.
#pragma once

#include "quiz/Catalogue.h"
#include "quiz/Script.h"

#include <array>
#include <cstdint>
#include <string>

namespace quiz {

// The result record: outlives every game, read by the result window.
// 1-based: AnswerTexts[0] is unused.
struct ResultRecord {
    std::string ResultItem;
    std::array<std::string, 6> AnswerTexts;
};

class Game {
public:
    enum class Outcome { NextQuestion, Finished };

    std::int32_t ItemNo = 0;
    std::int32_t QuestionNo = 0;
    std::array<std::int32_t, 6> Answers{};  // 1-based: Answers[0] unused

    // Starts a game: draw `ItemNo`, an index into `Items`, and put question 1
    // up.
    void start(UniformSource& source);

    // Sets `QuestionNo` (1 to 5); throws std::out_of_range otherwise.
    void ask(std::int32_t questionNo);

    // The question on screen, chosen from QuestionNo, ItemNo and Answers[3].
    const Question& current() const;

    // The Next step for option `option` (1 to the current option count):
    // records Answers[QuestionNo] and record.AnswerTexts[QuestionNo], then
    // asks the next question, or after question 5 sets record.ResultItem and
    // returns Finished. Throws std::out_of_range for an option outside the
    // current question or when no question is on screen; nothing is written
    // then.
    // "No question is on screen" means no game under way: before the first
    // start(), or after next() has returned Finished. std::out_of_range is a
    // std::logic_error, so either may be caught.
    Outcome next(std::int32_t option, ResultRecord& record);

    // True from start() until next() returns Finished.
    bool underWay() const noexcept { return underWay_; }

private:
    bool underWay_ = false;
};

}  // namespace quiz
