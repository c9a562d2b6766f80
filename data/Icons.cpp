// SPDX-License-Identifier: MIT
#include "data/Icons.h"

namespace {

using forms::IconImage;

// vorbixImages and rulesImages, written by data/tools/render_icons.cpp.
#include "data/icons/window_icons.inc"

}  // namespace

const forms::Icon vorbixIcon{vorbixImages};
const forms::Icon rulesIcon{rulesImages};
