// SPDX-License-Identifier: MIT
// What a window's labels say, in reading order: the description a screen
// reader hears with the control that takes a newly opened window's first
// focus. Both backends take the order from here, the Qt one also for the
// accessibility tree.
#pragma once

#include "forms/Backend.h"
#include "forms/FormData.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace forms {

// Reading order: `places` (in one unit throughout) as rows from top to
// bottom, where a row holds what overlaps in height, each row from left to
// right. Each row lists indexes into `places`.
std::vector<std::vector<std::size_t>> readingRows(std::span<const Bounds> places);

// A control as its window shows it now: its place in twips (from the client
// area or its frame) and its text.
struct Showing {
    Bounds place;
    std::string text;
};

// How a backend reports a control of the table: nullopt when it is hidden.
using ShowingOf = std::function<std::optional<Showing>(const Control&)>;

// The texts of the window's shown labels and frames in reading order
// (readingRows). Texts in one row are read as one (a sentence split over
// several labels); rows are set apart by an ideographic space (U+3000). A
// frame reads as its caption followed by what it holds; a hidden frame hides
// what it holds.
std::string readingOrder(const FormData& data, const ShowingOf& showing);

}  // namespace forms
