// SPDX-License-Identifier: MIT
// Form data of the title window.
#include "screens/Form1.h"

#include "data/Icons.h"

namespace {

using namespace forms;
using C = Form1Control;

// Describes the title window as constant data: one row for each control, tied to the window's
// caption, size and icon by Form1::Data. Form1::Click acts on the three button handles, while the
// labels keep the text given here. Label2 reaches exactly to the right edge, 2880 + 1335 = 4215,
// so widening it means raising clientWidth too.
constexpr Control kControls[] = {
    // handle       tab kind                 name        idx left  top   width height caption             font                        colour
    {C::Label1, 0, Kind::Label,         "Label1",   0,  120,  120,  3855, 735,  "Vorbix",           {"ＭＳ Ｐ明朝", 36},           Blue},
    {C::Label2, 1, Kind::Label,         "Label2",   0,  2880, 2880, 1335, 495,  "By:Vok",           {"ＭＳ Ｐゴシック", 20.25},    DefaultColour},
    {C::Label3, 2, Kind::Label,         "Label3",   0,  2280, 960,  1815, 375,  "Version 1.2",      {"ＭＳ Ｐ明朝", 15.75, true},  Red},
    {C::Command1, 3, Kind::CommandButton, "Command1", 0,  120,  1200, 1695, 615,  "スタート(&S)",     {},                           DefaultColour},
    {C::Command2, 4, Kind::CommandButton, "Command2", 0,  120,  1920, 1695, 615,  "閉じる(&C)",       {},                           DefaultColour},
    {C::Command3, 5, Kind::CommandButton, "Command3", 0,  120,  2640, 1695, 615,  "ルールの説明(&H)", {},                           DefaultColour},
};

}  // namespace

// Designated initialisers have to follow the order in which FormData declares its members. The
// menus member is left out and takes its default.
const forms::FormData Form1::Data{
    .name = "Form1",
    .caption = "タイトル画面",
    .clientWidth = 4215,
    .clientHeight = 3465,
    .controls = kControls,
    .icon = &vorbixIcon,
};
