// SPDX-License-Identifier: MIT
// A whole headless game of the quiz core, without Qt, with a fixed source.
// Returns non-zero when any check fails.
#include "quiz/Catalogue.h"
#include "quiz/Game.h"
#include "quiz/Script.h"
#include "tests/support/Check.h"
#include "tests/support/FixedSource.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

using support::expect;
using support::expectThrows;

// The source value that draws item n.
double valueFor(int n) { return (n - 0.5) / quiz::ItemCount; }

void wholeGameOnOptionOne()
{
    FixedSource source(0.0);  // item 1
    quiz::Game game;
    quiz::ResultRecord record;
    game.start(source);
    expect(source.reads == 1);
    expect(game.ItemNo == 1);
    expect(quiz::Items[1] == "ピーマン");
    expect(quiz::Items[50] == "バイアグラ");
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
    expect(record.AnswerTexts[1] == "好き");
    expect(record.AnswerTexts[2] == "実際に見たことがある");
    expect(record.AnswerTexts[3] == "食べたことがある");
    expect(record.AnswerTexts[4] == "生で食べた");
    expect(record.AnswerTexts[5] == "おいしかった");
    expect(record.ResultItem == "ピーマン");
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
    expect(record.AnswerTexts[1] == "嫌い");
    expect(record.AnswerTexts[2] == "見たことはない");
    expect(record.AnswerTexts[3] == "食べたことなどない");
    expect(record.AnswerTexts[4] == "自分には縁遠い");
    expect(record.AnswerTexts[5] == "殺意を抱いている");
    expect(record.ResultItem == "右隣の人");
}

void guards()
{
    quiz::Game game;
    quiz::ResultRecord record;
    expectThrows<std::logic_error>([&] { (void)(game.next(1, record)); });  // before start
    FixedSource source(valueFor(45));
    game.start(source);
    expectThrows<std::out_of_range>([&] { (void)(game.next(0, record)); });
    expectThrows<std::out_of_range>([&] { (void)(game.next(3, record)); });  // question 1 has 2
    expectThrows<std::out_of_range>([&] { (void)(game.next(7, record)); });
    expect(game.QuestionNo == 1);
    expect(game.Answers[1] == 0);
    expect(record.AnswerTexts[1].empty());
}

void draw()
{
    FixedSource zero(0.0);
    expect(quiz::DrawItemNo(zero) == 1);
    FixedSource top(std::nextafter(1.0, 0.0));
    expect(quiz::DrawItemNo(top) == 50);
    FixedSource nan(std::nan(""));
    expect(quiz::DrawItemNo(nan) == 1);
    FixedSource negative(-0.25);
    expect(quiz::DrawItemNo(negative) == 1);
    FixedSource one(1.0);
    expect(quiz::DrawItemNo(one) == 50);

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
    guards();
    draw();
    everyQuestion();
    if (support::failedChecks() != 0) {
        std::fprintf(stderr, "quiz_headless: %d check(s) failed\n", support::failedChecks());
        return 1;
    }
    std::puts("quiz_headless: all checks passed");
    return 0;
}
