// SPDX-License-Identifier: MIT
// Qt Test of the quiz core: catalogue, draw, generator, script, game flow.
#include "quiz/Catalogue.h"
#include "quiz/Game.h"
#include "quiz/Script.h"
#include "fixtures/QuestionScript.h"
#include "tests/support/FixedSource.h"

#include <QByteArray>
#include <QStringList>
#include <QTest>

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Exercises the quiz rules without a window, from a number in [0, 1) to an item number, and from
// an item and the answers to the questions shown and the texts recorded. Fixed sources steer a
// game to a chosen item, and seeded generators make the statistical checks repeatable. Most slots
// are data driven: a slot ending in _data fills rows and its partner fetches them by column name.
// Game tests follow one order: start() draws the item, then next() takes one answer for each of
// five questions and fills a ResultRecord. Texts are compared as UTF-8 byte arrays against tables
// kept apart from the program's own.
QByteArray bytes(std::string_view s)
{
    // The length is passed explicitly because a string_view need not end in a null byte.
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}


// The middle of item n's slice of [0, 1).
double valueFor(int n)
{
    // Slices are 1/50 wide and items count from 1, so item 26 gets 25.5 / 50 = 0.51, inside [0.50,
    // 0.52). Aiming at the middle keeps rounding in the division from tipping the draw into a
    // neighbouring item.
    return (n - 0.5) / quiz::ItemCount;
}

// The catalogue, written out again, name by name.
const char* const kCatalogue[quiz::ItemCount] = {
    "ピーマン", "にんじん", "ハンバーグ", "乾電池", "ツバメの巣", "腐った肉", "カレーライス",
    "バナナ", "キャビア", "キムチ", "スパゲティ", "テレビ", "時計", "牛丼", "目玉焼き",
    "ヌボラ", "ケペリナ", "総理大臣", "天皇陛下", "右隣の人", "自分自身", "左隣の人",
    "ミッキーマウス", "ゾモコ", "リュルペ", "殺人鬼", "オバＱ", "ドラえもん", "名犬ラッシー",
    "アメリカ大統領",
    "ゴキブリ", "かぶと虫", "三毛猫", "熊のぬいぐるみ", "ゴジラ", "蚊", "ハエ", "白クマ",
    "カラス", "幽霊",
    "電子レンジ", "英語", "日本語", "ベナン語", "シャープペンシル", "消しゴム", "ピアノ",
    "パソコン", "ＣＤ", "バイアグラ",
};

QByteArray optionsOf(const quiz::Question& q)
{
    // Joined with '|' so that a whole option list compares as one value. The fixture rows use the
    // same separator, and script() counts it, so no option text may contain it.
    QByteArray joined;
    for (std::size_t i = 0; i < q.options.size(); ++i) {
        if (i != 0)
            joined += '|';
        joined += bytes(q.options[i]);
    }
    return joined;
}

QByteArray label(quiz::Variant v)
{
    return bytes(quiz::question(v).label);
}

// Plays a whole game on item `itemNo`, choosing `choices[q - 1]` at question
// q, and returns the option counts shown, "2,3,2,4,6".
QByteArray play(quiz::Game& game, quiz::ResultRecord& record, int itemNo,
                const std::array<int, 5>& choices, QByteArray* labels = nullptr)
{
    // Misbehaviour is returned as a text starting with "bad" instead of being checked here:
    // QCOMPARE can only leave the function it stands in, and this one has to return a value. A
    // caller comparing the counts, or looking for that prefix, then fails in its own slot.
    FixedSource source(valueFor(itemNo));
    game.start(source);
    if (source.reads != 1 || game.ItemNo != itemNo)
        return "bad start";
    QByteArray counts;
    for (int q = 1; q <= 5; ++q) {
        if (game.QuestionNo != q)
            return "bad question number";
        // Read before next(), which moves the game on: afterwards current() would belong to the
        // following question, and the counts and labels would be shifted by one.
        const quiz::Question& shown = game.current();
        if (shown.number != q)
            return "bad question";
        counts += QByteArray::number(shown.optionCount());
        // Labels are appended without clearing, so the caller passes an empty array. The commas
        // are skipped after question 5, giving for example "Q1,Q2,Q3,Q4A,Q5A".
        if (labels) {
            *labels += bytes(shown.label);
            if (q < 5)
                *labels += ',';
        }
        if (q < 5)
            counts += ',';
        // Choices are indexed from 0 and questions from 1. The option number itself counts from 1
        // and goes to next() unchanged.
        const auto outcome = game.next(choices[static_cast<std::size_t>(q - 1)], record);
        const auto expected = q < 5 ? quiz::Game::Outcome::NextQuestion
                                    : quiz::Game::Outcome::Finished;
        if (outcome != expected)
            return "bad outcome";
    }
    return counts;
}

}  // namespace

// Qt Test finds the private slots through the meta-object and runs them as tests, so a new test
// has to be declared here as well as defined. A slot with a _data partner runs once for each row
// that partner adds. The class has no fields, so no result is carried from one slot to the next.
class TestQuiz : public QObject {
    Q_OBJECT

private slots:
    // Catalogue
    void itemName_data();
    void itemName();
    void itemNameOutOfRange_data();
    void itemNameOutOfRange();
    void items();
    void ranges();

    // Draw
    void draw_data();
    void draw();
    void drawEveryMidpoint();
    void drawReadsOnce();
    void drawSpread();

    // Generator
    void randomNeverOne();
    void randomSameSeedSameSequence();
    void randomSeedRestarts();
    void randomSeedFromClock();

    // Question script
    void script_data();
    void script();
    void scriptHasEveryVariant();
    void variantForEveryState();
    void variantForThrows_data();
    void variantForThrows();

