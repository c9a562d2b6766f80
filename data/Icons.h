// SPDX-License-Identifier: MIT
// The program's window icons, built into the program.
#pragma once

#include <QIcon>

// Both icons are made from pixels compiled into the program, at 16, 24, 32,
// 48, 64, 128 and 256 px (HiDPI task bars ask for the large ones), rendered
// beforehand from the SVG files in data/icons, so that no SVG code is
// loaded. Each is built on the first call, which needs a QGuiApplication,
// and shared afterwards.
// Call them from the GUI thread only.

// The icon that the title, question and result windows share.
QIcon vorbixIcon();

// The rules window's own icon.
QIcon rulesIcon();
