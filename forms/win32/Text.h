// SPDX-License-Identifier: MIT
#pragma once
// Texts cross the forms API as UTF-8; Windows takes UTF-16. Only these two
// conversions are used, never the ANSI code page.

#include <string>
#include <string_view>

namespace forms::win32 {

// Bytes that are no UTF-8 become U+FFFD.
std::wstring widen(std::string_view utf8);
// A surrogate without its partner becomes U+FFFD.
std::string narrow(std::wstring_view utf16);

} // namespace forms::win32
