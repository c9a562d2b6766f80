// SPDX-License-Identifier: MIT
#include "forms/FormData.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace forms {

// Converts between twips and pixels, rounding to the nearest pixel, and sorts controls into making
// order.
int toPixels(int twips)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) / TwipsPerPixel));
}

int toTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

std::vector<const Control*> makingOrder(std::span<const Control> controls)
{
    std::vector<const Control*> order;
    for (const Control& c : controls)
        order.push_back(&c);
    // Frames rank lowest and controls without a tab index highest; ties keep table order. Tab
    // indexes 2, -1, 0 plus a frame give frame, 0, 2, -1.
    auto rank = [](const Control* c) {
        return c->kind == Kind::Frame ? -1 : c->tabIndex >= 0 ? c->tabIndex : INT_MAX;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](const Control* a, const Control* b) { return rank(a) < rank(b); });
    return order;
}

}  // namespace forms
