// SPDX-License-Identifier: MIT
// The state of one game and the Next step.
#include "quiz/Game.h"

#include <stdexcept>
#include <utility>

namespace quiz {

void Game::start(UniformSource& source)
{
    underWay_ = false;  // a start that throws leaves no game under way
    Answers = {};
    ItemNo = DrawItemNo(source);  // the one read of the source
    ask(1);
    underWay_ = true;
}

void Game::ask(std::int32_t questionNo)
{
    if (questionNo < 1 || questionNo > 5)
        throw std::out_of_range("quiz::Game::ask: question number outside 1 to 5");
    QuestionNo = questionNo;
}

const Question& Game::current() const
{
    // variantFor checks QuestionNo, ItemNo and, for questions 4 and 5,
    // Answers[3]; it throws std::out_of_range for any value out of range.
    return questionFor(QuestionNo, ItemNo, Answers[3]);
}

Game::Outcome Game::next(std::int32_t option, ResultRecord& record)
{
    if (!underWay_)
        throw std::out_of_range("quiz::Game::next: no game under way");
    // Validates QuestionNo (1 to 5) and ItemNo (1 to 50) before any index.
    const Question& shown = current();
    if (option < 1 || option > shown.optionCount())
        throw std::out_of_range("quiz::Game::next: option outside the question on screen");

    const auto q = static_cast<std::size_t>(QuestionNo);
    // Everything that may throw (allocation) happens before the first write.
    std::string text(shown.options[static_cast<std::size_t>(option - 1)]);
    std::string resultItem;
    if (QuestionNo == 5)
        resultItem = itemName(ItemNo);

    // 1. Record.
    Answers[q] = option;
    record.AnswerTexts[q] = std::move(text);

    // 2. Advance.
    if (QuestionNo < 5) {
        ask(QuestionNo + 1);
        return Outcome::NextQuestion;
    }
    // 3. Finish.
    record.ResultItem = std::move(resultItem);
    underWay_ = false;
    return Outcome::Finished;
}

}  // namespace quiz
