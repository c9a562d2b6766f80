// SPDX-License-Identifier: MIT
// Readies, in idle time, what the first question and result windows would
// otherwise pay for: the glyphs of every question, option and item name in
// the fonts they are shown in, and the first paint of their kinds of
// controls. Nothing is shown.
#pragma once

namespace forms {
class IdleWork;
}

// Adds the game windows' warm-up to `work` as one plan.
void addGameWindowsWarmup(forms::IdleWork& work);