    // Game flow
    void optionCounts_data();
    void optionCounts();
    void firstOptions_data();
    void firstOptions();
    void nonFirstChoices_data();
    void nonFirstChoices();
    void secondGameRewritesRecord();
    void sameItemTwice();
    void wholeGameWithRandom();
    void guardsOption_data();
    void guardsOption();
    void guardsNoGame();
    void guardsTamperedState();
    void askRange();
};

// ---------------------------------------------------------------- catalogue

void TestQuiz::itemName_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("name");
    // One row per item, tagged with its number, so a wrong name is reported by item and the
    // remaining items are still checked.
    for (int n = 1; n <= quiz::ItemCount; ++n)
        QTest::addRow("%d", n) << n << QByteArray(kCatalogue[n - 1]);
}

void TestQuiz::itemName()
{
    QFETCH(int, n);
    QFETCH(QByteArray, name);
    QCOMPARE(bytes(quiz::itemName(n)), name);
}

void TestQuiz::itemNameOutOfRange_data()
{
    QTest::addColumn<int>("n");
    // 0 and 51 are the nearest numbers outside 1 to 50. The extremes of int catch a range check
    // that does arithmetic on n first, since n - 1 overflows for the smallest int.
    QTest::newRow("0") << 0;
    QTest::newRow("51") << 51;
    QTest::newRow("-1") << -1;
    QTest::newRow("min") << std::numeric_limits<int>::min();
    QTest::newRow("max") << std::numeric_limits<int>::max();
}

void TestQuiz::itemNameOutOfRange()
{
    QFETCH(int, n);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, quiz::itemName(n));
}

void TestQuiz::items()
{
    const auto& items = quiz::Items;
    // Entry 0 is an empty placeholder, which lets an item number index Items directly; kCatalogue
    // starts at 0 and therefore needs n - 1.
    QVERIFY(items[0].empty());
    for (int n = 1; n <= quiz::ItemCount; ++n)
        QCOMPARE(bytes(items[static_cast<std::size_t>(n)]), QByteArray(kCatalogue[n - 1]));
    // Full-width letters stay full-width.
    QCOMPARE(bytes(items[27]), QByteArray("\xE3\x82\xAA\xE3\x83\x90\xEF\xBC\xB1"));  // オバＱ
    // Spelled as bytes so the check does not rest on how the literal is typed: EF BC A3 and EF BC
    // A4 are U+FF23 and U+FF24, whereas ASCII "CD" would be the two bytes 43 44.
    QCOMPARE(bytes(items[49]), QByteArray("\xEF\xBC\xA3\xEF\xBC\xA4"));              // ＣＤ
}

void TestQuiz::ranges()
{
    // These limits cut the catalogue into 1 to 15, 16 to 30, 31 to 40 and 41 to 50. Moving a name
    // across a limit changes which questions 4 and 5 its game shows, so names and limits must
    // change together.
    QCOMPARE(quiz::ItemCount, 50);
    QCOMPARE(quiz::EatingLast, 15);
    QCOMPARE(quiz::PeopleLast, 30);
    QCOMPARE(quiz::CreaturesLast, 40);
}

// --------------------------------------------------------------------- draw

void TestQuiz::draw_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("itemNo");
    const double inf = std::numeric_limits<double>::infinity();
    // 0, the largest value below 1, NaN and 1: the test without Qt.
    QTest::newRow("smallest subnormal -> 1") << std::numeric_limits<double>::denorm_min() << 1;
    QTest::newRow("0.01 -> 1") << 0.01 << 1;
    // 0.25 * 50 is 12.5, which lies in the thirteenth slice.
    QTest::newRow("0.25 -> 13") << 0.25 << 13;
    // 0.5 * 50 is exactly 25, the border between items 25 and 26. A border belongs to the upper
    // item, so rounding up instead of taking the floor and adding 1 would give 25 and fail here.
    QTest::newRow("0.5 -> 26") << 0.5 << 26;
    QTest::newRow("0.99 -> 50") << 0.99 << 50;
    // Out of range: clamped. Below 0 and NaN give 1, 1 and above give 50.
    QTest::newRow("-0.0 -> 1") << -0.0 << 1;
    QTest::newRow("-denorm -> 1") << -std::numeric_limits<double>::denorm_min() << 1;
    // Scaled by 50 this is -25, so without clamping the result would be a negative item number.
    // The tiny negative rows around it test the sign alone, as their product is practically zero.
    QTest::newRow("-0.5 -> 1") << -0.5 << 1;
    QTest::newRow("-1e300 -> 1") << -1e300 << 1;
    QTest::newRow("-inf -> 1") << -inf << 1;
    // Comparisons with NaN are false, so a clamp written only as "below 0" and "at least 1" would
    // let it through to the integer conversion.
    QTest::newRow("-NaN -> 1") << -std::numeric_limits<double>::quiet_NaN() << 1;
    QTest::newRow("1 + ulp -> 50") << std::nextafter(1.0, 2.0) << 50;
    QTest::newRow("1.5 -> 50") << 1.5 << 50;
    // Scaled values this large do not fit an int, and converting them is undefined behaviour in
    // C++, so the clamp has to come before the conversion.
    QTest::newRow("1e300 -> 50") << 1e300 << 50;
    QTest::newRow("max -> 50") << std::numeric_limits<double>::max() << 50;
    QTest::newRow("inf -> 50") << inf << 50;
}

void TestQuiz::draw()
{
    QFETCH(double, r);
    QFETCH(int, itemNo);
    FixedSource source(r);
    QCOMPARE(quiz::DrawItemNo(source), itemNo);
    // One read per draw holds for clamped values too: an out-of-range number is mapped to an end
    // of the catalogue, not drawn again.
    QCOMPARE(source.reads, 1);
}

