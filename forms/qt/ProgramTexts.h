// SPDX-License-Identifier: MIT
// What the Qt build's idle-time warm-up (Warmup) readies of the program: its
// windows, and every text they put up at run time. Built with the program
// (Program.cmake), not with the backend, which knows no particular window.
#pragma once

#include "forms/ShownText.h"

#include <vector>

// The program's windows, and every text they put up at run time: the
// questions and their options, the item names, the question window's
// captions and the rules file's characters.
forms::ShownTexts programTexts();

// What the rules window puts up from the shipped rules file: the characters
// of its section texts in Text1, and of its headings in Combo1
// (RulesGlyphs.inc).
std::vector<forms::ShownText> rulesWindowTexts();
