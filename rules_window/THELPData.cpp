// SPDX-License-Identifier: MIT
// Form data of the rules window.
#include "rules_window/RulesWindow.h"

#include "data/Icons.h"

namespace {

using namespace forms;
using C = THELPControl;

constexpr Control kControls[] = {
    // handle          tab kind                 name            idx left  top  width height caption       font                     colour         flags                         container accessible name
    {C::Combo1,      0,  Kind::ComboBox,      "Combo1",       0,  120,  120, 3855, 360,  nullptr,      {"ＭＳ Ｐゴシック", 12}, DefaultColour, NoFlags,                      {},       "ルールの項目"},
    {C::Text1,       1,  Kind::TextBox,       "Text1",        0,  120,  600, 5055, 3855, nullptr,      {"ＭＳ ゴシック", 12},   DefaultColour, MultiLine | Locked | VScroll, {},       "ルールの説明文"},
    {C::ButtonClose, 2,  Kind::CommandButton, "ボタン閉じる", 0,  4080, 120, 1095, 375,  "閉じる(&C)", {},                      DefaultColour},
    // A line from (left, top) to (width, height): its two end points.
    {C::Line1,       -1, Kind::Line,          "Line1",        0,  0,    0,   5400, 0,    nullptr,      {},                      DefaultColour},
};

constexpr Menu kMenus[] = {
    // handle        name              idx caption                  parent        checked
    {C::MenuClose, "メニュー閉じる",  0,  "閉じる(&C)",            {}},
    {C::MenuSize,  "メニューサイズ",  0,  "表示サイズ(&S)",        {}},
    {C::Size,      "サイズ",          9,  "小さい(9ピクセル)&S",   C::MenuSize},
    {C::Size,      "サイズ",          12, "普通(12ピクセル)&N",    C::MenuSize, true},
    {C::Size,      "サイズ",          16, "大きい(16ピクセル)&L",  C::MenuSize},
};

}  // namespace

const forms::FormData THELP::Data{
    .name = "THELP",
    .caption = "ルールの説明",
    .clientWidth = 5370,
    .clientHeight = 4650,
    .controls = kControls,
    .menus = kMenus,
    .icon = &rulesIcon,
};
