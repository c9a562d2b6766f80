// SPDX-License-Identifier: MIT
// What the rules window shows of a section: plain C++, no toolkit, so that
// the fuzz target reaches it too.
#pragma once

#include <string>
#include <string_view>

namespace thelp {

// The text for Text1 from a section text, as UTF-16 (well-formed: a
// surrogate without its partner shows as U+FFFD), its lines joined by CR LF
// (a lone CR in the section ends a line too).
std::u16string displayText(std::u16string_view text);

// The entry for Combo1 from a section title, as UTF-8.
std::string displayTitle(std::u16string_view title);

}  // namespace thelp
