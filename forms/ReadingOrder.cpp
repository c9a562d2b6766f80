// SPDX-License-Identifier: MIT
#include "forms/ReadingOrder.h"

#include <algorithm>
#include <vector>

namespace forms {
namespace {

// Joins the texts of a form's shown labels and frames into one string, container by container.
// readingOrder starts textsIn with the unset handle, which selects what sits directly on the
// window, and each shown frame calls it again for its own contents. Each call collects pieces,
// sorts them by top, groups them into rows and joins these.
constexpr std::string_view kIdeographicSpace = "\u3000";

std::string textsIn(const FormData& data, const ShowingOf& showing, ControlId container)
{
    struct Piece {
        Bounds place;
        std::string text;
    };
    std::vector<Piece> pieces;
    for (const Control& c : data.controls) {
        if (c.container != container || (c.kind != Kind::Label && c.kind != Kind::Frame))
            continue;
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
        if (!text.empty())
            pieces.push_back({shown->place, std::move(text)});
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.place.top < b.place.top; });

    // The rows point into pieces, which must not change from here on.
    std::vector<std::vector<const Piece*>> rows;
    int rowBottom = 0;
    for (const Piece& p : pieces) {
        const int bottom = p.place.top + p.place.height;
        // Heights of 200 at tops 0, 100 and 300: the second piece extends the row to 300, and the
        // third, starting exactly there, opens a new one.
        if (rows.empty() || p.place.top >= rowBottom) {
            rows.emplace_back();
            rowBottom = bottom;
        } else {
            rowBottom = std::max(rowBottom, bottom);
        }
        rows.back().push_back(&p);
    }

    std::string result;
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(),
                         [](const Piece* a, const Piece* b) { return a->place.left < b->place.left; });
        if (!result.empty())
            result += kIdeographicSpace;
        for (const Piece* p : row)
            result += p->text;
    }
    return result;
}

}  // namespace

std::string readingOrder(const FormData& data, const ShowingOf& showing)
{
    return textsIn(data, showing, ControlId{});
}

}  // namespace forms
