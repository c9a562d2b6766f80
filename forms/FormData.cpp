// SPDX-License-Identifier: MIT
#include "forms/FormData.h"

#include "forms/Fonts.h"

#include <cmath>

namespace forms {

int toPixels(int twips)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) / TwipsPerPixel));
}

int toTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

QFont font(const Font& stored)
{
    return japaneseFont(stored.face, stored.points, stored.bold);
}

}  // namespace forms
