// SPDX-License-Identifier: MIT
// The program's window icons, built into the program.
#pragma once

#include "forms/FormData.h"

// Both icons are PNG images compiled into the program, at 16, 24, 32, 48,
// 64, 128 and 256 px (HiDPI task bars ask for the large ones), rendered
// beforehand from the SVG files in data/icons, so that no SVG code is
// loaded.

// The icon that the title, question and result windows share.
extern const forms::Icon vorbixIcon;

// The rules window's own icon.
extern const forms::Icon rulesIcon;