void TestQuiz::drawEveryMidpoint()
{
    for (int n = 1; n <= quiz::ItemCount; ++n) {
        FixedSource source(valueFor(n));
        QCOMPARE(quiz::DrawItemNo(source), n);
    }
    // Both ends of each slice, as near the edges as double allows.
    for (int k = 1; k < quiz::ItemCount; ++k) {
        // Item k ends and item k + 1 begins at k / 50. For k = 1 the edge is 0.02: a value just
        // below gives item 1, one just above gives item 2. The loop stops at 49 because 50 / 50 is
        // 1, already outside the half-open range.
        const double edge = static_cast<double>(k) / quiz::ItemCount;
        FixedSource below(std::nextafter(edge, 0.0) - 1e-12);
        FixedSource above(std::nextafter(edge, 1.0) + 1e-12);
        QCOMPARE(quiz::DrawItemNo(below), k);
        QCOMPARE(quiz::DrawItemNo(above), k + 1);
    }
}

void TestQuiz::drawReadsOnce()
{
    // Goes through Game::start() instead of DrawItemNo(), so a second read added anywhere in
    // starting a game shows up here. The value 0.5 is the border case that gives item 26.
    FixedSource source(0.5);
    quiz::Game game;
    game.start(source);
    QCOMPARE(source.reads, 1);
    QCOMPARE(game.ItemNo, 26);
}

void TestQuiz::drawSpread()
{
    constexpr int draws = 500000;
    quiz::Random random;
    // The fixed seed makes the counts the same on every run, so the tolerances below cannot fail
    // now and then by chance.
    random.seed(20240607u);
    // One slot more than there are items, so an item number is its own index and slot 0 must stay
    // at zero.
    std::array<int, quiz::ItemCount + 1> counts{};
    for (int i = 0; i < draws; ++i) {
        const int n = quiz::DrawItemNo(random);
        // Checked before n is used as an index: a failed QVERIFY leaves the slot, so a bad number
        // does not write outside counts.
        QVERIFY(n >= 1 && n <= quiz::ItemCount);
        ++counts[static_cast<std::size_t>(n)];
    }
    QCOMPARE(counts[0], 0);
    const double mean = static_cast<double>(draws) / quiz::ItemCount;  // 10,000
    double chi2 = 0.0;
    for (int n = 1; n <= quiz::ItemCount; ++n) {
        const double c = counts[static_cast<std::size_t>(n)];
        QVERIFY2(c > 0, qPrintable(QStringLiteral("item %1 never drawn").arg(n)));
        // The tolerance is 1,000 draws either way. With 500,000 draws at 1/50 the standard
        // deviation is about 99, so a fair draw stays far inside it and only a clearly favoured or
        // neglected item fails.
        QVERIFY2(std::abs(c - mean) <= 0.10 * mean,
                 qPrintable(QStringLiteral("item %1 drawn %2 times").arg(n).arg(c)));
        // Each item adds its squared deviation over the mean: 10,100 draws would add 100 * 100 /
        // 10,000 = 1. The sum catches many small biases that each pass the tolerance above.
        chi2 += (c - mean) * (c - mean) / mean;
    }
    // 49 degrees of freedom: the 0.1 % critical value is about 85.4.
    QVERIFY2(chi2 < 85.4, qPrintable(QStringLiteral("chi-square %1").arg(chi2)));
}

// ---------------------------------------------------------------- generator

void TestQuiz::randomNeverOne()
{
    quiz::Random random;
    random.seed(1);
    for (int i = 0; i < 1000000; ++i) {
        // The range is half-open: 0 may occur, 1 may not. A 1 would land on the clamp in the draw
        // and add weight to item 50.
        const double r = random.next();
        QVERIFY(r >= 0.0);
        QVERIFY(r < 1.0);
        // 53 bits: r * 2^53 is a whole number below 2^53.
        const double scaled = r * 0x1.0p53;
        QCOMPARE(std::floor(scaled), scaled);
    }
    // The largest value the formula can give is 1 - 2^-53.
    QCOMPARE(static_cast<double>(std::numeric_limits<std::uint64_t>::max() >> 11) * 0x1.0p-53,
             std::nextafter(1.0, 0.0));
}

void TestQuiz::randomSameSeedSameSequence()
{
    // The default seed gives one sequence: the test without Qt.
    quiz::Random c;
    quiz::Random d;
    // Both generators get the same seed and are then advanced in step. A difference would mean
    // that state is shared between objects or that something other than the seed feeds the
    // sequence.
    c.seed(987654321u);
    d.seed(987654321u);
    for (int i = 0; i < 10000; ++i)
        QCOMPARE(c.next(), d.next());

    quiz::Random e;
    // A seed one higher, to show that neighbouring seeds do not lead to the same sequence. A new
    // generator takes the original seed because c and d have already moved 10,000 steps on.
    e.seed(987654322u);
    quiz::Random f;
    f.seed(987654321u);
    int same = 0;
    // Both sides advance on each turn, so values at the same position are compared. A single
    // coincidence is allowed; only 100 matches out of 100 fail.
    for (int i = 0; i < 100; ++i)
        same += e.next() == f.next() ? 1 : 0;
    QVERIFY(same < 100);
}

void TestQuiz::randomSeedRestarts()
{
    quiz::Random random;
    random.seed(42);
    std::vector<double> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(random.next());
    // Seeding again after 100 draws must replace the whole state. Anything left over from those
    // draws would make the second run differ from the values kept in first.
    random.seed(42);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(random.next(), first[static_cast<std::size_t>(i)]);
}

void TestQuiz::randomSeedFromClock()
{
    quiz::Random random;
    random.seedFromClock();
    // Left unseeded on purpose, so it yields the default sequence. The clock seed cannot be
    // predicted, which leaves two things to check: the range, and that the values are not that
    // default sequence throughout.
    quiz::Random fixed;
    int same = 0;
    for (int i = 0; i < 100; ++i) {
        const double r = random.next();
        QVERIFY(r >= 0.0 && r < 1.0);
        same += r == fixed.next() ? 1 : 0;
    }
    QVERIFY(same < 100);  // not the fixed default sequence
}

