// SPDX-License-Identifier: MIT
// Form data of the result window.
#include "screens/Form3.h"

#include "data/Icons.h"

namespace {

using namespace forms;
using C = Form3Control;

// Describes the result window as constant data, part of which Form3::Load overrides. Label2 is
// AutoSize, so its width follows the item's name, and Label3's left of 2520 gives way to Label2's
// right edge: at the width given here that would be 960 + 1440 = 2400. The Label4 rows sit in
// Frame1 and are placed by index, not by row order: top is 360 + 480 * (index - 1), so index 5,
// listed first, lands at 2280.
constexpr Control kControls[] = {
    // handle       tab kind                 name        idx left  top   width height caption            font                        colour         flags       container
    {C::Label1, 0,  Kind::Label,         "Label1",   0,  120,  360,  855,  375,  "答えは、",        {"ＭＳ Ｐゴシック", 12},    DefaultColour},
    {C::Label2, 1,  Kind::Label,         "Label2",   0,  960,  120,  1440, 525,  "Label2",          {"ＭＳ Ｐゴシック", 26.25}, Blue,          AutoSize},
    {C::Label3, 2,  Kind::Label,         "Label3",   0,  2520, 360,  1095, 375,  "でした！",        {"ＭＳ Ｐゴシック", 12},    DefaultColour},
    {C::Frame1, 3,  Kind::Frame,         "Frame1",   0,  120,  840,  4455, 2895, "あなたの回答",    {},                         DefaultColour},
    {C::Label4, 4,  Kind::Label,         "Label4",   5,  240,  2280, 3975, 375,  "Label4",          {"ＭＳ Ｐゴシック", 12},    DefaultColour, Border,     C::Frame1},
    {C::Label4, 5,  Kind::Label,         "Label4",   1,  240,  360,  3975, 375,  "Label4",          {"ＭＳ Ｐゴシック", 12},    DefaultColour, Border,     C::Frame1},
    {C::Label4, 6,  Kind::Label,         "Label4",   2,  240,  840,  3975, 375,  "Label4",          {"ＭＳ Ｐゴシック", 12},    DefaultColour, Border,     C::Frame1},
    {C::Label4, 7,  Kind::Label,         "Label4",   3,  240,  1320, 3975, 375,  "Label4",          {"ＭＳ Ｐゴシック", 12},    DefaultColour, Border,     C::Frame1},
    {C::Label4, 8,  Kind::Label,         "Label4",   4,  240,  1800, 3975, 375,  "Label4",          {"ＭＳ Ｐゴシック", 12},    DefaultColour, Border,     C::Frame1},
    {C::Command1, 9,  Kind::CommandButton, "Command1", 0,  240,  3960, 2055, 615,  "もう一度する(&A)", {},                        DefaultColour},
    {C::Command2, 10, Kind::CommandButton, "Command2", 0,  2520, 3960, 1935, 615,  "もうやめる(&Q)",  {},                         DefaultColour},
};

}  // namespace

// The height leaves room below the buttons, which end at 3960 + 615 = 4575. Frame1 ends at 840 +
// 2895 = 3735, so a sixth answer row would mean moving the buttons and raising clientHeight.
const forms::FormData Form3::Data{
    .name = "Form3",
    .caption = "Vorbix",
    .clientWidth = 4755,
    .clientHeight = 4800,
    .controls = kControls,
    .icon = &vorbixIcon,
};
