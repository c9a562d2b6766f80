// Form data of the result window.
#include "screens/Form3.h"

#include "data/Icons.h"

namespace {

using namespace forms;

constexpr Control kControls[] = {
    // tab kind                 name        idx left  top   width height caption            font                        colour         flags       container
    {0,  Kind::Label,         "Label1",   0,  120,  360,  855,  375,  "答えは、",        {"ＭＳ Ｐゴシック", 12},    DefaultColour},
    {1,  Kind::Label,         "Label2",   0,  960,  120,  1440, 525,  "Label2",          {"ＭＳ Ｐゴシック", 26.25}, Blue,          AutoSize},
    {2,  Kind::Label,         "Label3",   0,  2520, 360,  1095, 375,  "でした！",        {"ＭＳ Ｐゴシック", 12},    DefaultColour},
    {3,  Kind::Frame,         "Frame1",   0,  120,  840,  4455, 2895, "あなたの回答",    {},                         DefaultColour},
    {4,  Kind::Label,         "Label4",   5,  240,  2280, 3975, 375,  "Label4",          {"ＭＳ Ｐゴシック", 12},    DefaultColour, Border,     "Frame1"},
    {5,  Kind::Label,         "Label4",   1,  240,  360,  3975, 375,  "Label4",          {"ＭＳ Ｐゴシック", 12},    DefaultColour, Border,     "Frame1"},
    {6,  Kind::Label,         "Label4",   2,  240,  840,  3975, 375,  "Label4",          {"ＭＳ Ｐゴシック", 12},    DefaultColour, Border,     "Frame1"},
    {7,  Kind::Label,         "Label4",   3,  240,  1320, 3975, 375,  "Label4",          {"ＭＳ Ｐゴシック", 12},    DefaultColour, Border,     "Frame1"},
    {8,  Kind::Label,         "Label4",   4,  240,  1800, 3975, 375,  "Label4",          {"ＭＳ Ｐゴシック", 12},    DefaultColour, Border,     "Frame1"},
    {9,  Kind::CommandButton, "Command1", 0,  240,  3960, 2055, 615,  "もう一度する(&A)", {},                        DefaultColour},
    {10, Kind::CommandButton, "Command2", 0,  2520, 3960, 1935, 615,  "もうやめる(&Q)",  {},                         DefaultColour},
};

}  // namespace

const forms::FormData Form3::Data{
    .name = "Form3",
    .caption = "Vorbix",
    .clientWidth = 4755,
    .clientHeight = 4800,
    .controls = kControls,
    .icon = vorbixIcon,
};