// ------------------------------------------------------------------- script

namespace {

// The program's question of that label ("Q4A"); nullptr when it has none.
const quiz::Question* programQuestion(const QByteArray& label)
{
    // Walks the enum by value, which relies on the variants being numbered from 0 without gaps and
    // on Q5E being the last. A variant added after Q5E would not be looked at until this bound is
    // moved.
    for (int v = 0; v <= static_cast<int>(quiz::Variant::Q5E); ++v) {
        const quiz::Question& q = quiz::question(static_cast<quiz::Variant>(v));
        // The label alone is not enough: the entry must also carry the variant it was looked up
        // by. A question stored in another variant's place is thus treated as not found.
        if (bytes(q.label) == label && q.variant == static_cast<quiz::Variant>(v))
            return &q;
    }
    return nullptr;
}

}  // namespace

void TestQuiz::script_data()
{
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("options");
    // The rows come from the fixture, so each scripted question is looked for in the program.
    // scriptHasEveryVariant() covers the opposite direction.
    for (const fixtures::ScriptedQuestion& q : fixtures::questionScript())
        QTest::newRow(qPrintable(q.variant)) << q.variant.toUtf8() << q.number << q.text.toUtf8()
                                             << q.options.join(u'|').toUtf8();
}

void TestQuiz::script()
{
    QFETCH(QByteArray, label);
    QFETCH(int, number);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, options);
    const quiz::Question* q = programQuestion(label);
    // Has to come before the comparisons, which dereference q; on failure it leaves the slot.
    QVERIFY2(q, "the program has no question of this label");
    QCOMPARE(q->number, number);
    QCOMPARE(bytes(q->text), text);
    QCOMPARE(optionsOf(*q), options);
    // Options are one more than their separators: "a|b|c" has two bars and three options.
    QCOMPARE(q->optionCount(), static_cast<int>(options.count('|')) + 1);
    QVERIFY(q->optionCount() == 2 || q->optionCount() == 3 || q->optionCount() == 4
            || q->optionCount() == 6);
    // Japanese spacing only: question 1 has U+3000 between "？" and
    // "それとも", and no text has an ASCII space or a line break.
    if (label == "Q1")
        QVERIFY(text.contains("？\xE3\x80\x80それとも"));
    // Searching bytes is enough here: in UTF-8 each byte of a multi-byte character is 0x80 or
    // above, so a match on an ASCII space cannot come from inside a Japanese character.
    QVERIFY(!text.contains(' ') && !options.contains(' '));
    QVERIFY(!text.contains('\n') && !text.contains('\r'));
}

void TestQuiz::scriptHasEveryVariant()
{
    // The last enumerator plus 1 is the number of variants, as they count from 0. Equal sizes,
    // together with the lookup of each label below, rule out a variant that the script does not
    // cover and a surplus script entry.
    QCOMPARE(fixtures::questionScript().size(), static_cast<int>(quiz::Variant::Q5E) + 1);
    for (int v = 0; v <= static_cast<int>(quiz::Variant::Q5E); ++v) {
        const QString l = QString::fromUtf8(label(static_cast<quiz::Variant>(v)));
        QVERIFY2(fixtures::scriptedQuestion(l).variant == l, qPrintable(l));
    }
}

void TestQuiz::variantForEveryState()
{
    // The variant letter of questions 4 and 5 for items 1 to 50, one
    // character an item, by the answer to question 3.
    const QByteArray q4[3] = {{},
                              "AAAAAAAAAAAAAAACCCCCCCCCCCCCCCCCCCCCCCCCDDDDDDDDDD",
                              "BBBBBBBBBBBBBBBCCCCCCCCCCCCCCCCCCCCCCCCCDDDDDDDDDD"};
    // Entry 0 is empty so that the answer, 1 or 2, is the index. The two rows differ only in their
    // first 15 letters: from item 16 on, the answer to question 3 has no influence.
    const QByteArray q5[3] = {{},
                              "AAAAAAAAAAAAAAACCCCCCCCCCCCCCCDDDDDDDDDDEEEEEEEEEE",
                              "BBBBBBBBBBBBBBBCCCCCCCCCCCCCCCDDDDDDDDDDEEEEEEEEEE"};
    for (int item = 1; item <= 50; ++item) {
        for (int a3 = 1; a3 <= 2; ++a3) {
            // Letters sit at item - 1. Item 35 reads position 34, which is C in the rows for
            // question 4 and D in those for question 5, so Q4C and Q5D are expected whichever
            // answer was given.
            const auto i = static_cast<qsizetype>(item - 1);
            QCOMPARE(label(quiz::variantFor(1, item, a3)), QByteArray("Q1"));
            QCOMPARE(label(quiz::variantFor(2, item, a3)), QByteArray("Q2"));
            QCOMPARE(label(quiz::variantFor(3, item, a3)), QByteArray("Q3"));
            QCOMPARE(label(quiz::variantFor(4, item, a3)), "Q4" + q4[a3].mid(i, 1));
            QCOMPARE(label(quiz::variantFor(5, item, a3)), "Q5" + q5[a3].mid(i, 1));
            // questionFor() must lead to the same question as variantFor() followed by question(),
            // so both routes are held to the same table.
            QCOMPARE(bytes(quiz::questionFor(4, item, a3).label), "Q4" + q4[a3].mid(i, 1));
            QCOMPARE(bytes(quiz::questionFor(5, item, a3).label), "Q5" + q5[a3].mid(i, 1));
            QCOMPARE(quiz::question(quiz::variantFor(4, item, a3)).number, 4);
            QCOMPARE(quiz::question(quiz::variantFor(5, item, a3)).number, 5);
        }
        // answer3 is not read for questions 1 to 3.
        QCOMPARE(quiz::variantFor(3, item, 0), quiz::Variant::Q3);
        QCOMPARE(quiz::variantFor(1, item, 99), quiz::Variant::Q1);
    }
}

