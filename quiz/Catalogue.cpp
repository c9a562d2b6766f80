// SPDX-License-Identifier: MIT
// The item catalogue and the draw of the hidden item.
#include "quiz/Catalogue.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace quiz {

// Row n of the catalogue is Items[n]. Exact texts, UTF-8.
const std::array<std::string_view, ItemCount + 1> Items = {
    "",  // no item 0
    // 1 to 15: the eating range
    "ピーマン", "にんじん", "ハンバーグ", "乾電池", "ツバメの巣",
    "腐った肉", "カレーライス", "バナナ", "キャビア", "キムチ",
    "スパゲティ", "テレビ", "時計", "牛丼", "目玉焼き",
    // 16 to 30: people and characters
    "ヌボラ", "ケペリナ", "総理大臣", "天皇陛下", "右隣の人",
    "自分自身", "左隣の人", "ミッキーマウス", "ゾモコ", "リュルペ",
    "殺人鬼", "オバＱ", "ドラえもん", "名犬ラッシー", "アメリカ大統領",
    // 31 to 40: creatures and creature-like things
    "ゴキブリ", "かぶと虫", "三毛猫", "熊のぬいぐるみ", "ゴジラ",
    "蚊", "ハエ", "白クマ", "カラス", "幽霊",
    // 41 to 50: things, languages and products
    "電子レンジ", "英語", "日本語", "ベナン語", "シャープペンシル",
    "消しゴム", "ピアノ", "パソコン", "ＣＤ", "バイアグラ",
};

std::string_view itemName(std::int32_t n)
{
    if (n < 1 || n > ItemCount)
        throw std::out_of_range("quiz::itemName: item number outside 1 to 50");
    return Items[static_cast<std::size_t>(n)];
}

Random::Random() : engine_(std::mt19937_64::default_seed) {}

void Random::seed(std::uint64_t value)
{
    engine_.seed(value);
}

void Random::seedFromClock()
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    seed(static_cast<std::uint64_t>(ns));
}

double Random::next()
{
    // The top 53 bits of one 64-bit output, scaled by 2^-53: a multiple of
    // 2^-53 in [0, 1 - 2^-53], so never 1.0.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

std::int32_t DrawItemNo(UniformSource& source)
{
    const double r = source.next();  // the one read of the source
    // Clamping, for a source that breaks its [0, 1) contract:
    //   NaN or r < 0   -> item 1  (as if r were 0)
    //   r >= 1 (+inf)  -> item 50 (as if r were just below 1)
    if (!(r >= 0.0))
        return 1;
    if (r >= 1.0)
        return ItemCount;
    const double whole = std::floor(r * static_cast<double>(ItemCount));  // 0 to 49
    if (whole >= static_cast<double>(ItemCount - 1))
        return ItemCount;
    return static_cast<std::int32_t>(whole) + 1;
}

}  // namespace quiz
