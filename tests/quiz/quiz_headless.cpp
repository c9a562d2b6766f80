// A whole headless game of the quiz core, without Qt, with a fixed source.
// Returns non-zero when any check fails.
#include "quiz/Catalogue.h"
#include "quiz/Game.h"
#include "quiz/Script.h"
#include "tests/support/FixedSource.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

int failures = 0;

#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            ++failures;                                                          \
            std::fprintf(stderr, "%s:%d: CHECK failed: %s\n", __FILE__, __LINE__, \
                         #cond);                                                 \
        }                                                                        \
    } while (0)

#define CHECK_THROWS(expr, type)                                                 \
    do {                                                                         \
        bool thrown_ = false;                                                    \
        try { (void)(expr); } catch (const type&) { thrown_ = true; }            \
        catch (...) {}                                                           \
        if (!thrown_) {                                                          \
            ++failures;                                                          \
            std::fprintf(stderr, "%s:%d: CHECK_THROWS failed: %s\n", __FILE__,   \
                         __LINE__, #expr);                                       \
        }                                                                        \
    } while (0)


// The source value that draws item n.
double valueFor(int n) { return (n - 0.5) / quiz::ItemCount; }

void wholeGameOnOptionOne()
{
    FixedSource source(0.0);  // item 1
    quiz::Game game;
    quiz::ResultRecord record;
    game.start(source);
    CHECK(source.reads == 1);
    CHECK(game.ItemNo == 1);
    CHECK(game.Items[1] == "ピーマン");
    CHECK(game.Items[50] == "バイアグラ");
    CHECK(game.QuestionNo == 1);
    const int counts[] = {2, 3, 2, 4, 6};
    for (int q = 1; q <= 5; ++q) {
        CHECK(game.QuestionNo == q);
        CHECK(game.current().optionCount() == counts[q - 1]);
        const auto outcome = game.next(1, record);
        CHECK(outcome == (q < 5 ? quiz::Game::Outcome::NextQuestion
                                : quiz::Game::Outcome::Finished));
    }
    for (int q = 1; q <= 5; ++q)
        CHECK(game.Answers[static_cast<std::size_t>(q)] == 1);
    CHECK(record.AnswerTexts[1] == "好き");
    CHECK(record.AnswerTexts[2] == "実際に見たことがある");
    CHECK(record.AnswerTexts[3] == "食べたことがある");
    CHECK(record.AnswerTexts[4] == "生で食べた");
    CHECK(record.AnswerTexts[5] == "おいしかった");
    CHECK(record.ResultItem == "ピーマン");
    CHECK(!game.underWay());
    CHECK_THROWS(game.next(1, record), std::logic_error);
    CHECK(record.ResultItem == "ピーマン");

    // A second game rewrites the whole record.
    FixedSource people(valueFor(20));
    game.start(people);
    CHECK(game.ItemNo == 20);
    const int choice[] = {2, 3, 2, 2, 6};
    for (int q = 1; q <= 5; ++q)
        game.next(choice[q - 1], record);
    CHECK(record.AnswerTexts[1] == "嫌い");
    CHECK(record.AnswerTexts[2] == "見たことはない");
    CHECK(record.AnswerTexts[3] == "食べたことなどない");
    CHECK(record.AnswerTexts[4] == "自分には縁遠い");
    CHECK(record.AnswerTexts[5] == "殺意を抱いている");
    CHECK(record.ResultItem == "右隣の人");
}

void guards()
{
    quiz::Game game;
    quiz::ResultRecord record;
    CHECK_THROWS(game.next(1, record), std::logic_error);  // before start
    FixedSource source(valueFor(45));
    game.start(source);
    CHECK_THROWS(game.next(0, record), std::out_of_range);
    CHECK_THROWS(game.next(3, record), std::out_of_range);  // question 1 has 2
    CHECK_THROWS(game.next(7, record), std::out_of_range);
    CHECK(game.QuestionNo == 1);
    CHECK(game.Answers[1] == 0);
    CHECK(record.AnswerTexts[1].empty());
}

void draw()
{
    FixedSource zero(0.0);
    CHECK(quiz::DrawItemNo(zero) == 1);
    FixedSource top(std::nextafter(1.0, 0.0));
    CHECK(quiz::DrawItemNo(top) == 50);
    FixedSource nan(std::nan(""));
    CHECK(quiz::DrawItemNo(nan) == 1);
    FixedSource negative(-0.25);
    CHECK(quiz::DrawItemNo(negative) == 1);
    FixedSource one(1.0);
    CHECK(quiz::DrawItemNo(one) == 50);

    quiz::Random a;
    quiz::Random b;
    for (int i = 0; i < 1000; ++i) {
        const double r = a.next();
        CHECK(r >= 0.0 && r < 1.0);
        CHECK(r == b.next());
    }
}

}  // namespace

int main()
{
    wholeGameOnOptionOne();
    guards();
    draw();
    if (failures != 0) {
        std::fprintf(stderr, "quiz_headless: %d check(s) failed\n", failures);
        return 1;
    }
    std::puts("quiz_headless: all checks passed");
    return 0;
}