void TestQuiz::variantForThrows_data()
{
    QTest::addColumn<int>("questionNo");
    QTest::addColumn<int>("itemNo");
    QTest::addColumn<int>("answer3");
    QTest::newRow("question 0") << 0 << 1 << 1;
    QTest::newRow("question 6") << 6 << 1 << 1;
    QTest::newRow("question -1") << -1 << 20 << 1;
    // Questions 1 and 2 are the same for each item, yet a bad item number must still be refused
    // there.
    QTest::newRow("item 0, q1") << 1 << 0 << 1;
    QTest::newRow("item 51, q2") << 2 << 51 << 1;
    QTest::newRow("item 0, q4") << 4 << 0 << 1;
    QTest::newRow("item 51, q4") << 4 << 51 << 1;
    QTest::newRow("item -5, q5") << 5 << -5 << 2;
    QTest::newRow("item 51, q5") << 5 << 51 << 2;
    QTest::newRow("answer 0, q4, item 1") << 4 << 1 << 0;
    QTest::newRow("answer 3, q4, item 15") << 4 << 15 << 3;
    QTest::newRow("answer 0, q5, item 1") << 5 << 1 << 0;
    // For item 20 the answer to question 3 does not influence the variant, but it is still
    // validated at questions 4 and 5. The next two rows ask the same of the later item groups.
    QTest::newRow("answer 3, q5, item 20") << 5 << 20 << 3;
    QTest::newRow("answer 6, q4, item 45") << 4 << 45 << 6;
    QTest::newRow("answer -1, q5, item 35") << 5 << 35 << -1;
}

void TestQuiz::variantForThrows()
{
    QFETCH(int, questionNo);
    QFETCH(int, itemNo);
    QFETCH(int, answer3);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, quiz::variantFor(questionNo, itemNo, answer3));
}

// ---------------------------------------------------------------- game flow

void TestQuiz::optionCounts_data()
{
    QTest::addColumn<int>("itemNo");
    QTest::addColumn<int>("answer3");
    QTest::addColumn<QByteArray>("counts");
    QTest::addColumn<QByteArray>("labels");
    // Item 1 eaten, all first options: the test without Qt.
    QTest::newRow("item 4 (乾電池), eaten like food") << 4 << 1 << QByteArray("2,3,2,4,6")
                                                  << QByteArray("Q1,Q2,Q3,Q4A,Q5A");
    // The group follows from the item number alone: item 4 lies within 1 to 15, so it gets the
    // food questions whatever its name says. Answering 2 at question 3 switches to Q4B and Q5B,
    // and question 4 then has 2 options, not 4.
    QTest::newRow("item 4 (乾電池), never eaten") << 4 << 2 << QByteArray("2,3,2,2,6")
                                              << QByteArray("Q1,Q2,Q3,Q4B,Q5B");
    QTest::newRow("item 15, eaten") << 15 << 1 << QByteArray("2,3,2,4,6")
                                    << QByteArray("Q1,Q2,Q3,Q4A,Q5A");
    QTest::newRow("item 1, never eaten") << 1 << 2 << QByteArray("2,3,2,2,6")
                                         << QByteArray("Q1,Q2,Q3,Q4B,Q5B");
    QTest::newRow("item 15, never eaten") << 15 << 2 << QByteArray("2,3,2,2,6")
                                          << QByteArray("Q1,Q2,Q3,Q4B,Q5B");
    // From item 16 on, both answers to question 3 must give the same counts and labels, so each
    // border item is played with each answer.
    for (int a3 = 1; a3 <= 2; ++a3) {
        QTest::addRow("item 16, answer %d", a3) << 16 << a3 << QByteArray("2,3,2,2,6")
                                                << QByteArray("Q1,Q2,Q3,Q4C,Q5C");
        QTest::addRow("item 30, answer %d", a3) << 30 << a3 << QByteArray("2,3,2,2,6")
                                                << QByteArray("Q1,Q2,Q3,Q4C,Q5C");
        // Item 30 to 31 is a border for question 5 only: question 4 stays Q4C while question 5
        // goes from Q5C with 6 options to Q5D with 4.
        QTest::addRow("item 31, answer %d", a3) << 31 << a3 << QByteArray("2,3,2,2,4")
                                                << QByteArray("Q1,Q2,Q3,Q4C,Q5D");
        QTest::addRow("item 40, answer %d", a3) << 40 << a3 << QByteArray("2,3,2,2,4")
                                                << QByteArray("Q1,Q2,Q3,Q4C,Q5D");
        QTest::addRow("item 41, answer %d", a3) << 41 << a3 << QByteArray("2,3,2,2,2")
                                                << QByteArray("Q1,Q2,Q3,Q4D,Q5E");
        QTest::addRow("item 50, answer %d", a3) << 50 << a3 << QByteArray("2,3,2,2,2")
                                                << QByteArray("Q1,Q2,Q3,Q4D,Q5E");
    }
}

void TestQuiz::optionCounts()
{
    QFETCH(int, itemNo);
    QFETCH(int, answer3);
    QFETCH(QByteArray, counts);
    QFETCH(QByteArray, labels);
    quiz::Game game;
    quiz::ResultRecord record;
    QByteArray shown;
    // Option 1 exists at each question, so only the third choice steers the path.
    QCOMPARE(play(game, record, itemNo, {1, 1, answer3, 1, 1}, &shown), counts);
    QCOMPARE(shown, labels);
    QCOMPARE(game.Answers[3], answer3);
    QCOMPARE(bytes(record.ResultItem), QByteArray(kCatalogue[itemNo - 1]));
}

