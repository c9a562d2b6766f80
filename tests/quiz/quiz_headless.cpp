// SPDX-License-Identifier: MIT
// The quiz core without Qt: two whole games with a fixed source, the guards
// before a game and against a bad option, and the draw's edges. The Qt suite
// (quiz_core) has the other rows of these tables and does not repeat these.
// Returns non-zero when any check fails.
#include "quiz/Catalogue.h"
#include "quiz/Game.h"
#include "quiz/Script.h"
#include "tests/support/Check.h"
#include "tests/support/FixedSource.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

using support::expect;
using support::expectThrows;

// The source value that draws item n.
double valueFor(int n) { return (n - 0.5) / quiz::ItemCount; }

// The record holds these five answers and this item.
void expectRecord(const quiz::ResultRecord& record, const std::array<const char*, 5>& answers,
                  const char* item, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    for (std::size_t q = 1; q <= 5; ++q)
        expect(record.AnswerTexts[q] == answers[q - 1], file, line);
    expect(record.ResultItem == item, file, line);
}

void wholeGameOnOptionOne()
{
    FixedSource source(0.0);  // item 1
    quiz::Game game;
    quiz::ResultRecord record;
    game.start(source);
    expect(source.reads == 1);
    expect(game.ItemNo == 1);
    expect(game.QuestionNo == 1);
    const int counts[] = {2, 3, 2, 4, 6};
    for (int q = 1; q <= 5; ++q) {
        expect(game.QuestionNo == q);
        expect(game.current().optionCount() == counts[q - 1]);
        const auto outcome = game.next(1, record);
        expect(outcome == (q < 5 ? quiz::Game::Outcome::NextQuestion
                                : quiz::Game::Outcome::Finished));
    }
    for (int q = 1; q <= 5; ++q)
        expect(game.Answers[static_cast<std::size_t>(q)] == 1);
    expectRecord(record, {"好き", "実際に見たことがある", "食べたことがある", "生で食べた", "おいしかった"},
                 "ピーマン");
    expect(!game.underWay());
    expectThrows<std::logic_error>([&] { (void)(game.next(1, record)); });
    expect(record.ResultItem == "ピーマン");

    // A second game rewrites the whole record.
    FixedSource people(valueFor(20));
    game.start(people);
    expect(game.ItemNo == 20);
    const int choice[] = {2, 3, 2, 2, 6};
    for (int q = 1; q <= 5; ++q)
        game.next(choice[q - 1], record);
    expectRecord(record, {"嫌い", "見たことはない", "食べたことなどない", "自分には縁遠い", "殺意を抱いている"},
                 "右隣の人");
}

// Before a game starts nothing is asked and nothing written, also with a
// question set by hand.
void guardsBeforeAGame()
{
    quiz::Game game;
    quiz::ResultRecord record;
    record.ResultItem = "before";
    record.AnswerTexts.fill("before");
    const auto texts = record.AnswerTexts;
    expect(!game.underWay());
    expectThrows<std::logic_error>([&] { (void)(game.next(1, record)); });
    expectThrows<std::out_of_range>([&] { (void)(game.next(1, record)); });
    expect(record.AnswerTexts == texts);
    expect(record.ResultItem == "before");
    expect(game.QuestionNo == 0);
    expectThrows<std::out_of_range>([&] { (void)(game.current()); });

    game.ask(1);
    expectThrows<std::logic_error>([&] { (void)(game.next(1, record)); });
    expect(record.AnswerTexts == texts);

    // Then a game starts as ever, at question 1.
    FixedSource source(valueFor(41));
    game.start(source);
    expect(game.underWay());
    expect(game.ItemNo == 41);
    expect(game.QuestionNo == 1);
}

void guardsAgainstABadOption()
{
    quiz::Game game;
    quiz::ResultRecord record;
    FixedSource source(valueFor(45));
    game.start(source);
    for (const int option : {0, 3, 7})  // question 1 has two options
        expectThrows<std::out_of_range>([&] { (void)(game.next(option, record)); });
    expect(game.QuestionNo == 1);
    expect(game.Answers[1] == 0);
    expect(record.AnswerTexts[1].empty());
}

void draw()
{
    const struct {
        double value;
        int itemNo;
    } rows[] = {
        {0.0, 1}, {std::nextafter(1.0, 0.0), 50}, {std::nan(""), 1}, {-0.25, 1}, {1.0, 50},
    };
    for (const auto& row : rows) {
        FixedSource source(row.value);
        expect(quiz::DrawItemNo(source) == row.itemNo);
    }

    // Two generators with the default seed give the same sequence in [0, 1).
    quiz::Random a;
    quiz::Random b;
    for (int i = 0; i < 1000; ++i) {
        const double r = a.next();
        expect(r >= 0.0 && r < 1.0);
        expect(r == b.next());
    }
}

// The whole script, each variant once and in order, as a window's warm-up
// lists it.
void everyQuestion()
{
    const auto all = quiz::allQuestions();
    std::string labels;
    for (const quiz::Question& q : all)
        labels += std::string(q.label) + " ";
    expect(labels == "Q1 Q2 Q3 Q4A Q4B Q4C Q4D Q5A Q5B Q5C Q5D Q5E ");
    expect(&all[4] == &quiz::question(quiz::Variant::Q4B));
    expect(all[9].text == "あなたは、これについて、どんな感情を抱いていますか？");
}

}  // namespace

int main()
{
    wholeGameOnOptionOne();
    guardsBeforeAGame();
    guardsAgainstABadOption();
    draw();
    everyQuestion();
    return support::exitStatus("quiz_headless");
}
