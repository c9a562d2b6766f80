// SPDX-License-Identifier: MIT
// UTF-16 to UTF-8, for a backend that keeps its texts as UTF-8 and is given
// one as UTF-16 (Window::setTextUtf16).
#pragma once

#include <string>
#include <string_view>

namespace forms {

// A surrogate without its partner becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);

}  // namespace forms