void TestQuiz::firstOptions_data()
{
    QTest::addColumn<int>("itemNo");
    QTest::addColumn<QByteArray>("answer4");
    QTest::addColumn<QByteArray>("answer5");
    // Item 1: the test without Qt.
    QTest::newRow("item 15") << 15 << QByteArray("生で食べた") << QByteArray("おいしかった");
    QTest::newRow("item 16") << 16 << QByteArray("身近にいる") << QByteArray("尊敬している");
    QTest::newRow("item 30") << 30 << QByteArray("身近にいる") << QByteArray("尊敬している");
    QTest::newRow("item 31") << 31 << QByteArray("身近にいる") << QByteArray("かわいい");
    QTest::newRow("item 40") << 40 << QByteArray("身近にいる") << QByteArray("かわいい");
    QTest::newRow("item 41") << 41 << QByteArray("持っている") << QByteArray("使ったことがある");
    QTest::newRow("item 50") << 50 << QByteArray("持っている") << QByteArray("使ったことがある");
}

void TestQuiz::firstOptions()
{
    QFETCH(int, itemNo);
    QFETCH(QByteArray, answer4);
    QFETCH(QByteArray, answer5);
    quiz::Game game;
    quiz::ResultRecord record;
    QVERIFY(record.ResultItem.empty());
    // A new record starts empty, so the texts found after the game must have been written by it.
    for (const auto& t : record.AnswerTexts)
        QVERIFY(t.empty());
    // Only the first three counts are the same for these items. The prefix still catches a broken
    // game, as the error texts start with "bad".
    QVERIFY(play(game, record, itemNo, {1, 1, 1, 1, 1}).startsWith("2,3,2,"));
    for (int q = 1; q <= 5; ++q)
        QCOMPARE(game.Answers[static_cast<std::size_t>(q)], 1);
    // Answer texts are stored under the question number, so entry 0 stays unused even after a
    // finished game.
    QVERIFY(record.AnswerTexts[0].empty());
    QCOMPARE(bytes(record.AnswerTexts[1]), QByteArray("好き"));
    QCOMPARE(bytes(record.AnswerTexts[2]), QByteArray("実際に見たことがある"));
    QCOMPARE(bytes(record.AnswerTexts[3]), QByteArray("食べたことがある"));
    QCOMPARE(bytes(record.AnswerTexts[4]), answer4);
    QCOMPARE(bytes(record.AnswerTexts[5]), answer5);
    QCOMPARE(bytes(record.ResultItem), QByteArray(kCatalogue[itemNo - 1]));
    QCOMPARE(bytes(record.ResultItem), bytes(quiz::Items[static_cast<std::size_t>(game.ItemNo)]));
    QVERIFY(!game.underWay());
}

void TestQuiz::nonFirstChoices_data()
{
    QTest::addColumn<int>("itemNo");
    QTest::addColumn<int>("a1");
    QTest::addColumn<int>("a2");
    QTest::addColumn<int>("a3");
    QTest::addColumn<int>("a4");
    QTest::addColumn<int>("a5");
    QTest::addColumn<QByteArray>("texts");
    // Columns are the item, the answers to questions 1 to 5, then the five recorded texts joined
    // in question order.
    QTest::newRow("item 1, never eaten, 1st")
        << 1 << 1 << 1 << 2 << 1 << 1
        << QByteArray("好き|実際に見たことがある|食べたことなどない|食べたいと思う|かなりおいしいと思う");
    QTest::newRow("item 15, never eaten, last")
        << 15 << 2 << 3 << 2 << 2 << 6
        << QByteArray("嫌い|見たことはない|食べたことなどない|食べたいとは思わない|食べ物ではないと思う");
    // The fourth option at question 4 exists only because question 3 was answered with 1, which
    // leads to Q4A. With answer 2 the game would show Q4B, and its two options would make 4 an
    // error.
    QTest::newRow("item 7, eaten, last")
        << 7 << 2 << 2 << 1 << 4 << 6
        << QByteArray("嫌い|ＴＶや写真などで見たことがある|食べたことがある|電子レンジでチンして食べた|"
                      "かなりまずかった");
    QTest::newRow("item 16, Q5C 6")
        << 16 << 1 << 1 << 1 << 1 << 6
        << QByteArray("好き|実際に見たことがある|食べたことがある|身近にいる|殺意を抱いている");
    QTest::newRow("item 30, never eaten, Q5C 5")
        << 30 << 1 << 2 << 2 << 2 << 5
        << QByteArray("好き|ＴＶや写真などで見たことがある|食べたことなどない|自分には縁遠い|殴ってやりたい");
    QTest::newRow("item 35, Q5D 4")
        << 35 << 1 << 1 << 2 << 2 << 4
        << QByteArray("好き|実際に見たことがある|食べたことなどない|自分には縁遠い|ギュッと抱きしめたい");
    QTest::newRow("item 50, Q5E 2")
        << 50 << 2 << 3 << 2 << 2 << 2
        << QByteArray("嫌い|見たことはない|食べたことなどない|持っていない|使ったことはない");
}

void TestQuiz::nonFirstChoices()
{
    QFETCH(int, itemNo);
    QFETCH(int, a1);
    QFETCH(int, a2);
    QFETCH(int, a3);
    QFETCH(int, a4);
    QFETCH(int, a5);
    QFETCH(QByteArray, texts);
    quiz::Game game;
    quiz::ResultRecord record;
    const std::array<int, 5> choices{a1, a2, a3, a4, a5};
    QVERIFY(!play(game, record, itemNo, choices).startsWith("bad"));
    QByteArray joined;
    for (int q = 1; q <= 5; ++q) {
        // The game keeps option numbers while the record keeps texts; both are checked, so a right
        // number stored with a wrong text is noticed.
        QCOMPARE(game.Answers[static_cast<std::size_t>(q)], choices[static_cast<std::size_t>(q - 1)]);
        if (q != 1)
            joined += '|';
        joined += bytes(record.AnswerTexts[static_cast<std::size_t>(q)]);
    }
    QCOMPARE(joined, texts);
    QCOMPARE(bytes(record.ResultItem), QByteArray(kCatalogue[itemNo - 1]));
}

