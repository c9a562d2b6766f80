// SPDX-License-Identifier: MIT
#pragma once
// The browser build's one addition to the rules reader: a file that the
// player dropped on the rules window, read by the next ReadRulesFile in
// place of the page's own, once (RulesReaderWeb.cpp).

#include <string>

namespace rules {

void setDroppedFile(std::string name, std::string bytes);

} // namespace rules
