// SPDX-License-Identifier: MIT
// The program's windows, for the Qt build's idle-time warm-up (Warmup):
// built with the program (Program.cmake), not with the backend, which knows
// no particular window.
#pragma once

#include "forms/FormData.h"

#include <vector>

// The windows that a key opens, the costliest first, then the title window.
std::vector<const forms::FormData*> programForms();