void TestQuiz::secondGameRewritesRecord()
{
    quiz::Game game;
    quiz::ResultRecord record;
    QCOMPARE(play(game, record, 3, {1, 1, 1, 1, 1}), QByteArray("2,3,2,4,6"));
    QCOMPARE(bytes(record.ResultItem), QByteArray("ハンバーグ"));
    QCOMPARE(bytes(record.AnswerTexts[5]), QByteArray("おいしかった"));

    // Same Game object, same record: a new draw, every entry rewritten.
    FixedSource source(valueFor(45));
    // Started directly instead of through play(), so the state can be inspected between start()
    // and the first answer. The finished game had stayed at question 5, and start() must bring it
    // back to 1.
    game.start(source);
    QCOMPARE(game.ItemNo, 45);
    QCOMPARE(game.QuestionNo, 1);
    QVERIFY(game.underWay());
    // Option 2 throughout differs from the first game's choices, so a text left over from that
    // game cannot pass as the new one.
    const std::array<int, 5> choices{2, 2, 2, 2, 2};
    for (int q = 1; q <= 5; ++q)
        game.next(choices[static_cast<std::size_t>(q - 1)], record);
    QCOMPARE(bytes(record.AnswerTexts[1]), QByteArray("嫌い"));
    QCOMPARE(bytes(record.AnswerTexts[2]), QByteArray("ＴＶや写真などで見たことがある"));
    QCOMPARE(bytes(record.AnswerTexts[3]), QByteArray("食べたことなどない"));
    QCOMPARE(bytes(record.AnswerTexts[4]), QByteArray("持っていない"));
    QCOMPARE(bytes(record.AnswerTexts[5]), QByteArray("使ったことはない"));
    QCOMPARE(bytes(record.ResultItem), QByteArray("シャープペンシル"));

    // A fresh Game object (the window rebuilt) writes the same record anew.
    quiz::Game fresh;
    QByteArray labels;
    QCOMPARE(play(fresh, record, 33, {1, 3, 1, 2, 3}, &labels), QByteArray("2,3,2,2,4"));
    QCOMPARE(labels, QByteArray("Q1,Q2,Q3,Q4C,Q5D"));
    QCOMPARE(bytes(record.AnswerTexts[1]), QByteArray("好き"));
    QCOMPARE(bytes(record.AnswerTexts[2]), QByteArray("見たことはない"));
    QCOMPARE(bytes(record.AnswerTexts[3]), QByteArray("食べたことがある"));
    QCOMPARE(bytes(record.AnswerTexts[4]), QByteArray("自分には縁遠い"));
    QCOMPARE(bytes(record.AnswerTexts[5]), QByteArray("気持ち悪い"));
    QCOMPARE(bytes(record.ResultItem), QByteArray("三毛猫"));
}

void TestQuiz::sameItemTwice()
{
    quiz::Game game;
    quiz::ResultRecord record;
    // The same source serves both games and yields the same value, so item 12 must come up twice:
    // a draw does not exclude the previous item. The read counter runs on, giving 2 at the end.
    FixedSource source(valueFor(12));
    for (int g = 0; g < 2; ++g) {
        game.start(source);
        QCOMPARE(game.ItemNo, 12);
        for (int q = 1; q <= 5; ++q)
            game.next(1, record);
        QCOMPARE(bytes(record.ResultItem), QByteArray("テレビ"));
    }
    QCOMPARE(source.reads, 2);
}

void TestQuiz::wholeGameWithRandom()
{
    // Successive games continue one sequence of one generator.
    quiz::Random random;
    random.seed(7);
    // Seeded like random and advanced by one DrawItemNo() per game. The two stay in step only
    // while a game takes exactly one number from its generator; an extra read would shift the
    // following items.
    quiz::Random mirror;
    mirror.seed(7);
    quiz::Game game;
    quiz::ResultRecord record;
    for (int g = 0; g < 200; ++g) {
        game.start(random);
        QCOMPARE(game.ItemNo, quiz::DrawItemNo(mirror));
        QCOMPARE(game.QuestionNo, 1);
        quiz::Game::Outcome outcome = quiz::Game::Outcome::NextQuestion;
        for (int q = 1; q <= 5; ++q) {
            QCOMPARE(game.QuestionNo, q);
            // The remainder lies between 0 and the option count less 1, so adding 1 gives a valid
            // option. In game 0 at question 1, with 2 options, it is 1 % 2 + 1 = 2. The count must
            // be read before next(), since it belongs to the question now shown.
            const int option = (g + q) % game.current().optionCount() + 1;
            outcome = game.next(option, record);
        }
        QCOMPARE(outcome, quiz::Game::Outcome::Finished);
        QCOMPARE(bytes(record.ResultItem), bytes(quiz::itemName(game.ItemNo)));
    }
}

void TestQuiz::guardsOption_data()
{
    QTest::addColumn<int>("itemNo");
    QTest::addColumn<int>("questionNo");  // the question at which to misuse
    QTest::addColumn<int>("option");
    // Options 0, 3 and 7 at question 1: the test without Qt.
    QTest::newRow("q1 option -1") << 1 << 1 << -1;
    QTest::newRow("q1 option int max") << 1 << 1 << std::numeric_limits<int>::max();
    QTest::newRow("q1 option int min") << 1 << 1 << std::numeric_limits<int>::min();
    QTest::newRow("q2 option 4 of 3") << 20 << 2 << 4;
    QTest::newRow("q3 option 3 of 2") << 20 << 3 << 3;
    QTest::newRow("q4A option 5 of 4") << 1 << 4 << 5;
    QTest::newRow("q4C option 3 of 2") << 20 << 4 << 3;
    QTest::newRow("q5A option 7 of 6") << 1 << 5 << 7;
    QTest::newRow("q5A option 0") << 1 << 5 << 0;
    QTest::newRow("q5D option 5 of 4") << 35 << 5 << 5;
    QTest::newRow("q5E option 3 of 2") << 45 << 5 << 3;
    // 6 is a valid option at Q5A but not here, so the limit must come from the question being
    // shown and not from the largest question in the script.
    QTest::newRow("q5E option 6 of 2") << 45 << 5 << 6;
}

