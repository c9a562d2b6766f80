// SPDX-License-Identifier: MIT
// The builder: a form's Qt window with its controls and menus, made from the
// form's data.
#pragma once

#include "forms/Backend.h"

namespace forms::qt {

class FormWindow;

// Builds the window of `data`, hidden, at its design size, reporting to
// `events` (none: it reports nothing). Form data that names an unknown frame
// or menu, or a control twice, is a programming error (std::logic_error).
FormWindow* buildWindow(const FormData& data, WindowEvents* events);

}  // namespace forms::qt
