// SPDX-License-Identifier: MIT
#include "forms/Fonts.h"

#include <cstring>

namespace forms {
namespace {

// defaultFace() returns the first row, so a new order changes the default.
constexpr JapaneseFace faces[] = {
    {"ＭＳ Ｐゴシック", "MS PGothic", true, false, "IPAPGothic", "Noto Sans CJK JP"},
    {"ＭＳ ゴシック", "MS Gothic", false, false, "IPAGothic", "Noto Sans Mono CJK JP"},
    {"ＭＳ Ｐ明朝", "MS PMincho", true, true, "IPAPMincho", "Noto Serif CJK JP"},
    {"ＭＳ 明朝", "MS Mincho", false, true, "IPAMincho", "Noto Serif CJK JP"},
};

}  // namespace

std::span<const JapaneseFace> japaneseFaces()
{
    return faces;
}

const JapaneseFace& defaultFace()
{
    return faces[0];
}

// Compares bytes with the face column alone: "MS PGothic" finds nothing, "ＭＳ Ｐゴシック" finds the
// first row.
const JapaneseFace* knownFace(const char* face)
{
    if (face != nullptr)
        for (const JapaneseFace& f : faces)
            if (std::strcmp(f.face, face) == 0)
                return &f;
    return nullptr;
}

// Zero, a negative size and NaN all fail the comparison and give 9.0; 10.5 comes back unchanged.
double pointsOf(double stored)
{
    return stored > 0 ? stored : DefaultPoints;
}

}  // namespace forms