void TestQuiz::guardsOption()
{
    QFETCH(int, itemNo);
    QFETCH(int, questionNo);
    QFETCH(int, option);
    quiz::Game game;
    quiz::ResultRecord record;
    // The markers make an unwanted write visible; an empty record could not show that an empty
    // text had been written.
    record.ResultItem = "before";
    record.AnswerTexts.fill("before");
    FixedSource source(valueFor(itemNo));
    game.start(source);
    // Plays up to the question under test with option 1, which leads item 1 to Q4A and Q5A. The
    // snapshots are taken after this loop because these answers are written to the record too.
    for (int q = 1; q < questionNo; ++q)
        game.next(1, record);
    const auto answers = game.Answers;
    const auto texts = record.AnswerTexts;
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, game.next(option, record));
    // std::out_of_range derives from std::logic_error, so a caller catching the base class sees
    // the refusal as well. The repeated call also shows that the first one did not change how the
    // game reacts.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, game.next(option, record));
    // Nothing written, nothing advanced; the game goes on.
    QCOMPARE(game.QuestionNo, questionNo);
    QCOMPARE(game.ItemNo, itemNo);
    QVERIFY(game.Answers == answers);
    QVERIFY(record.AnswerTexts == texts);
    // The item name is written only with the last answer, so it still holds the marker even when
    // several questions have been answered.
    QCOMPARE(bytes(record.ResultItem), QByteArray("before"));
    QVERIFY(game.underWay());
    for (int q = questionNo; q <= 5; ++q)
        game.next(1, record);
    QCOMPARE(bytes(record.ResultItem), QByteArray(kCatalogue[itemNo - 1]));
}

// After Finished (before start: the test without Qt).
void TestQuiz::guardsNoGame()
{
    quiz::ResultRecord record;
    quiz::Game game;
    QCOMPARE(play(game, record, 41, {1, 1, 1, 1, 1}), QByteArray("2,3,2,2,2"));
    QCOMPARE(bytes(record.ResultItem), QByteArray("電子レンジ"));
    const auto finished = record.AnswerTexts;
    const auto answers = game.Answers;
    QVERIFY(!game.underWay());
    // Overwritten after the game, since a late write of the same item name would otherwise go
    // unnoticed.
    record.ResultItem = "after";
    QVERIFY_THROWS_EXCEPTION(std::logic_error, game.next(1, record));
    // Item 41 ends on Q5E, which has 2 options, so 2 is a valid choice there: the exception comes
    // from the game being over, not from the option.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, game.next(2, record));
    QVERIFY(record.AnswerTexts == finished);
    QVERIFY(game.Answers == answers);
    QCOMPARE(bytes(record.ResultItem), QByteArray("after"));
    QCOMPARE(game.QuestionNo, 5);  // the last question stays readable
    QCOMPARE(game.current().variant, quiz::Variant::Q5E);
}

void TestQuiz::guardsTamperedState()
{
    // The state is public; a value no game produces must not be used as an
    // index. next() throws and writes nothing.
    quiz::ResultRecord record;
    record.AnswerTexts.fill("before");
    record.ResultItem = "before";
    const auto texts = record.AnswerTexts;

    struct Case { int itemNo; int questionNo; int answer3; };
    // Each case spoils one value and keeps the other two valid: first five item numbers, then
    // three question numbers, then three answers to question 3, paired with questions 4 and 5,
    // where that answer is checked.
    const Case cases[] = {
        {0, 1, 1}, {51, 1, 1}, {-1, 5, 1}, {1000, 5, 1}, {std::numeric_limits<int>::min(), 2, 1},
        {7, 0, 1}, {7, 6, 1}, {7, -3, 1}, {7, 4, 0}, {7, 5, 3}, {20, 5, 9},
    };
    for (const Case& c : cases) {
        quiz::Game game;
        FixedSource source(valueFor(1));
        // Started properly first, so the game is under way and the exception is due to the altered
        // value and not to a game that was not started.
        game.start(source);
        game.ItemNo = c.itemNo;
        game.QuestionNo = c.questionNo;
        game.Answers[3] = c.answer3;
        // Copied after the tampering, so the comparison shows that next() changed nothing, not
        // that it restored a valid state.
        const auto answers = game.Answers;
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, game.next(1, record));
        QVERIFY(game.Answers == answers);
        QCOMPARE(game.QuestionNo, c.questionNo);
        QVERIFY(record.AnswerTexts == texts);
        QCOMPARE(bytes(record.ResultItem), QByteArray("before"));
    }
}

void TestQuiz::askRange()
{
    quiz::Game game;
    for (int q = 1; q <= 5; ++q) {
        // ask() sets the question number without a started game or any answers.
        game.ask(q);
        QCOMPARE(game.QuestionNo, q);
    }
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, game.ask(0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, game.ask(6));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, game.ask(-1));
    // Still 5 from the loop: a refused number must be rejected before QuestionNo is assigned.
    QCOMPARE(game.QuestionNo, 5);
}

// Creates a main() without an application object, which suffices as nothing here needs an event
// loop. The moc output is included after it because a Q_OBJECT class defined in a .cpp file needs
// its meta-object code in the same translation unit.
QTEST_APPLESS_MAIN(TestQuiz)
#include "quiz_core.moc"
