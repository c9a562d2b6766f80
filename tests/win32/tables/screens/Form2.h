// SPDX-License-Identifier: MIT
// The window's handles and table, as the real header declares them, for
// the Win32 test programs: the real header still includes the Qt forms
// layer. Keep the handles as they are there.
#pragma once

#include "forms/FormData.h"

enum class Form2Control { Text1, Op, Command1, Command2 };

struct Form2 {
    static const forms::FormData Data;
};
