// SPDX-License-Identifier: MIT
#include "forms/ReadingOrder.h"

#include <algorithm>
#include <vector>

namespace forms {
namespace {

// Turns a form's labels and frames into one string. textsIn gathers the shown texts of one
// container, calls itself for a frame inside it, and has readingRows arrange the pieces by place.
// Places count from their own container, so a frame's contents are sorted among themselves and
// then read as one piece at the frame's place.
constexpr std::string_view kIdeographicSpace = "\u3000";

std::string textsIn(const FormData& data, const ShowingOf& showing, ControlId container)
{
    std::vector<Bounds> places;
    std::vector<std::string> texts;
    for (const Control& c : data.controls) {
        if (c.container != container || (c.kind != Kind::Label && c.kind != Kind::Frame))
            continue;
        // A hidden frame is skipped here, before the recursion, which also drops whatever it
        // holds.
        std::optional<Showing> shown = showing(c);
        if (!shown)
            continue;
        std::string text = std::move(shown->text);
        if (c.kind == Kind::Frame) {
            const std::string inside = textsIn(data, showing, c.id);
            if (!inside.empty()) {
                if (!text.empty())
                    text += kIdeographicSpace;
                text += inside;
            }
        }
        // Only pieces with text get a place, so an empty label can't join two rows. Both vectors
        // must grow together, since the indexes from readingRows serve for both.
        if (!text.empty()) {
            places.push_back(shown->place);
            texts.push_back(std::move(text));
        }
    }

    std::string result;
    for (const auto& row : readingRows(places)) {
        if (!result.empty())
            result += kIdeographicSpace;
        for (std::size_t i : row)
            result += texts[i];
    }
    return result;
}

}  // namespace

std::vector<std::vector<std::size_t>> readingRows(std::span<const Bounds> places)
{
    std::vector<std::size_t> byTop(places.size());
    for (std::size_t i = 0; i < places.size(); ++i)
        byTop[i] = i;
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&](std::size_t a, std::size_t b) { return places[a].top < places[b].top; });

    std::vector<std::vector<std::size_t>> rows;
    int rowBottom = 0;
    for (std::size_t i : byTop) {
        const Bounds& p = places[i];
        const int bottom = p.top + p.height;
        // Tops 0, 15 and 30, each 20 high, form one row, as its bottom grows from 20 to 35 to 50.
        // A top equal to the bottom starts a new row.
        if (rows.empty() || p.top >= rowBottom) {
            rows.emplace_back();
            rowBottom = bottom;
        } else {
            rowBottom = std::max(rowBottom, bottom);
        }
        rows.back().push_back(i);
    }
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(),
                         [&](std::size_t a, std::size_t b) { return places[a].left < places[b].left; });
    return rows;
}

std::string readingOrder(const FormData& data, const ShowingOf& showing)
{
    return textsIn(data, showing, ControlId{});
}

}  // namespace forms
