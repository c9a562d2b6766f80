// SPDX-License-Identifier: MIT
// The Japanese faces that the tables name, and what stands for each one
// where it is not installed: written once, for every backend. A font
// without a face is the proportional Gothic; one without a size is 9 pt.
#pragma once

#include "forms/FormData.h"

#include <span>

namespace forms {

struct JapaneseFace {
    const char* face;       // as a table names it: "ＭＳ Ｐゴシック"
    const char* english;    // the same face's English name: "MS PGothic"
    bool proportional;      // else every character is as wide as the next
    bool mincho;            // a serif face, else a Gothic one
    const char* sameMetrics;  // the free face drawn to the same metrics: "IPAPGothic"
    const char* noto;       // the Noto CJK family of its kind: "Noto Sans CJK JP"
};

inline constexpr double DefaultPoints = 9.0;

// The faces, the default (the proportional Gothic) first.
std::span<const JapaneseFace> japaneseFaces();
const JapaneseFace& defaultFace();
// The entry of a face; nullptr for none or one that the table does not know.
const JapaneseFace* knownFace(const char* face);
// A stored size, or DefaultPoints when it gives none.
double pointsOf(double stored);

}  // namespace forms
