// SPDX-License-Identifier: MIT
// Window icons from their PNG images in the form data.
#pragma once

#include "forms/FormData.h"

#include <QIcon>

namespace forms::qt {

// The icon of `icon`'s images. The first call for an icon builds it, which
// needs a QGuiApplication; later ones share it. GUI thread only.
QIcon qtIcon(const Icon& icon);

}  // namespace forms::qt
