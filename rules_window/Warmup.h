// SPDX-License-Identifier: MIT
// Readies, in idle time, what the rules window's first opening would
// otherwise pay for: its fonts, the glyphs of Japanese text in them, and the
// first use of its kinds of controls. Nothing is shown and the rules file is
// not read.
#pragma once

#include <QString>

#include <functional>

namespace forms {
class IdleWork;
}

// Adds the rules window's warm-up to `work` as one plan. ownTexts gives the
// texts of the program's own windows, which a rules text talks about; their
// characters are drawn in the text box's font too. It is called when the
// plan runs.
void addRulesWindowWarmup(forms::IdleWork& work, std::function<QString()> ownTexts = {});
