// SPDX-License-Identifier: MIT
// Japanese faces named in form data, resolved to fonts installed here.
#pragma once

#include "forms/FormData.h"

#include <QFont>
#include <QStringList>

namespace forms::qt {

// The installed families that stand in for a stored face name, best first:
// IPA fonts, then Noto CJK JP. Proportional faces ("Ｐ") map to proportional
// fonts, the others to fixed-width ones, Mincho faces to serif fonts.
QStringList familiesFor(const char* face);

// A font for a stored face and point size (fractions kept). A null face
// gives the windows' default font at that size.
QFont japaneseFont(const char* face, double points, bool bold = false);

// The font of a control or menu as the table stores it: its face, else the
// windows' default font, at its size and weight.
QFont font(const Font& stored);
// The font a control shows its text in: its own face, else the default
// font at its size and weight.
QFont controlFont(const Font& stored);

// The default font of every window: a proportional Japanese Gothic, 9 points.
QFont defaultFont();

// Makes defaultFont() the application's font, so controls without a font of
// their own show Japanese text with Japanese glyph forms.
void installDefaultFont();

}  // namespace forms::qt
