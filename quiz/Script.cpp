// SPDX-License-Identifier: MIT
// The question script: every text exactly as the game asks it.
#include "quiz/Script.h"

#include "quiz/Catalogue.h"

#include <array>
#include <stdexcept>

namespace quiz {

namespace {

using namespace std::string_view_literals;

// The position in each option array is the answer number: option 1 is element 0, and Game::next
// stores that number and copies that text. The arrays have static storage because the rows of
// kQuestions hold only spans into them, and their lengths set the option counts that Game::next
// checks against.
constexpr std::array kQ1Options = {"好き"sv, "嫌い"sv};
constexpr std::array kQ2Options = {
    "実際に見たことがある"sv, "ＴＶや写真などで見たことがある"sv, "見たことはない"sv};
// The order matters beyond display: variantFor takes answer 1 as eaten and answer 2 as not eaten,
// so swapping these two texts would lead to the wrong questions 4 and 5.
constexpr std::array kQ3Options = {"食べたことがある"sv, "食べたことなどない"sv};
constexpr std::array kQ4AOptions = {
    "生で食べた"sv, "焼いて食べた"sv, "煮て食べた"sv, "電子レンジでチンして食べた"sv};
constexpr std::array kQ4BOptions = {"食べたいと思う"sv, "食べたいとは思わない"sv};
constexpr std::array kQ4COptions = {"身近にいる"sv, "自分には縁遠い"sv};
constexpr std::array kQ4DOptions = {"持っている"sv, "持っていない"sv};
constexpr std::array kQ5AOptions = {
    "おいしかった"sv, "少し甘かった"sv, "ちょっと酸っぱかった"sv,
    "結構辛かった"sv, "塩辛かった"sv, "かなりまずかった"sv};
constexpr std::array kQ5BOptions = {
    "かなりおいしいと思う"sv, "甘い味がすると思う"sv, "酸っぱいものだと思う"sv,
    "辛いものだと思う"sv, "塩辛い味がすると思う"sv, "食べ物ではないと思う"sv};
constexpr std::array kQ5COptions = {
    "尊敬している"sv, "友人になりたい"sv, "サインがほしい"sv,
    "あまり近づきたくない"sv, "殴ってやりたい"sv, "殺意を抱いている"sv};
constexpr std::array kQ5DOptions = {
    "かわいい"sv, "恐い"sv, "気持ち悪い"sv, "ギュッと抱きしめたい"sv};
constexpr std::array kQ5EOptions = {"使ったことがある"sv, "使ったことはない"sv};

// Indexed by Variant, in the order of its enumerators.
const std::array<Question, 12> kQuestions = {{
    // Between "？" and "それとも" stands U+3000 IDEOGRAPHIC SPACE.
    {Variant::Q1, 1, "Q1", "あなたはこれが、好きですか？\u3000それとも嫌いですか？", kQ1Options},
    {Variant::Q2, 2, "Q2", "あなたはこれを、見たことがありますか？", kQ2Options},
    {Variant::Q3, 3, "Q3", "あなたはこれを、食べたことはありますか？", kQ3Options},
    {Variant::Q4A, 4, "Q4A", "あなたはこれを、どうやって食べましたか？", kQ4AOptions},
    {Variant::Q4B, 4, "Q4B", "あなたはこれを、食べたいと思いますか？", kQ4BOptions},
    {Variant::Q4C, 4, "Q4C", "これは、あなたの身近にいますか？", kQ4COptions},
    {Variant::Q4D, 4, "Q4D", "あなたは、これを持っていますか？", kQ4DOptions},
    {Variant::Q5A, 5, "Q5A", "それは、どんな味でしたか？", kQ5AOptions},
    {Variant::Q5B, 5, "Q5B", "これは、どんな味だと思いますか？", kQ5BOptions},
    {Variant::Q5C, 5, "Q5C", "あなたは、これについて、どんな感情を抱いていますか？", kQ5COptions},
    {Variant::Q5D, 5, "Q5D", "あなたは、これを見てどう思いますか？", kQ5DOptions},
    {Variant::Q5E, 5, "Q5E", "あなたは、これを使ったことがありますか？", kQ5EOptions},
}};

}  // namespace

std::span<const Question> allQuestions()
{
    return kQuestions;
}

const Question& question(Variant v)
{
    // A negative value wraps to a very large index, so the single comparison below rejects values
    // on both sides of the table.
    const auto index = static_cast<std::size_t>(v);
    if (index >= kQuestions.size())
        throw std::out_of_range("quiz::question: no such variant");
    // The row is found by position alone and its variant field is not compared, so a new
    // enumerator needs its row at the same place.
    return kQuestions[index];
}

Variant variantFor(std::int32_t questionNo, std::int32_t itemNo, std::int32_t answer3)
{
    if (questionNo < 1 || questionNo > 5)
        throw std::out_of_range("quiz::variantFor: question number outside 1 to 5");
    if (itemNo < 1 || itemNo > ItemCount)
        throw std::out_of_range("quiz::variantFor: item number outside 1 to 50");
    // Questions 1 to 3 return before answer3 is looked at, since Game::start has set it to 0 and
    // it stays so until question 3 is answered.
    switch (questionNo) {
    case 1: return Variant::Q1;
    case 2: return Variant::Q2;
    case 3: return Variant::Q3;
    default: break;
    }
    // Without this check, item 5 with answer 0 would fail every eating test and fall through to
    // Q4D or Q5E.
    if (answer3 != 1 && answer3 != 2)
        throw std::out_of_range("quiz::variantFor: answer to question 3 is neither 1 nor 2");

    // The tests, made one after the other in this order. For the values checked above
    // exactly one of them passes.
    if (questionNo == 4) {
        if (itemNo <= EatingLast && answer3 == 1) return Variant::Q4A;
        if (itemNo <= EatingLast && answer3 == 2) return Variant::Q4B;
        // People and creatures share this question and part only at question 5: item 20 gets Q4C
        // then Q5C, item 35 gets Q4C then Q5D.
        if (itemNo > EatingLast && itemNo <= CreaturesLast) return Variant::Q4C;
        return Variant::Q4D;  // itemNo > CreaturesLast && itemNo <= ItemCount
    }
    if (itemNo <= EatingLast && answer3 == 1) return Variant::Q5A;
    if (itemNo <= EatingLast && answer3 == 2) return Variant::Q5B;
    if (itemNo > EatingLast && itemNo <= PeopleLast) return Variant::Q5C;
    if (itemNo > PeopleLast && itemNo <= CreaturesLast) return Variant::Q5D;
    // Items 41 to 50 end here whichever valid answer question 3 got.
    return Variant::Q5E;  // itemNo > CreaturesLast && itemNo <= ItemCount
}

}  // namespace quiz
