// SPDX-License-Identifier: MIT
// The tables name the Qt build's window icons; the Win32 windows take
// theirs from the program's resources.
#pragma once

#include <QIcon>

inline QIcon vorbixIcon() { return {}; }
inline QIcon rulesIcon() { return {}; }
