// SPDX-License-Identifier: MIT
// Form data of the question window.
#include "screens/Form2.h"

#include "data/Icons.h"

namespace {

using namespace forms;
using C = Form2Control;

// Describes the question window as constant data, which Form2 then fills for each question. The
// texts "Text1" and "Option1" are placeholders: putUpQuestion replaces them, and ShowChoices hides
// the options beyond the question's count. The Op indexes must run from 1 to 6, as the loops in
// Form2 address them by number. Tab numbers are separate from indexes: Op 6 has tab 1, ahead of Op
// 1 with tab 2.
constexpr Control kControls[] = {
    // handle       tab kind                 name        idx left  top   width height caption     font                     colour         flags
    {C::Text1, 0, Kind::TextBox,       "Text1",    0,  120,  120,  4455, 975,  "Text1",    {"ＭＳ Ｐゴシック", 12}, DefaultColour, MultiLine | Locked | ReadWhole, {}, "質問"},
    {C::Op, 2, Kind::OptionButton,  "Op",       1,  120,  1200, 4455, 255,  "Option1",  {},                      DefaultColour, Selected},
    {C::Op, 3, Kind::OptionButton,  "Op",       2,  120,  1560, 4455, 255,  "Option1",  {},                      DefaultColour},
    {C::Op, 4, Kind::OptionButton,  "Op",       3,  120,  1920, 4455, 255,  "Option1",  {},                      DefaultColour},
    {C::Op, 5, Kind::OptionButton,  "Op",       4,  120,  2280, 4455, 255,  "Option1",  {},                      DefaultColour},
    {C::Op, 6, Kind::OptionButton,  "Op",       5,  120,  2640, 4455, 255,  "Option1",  {},                      DefaultColour},
    {C::Op, 1, Kind::OptionButton,  "Op",       6,  120,  3000, 4455, 255,  "Option1",  {},                      DefaultColour},
    {C::Command1, 7, Kind::CommandButton, "Command1", 0,  3120, 1320, 1455, 495,  "次へ(&N)", {},                      DefaultColour},
    {C::Command2, 8, Kind::CommandButton, "Command2", 0,  3120, 1920, 1455, 495,  "閉じる(&C)", {},                    DefaultColour},
};

}  // namespace

// This caption lasts only until Load asks question 1, when ShowChoices sets the question's number
// in its place.
const forms::FormData Form2::Data{
    .name = "Form2",
    .caption = "Vorbix",
    .clientWidth = 4680,
    .clientHeight = 3405,
    .controls = kControls,
    .icon = &vorbixIcon,
};
