// Form data of the rules window.
#include "rules_window/RulesWindow.h"

#include "data/Icons.h"

namespace {

using namespace forms;

constexpr Control kControls[] = {
    // tab kind                 name            idx left  top  width height caption       font                     colour         flags                         container accessible name
    {0,  Kind::ComboBox,      "Combo1",       0,  120,  120, 3855, 360,  nullptr,      {"ＭＳ Ｐゴシック", 12}, DefaultColour, NoFlags,                      nullptr, "ルールの項目"},
    {1,  Kind::TextBox,       "Text1",        0,  120,  600, 5055, 3855, nullptr,      {"ＭＳ ゴシック", 12},   DefaultColour, MultiLine | Locked | VScroll, nullptr, "ルールの説明文"},
    {2,  Kind::CommandButton, "ボタン閉じる", 0,  4080, 120, 1095, 375,  "閉じる(&C)", {},                      DefaultColour},
    // A line from (left, top) to (width, height): its two end points.
    {-1, Kind::Line,          "Line1",        0,  0,    0,   5400, 0,    nullptr,      {},                      DefaultColour},
};

constexpr Menu kMenus[] = {
    // name              idx caption                  parent            checked
    {"メニュー閉じる",  0,  "閉じる(&C)",            nullptr},
    {"メニューサイズ",  0,  "表示サイズ(&S)",        nullptr},
    {"サイズ",          9,  "小さい(9ピクセル)&S",   "メニューサイズ"},
    {"サイズ",          12, "普通(12ピクセル)&N",    "メニューサイズ", true},
    {"サイズ",          16, "大きい(16ピクセル)&L",  "メニューサイズ"},
};

}  // namespace

const forms::FormData THELP::Data{
    .name = "THELP",
    .caption = "ルールの説明",
    .clientWidth = 5370,
    .clientHeight = 4650,
    .controls = kControls,
    .menus = kMenus,
    .icon = rulesIcon,
};
