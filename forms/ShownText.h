// SPDX-License-Identifier: MIT
// The texts that a program's windows put up at run time, beyond what their
// tables hold: what a backend may ready ahead, in the font each is shown in.
#pragma once

#include "forms/FormData.h"

#include <string>
#include <vector>

namespace forms {

struct ShownText {
    const FormData* form;
    ControlId control;  // none: the window's caption
    std::string text;   // UTF-8
};

// A program's windows and what they put up.
struct ShownTexts {
    std::vector<const FormData*> forms;
    std::vector<ShownText> texts;
};

}  // namespace forms
