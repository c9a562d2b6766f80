// SPDX-License-Identifier: MIT
// The program's window icons, built into the program.
#pragma once

#include <QIcon>

// Both icons are made from pixels compiled into the program, at 16, 32 and
// 48 px, rendered beforehand from the SVG files in data/icons (installed as
// the desktop icons and kept among the resources as ":/icons/vorbix.svg" and
// ":/icons/vorbix-rules.svg"), so that no SVG code is loaded. Each is built
// on the first call, which needs a QGuiApplication, and shared afterwards.
// Call them from the GUI thread only.

// The icon that the title, question and result windows share.
QIcon vorbixIcon();

// The rules window's own icon.
QIcon rulesIcon();
