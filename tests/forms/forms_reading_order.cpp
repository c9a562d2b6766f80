// SPDX-License-Identifier: MIT
// What a window's labels say, in reading order, worked out from its table
// and what it shows now, without a toolkit: small tables that each show one
// rule, and the result window's own table.
#include "forms/ReadingOrder.h"
#include "screens/Form3.h"
#include "tests/support/Check.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

using support::expect;

namespace {

using namespace forms;

enum class C { A, B, C, D, E, Frame, Button, Box };

// What the window shows: the table's places and captions, but for the texts
// set at run time and the controls hidden.
struct Shown {
    std::map<ControlKey, std::string> texts;
    std::set<ControlKey> hidden;
};

ShowingOf showingOf(const Shown& shown)
{
    return [&shown](const Control& c) -> std::optional<Showing> {
        const ControlKey key{c.id.value, c.index};
        if (shown.hidden.contains(key))
            return std::nullopt;
        const auto text = shown.texts.find(key);
        return Showing{{c.left, c.top, c.width, c.height},
                       text != shown.texts.end() ? text->second : std::string(c.caption ? c.caption : "")};
    };
}

ControlKey key(C c, int index = 0)
{
    return {static_cast<int>(c), index};
}

// A sentence split over three labels, the tall one in the middle starting
// higher; listed out of their left-to-right order. A second row below.
constexpr Control kSplitRow[] = {
    {C::C, 0, Kind::Label, "C", 0, 2520, 360, 1095, 375, "でした！", {}, DefaultColour},
    {C::A, 1, Kind::Label, "A", 0, 120, 360, 855, 375, "答えは、", {}, DefaultColour},
    {C::B, 2, Kind::Label, "B", 0, 960, 120, 1440, 525, "Label2", {}, DefaultColour},
    {C::D, 3, Kind::Label, "D", 0, 120, 900, 2000, 375, "次の行", {}, DefaultColour},
};

// A frame whose labels are listed bottom first, beside a button and a text
// box, which are not read; a label above the frame.
constexpr Control kFrame[] = {
    {C::Frame, 0, Kind::Frame, "Frame", 0, 120, 600, 3000, 1500, "あなたの回答", {}, DefaultColour},
    {C::A, 1, Kind::Label, "A", 1, 240, 840, 2000, 375, "二番", {}, DefaultColour, NoFlags, C::Frame},
    {C::A, 2, Kind::Label, "A", 0, 240, 360, 2000, 375, "一番", {}, DefaultColour, NoFlags, C::Frame},
    {C::Button, 3, Kind::CommandButton, "Button", 0, 240, 2200, 1000, 400, "押す", {}, DefaultColour},
    {C::Box, 4, Kind::TextBox, "Box", 0, 1400, 2200, 1000, 400, "文章", {}, DefaultColour},
    {C::B, 5, Kind::Label, "B", 0, 120, 120, 2000, 375, "見出し", {}, DefaultColour},
};

// A frame without a caption.
constexpr Control kBareFrame[] = {
    {C::Frame, 0, Kind::Frame, "Frame", 0, 120, 120, 3000, 1500, "", {}, DefaultColour},
    {C::A, 1, Kind::Label, "A", 0, 240, 360, 2000, 375, "中身", {}, DefaultColour, NoFlags, C::Frame},
    {C::B, 2, Kind::Label, "B", 0, 240, 840, 2000, 375, "次", {}, DefaultColour, NoFlags, C::Frame},
};

// Heights that overlap in a chain: B overlaps A, C overlaps B but not A, so
// the three are one row; D starts where C ends, so it starts a row, which E
// (lower, but further left) joins.
constexpr Control kOverlap[] = {
    {C::C, 0, Kind::Label, "C", 0, 100, 450, 500, 100, "三", {}, DefaultColour},
    {C::A, 1, Kind::Label, "A", 0, 900, 0, 500, 300, "一", {}, DefaultColour},
    {C::B, 2, Kind::Label, "B", 0, 500, 200, 300, 300, "二", {}, DefaultColour},
    {C::D, 3, Kind::Label, "D", 0, 100, 550, 500, 200, "四", {}, DefaultColour},
    {C::E, 4, Kind::Label, "E", 0, 50, 560, 500, 200, "五", {}, DefaultColour},
};

FormData form(std::span<const Control> controls)
{
    return {.name = "Fixture", .caption = "Fixture", .clientWidth = 4000, .clientHeight = 4000, .controls = controls};
}

struct Case {
    const char* what;
    FormData data;
    Shown shown;
    const char* expected;
};

void readsInOrder()
{
    const std::vector<Case> cases = {
        {"one row split over labels", form(kSplitRow), {{{key(C::B), "カレー"}}, {}},
         "答えは、カレーでした！\u3000次の行"},
        {"an emptied label reads as nothing", form(kSplitRow), {{{key(C::B), ""}, {key(C::D), ""}}, {}},
         "答えは、でした！"},
        {"a frame: its caption, then its rows", form(kFrame), {},
         "見出し\u3000あなたの回答\u3000一番\u3000二番"},
        {"a frame without a caption", form(kBareFrame), {}, "中身\u3000次"},
        {"a hidden label", form(kFrame), {{}, {key(C::A, 0)}}, "見出し\u3000あなたの回答\u3000二番"},
        {"a hidden frame hides what it holds", form(kFrame), {{}, {key(C::Frame)}}, "見出し"},
        {"a frame with nothing shown in it", form(kFrame), {{}, {key(C::A, 0), key(C::A, 1)}},
         "見出し\u3000あなたの回答"},
        {"heights overlapping in a chain", form(kOverlap), {}, "三二一\u3000五四"},
        {"nothing shown", form(kSplitRow), {{}, {key(C::A), key(C::B), key(C::C), key(C::D)}}, ""},
    };
    for (const Case& c : cases) {
        const std::string got = readingOrder(c.data, showingOf(c.shown));
        if (got != c.expected) {
            std::fprintf(stderr, "%s: got \"%s\", expected \"%s\"\n", c.what, got.c_str(), c.expected);
            expect(false);
        }
    }
}

// The result window as it stands after a game: the item's name in the big
// label, the five answers in the frame (the fifth answer's label is listed
// first in the table).
void readsTheResultWindow()
{
    using F = Form3Control;
    auto k = [](F c, int index = 0) { return ControlKey{static_cast<int>(c), index}; };
    const Shown shown{{{k(F::Label2), "カレーライス"},
                       {k(F::Label4, 1), "1. 食べられる"},
                       {k(F::Label4, 2), "2. いいえ"},
                       {k(F::Label4, 3), "3. 黄色"},
                       {k(F::Label4, 4), "4. 台所"},
                       {k(F::Label4, 5), "5. はい"}},
                      {}};
    const std::string got = readingOrder(Form3::Data, showingOf(shown));
    const std::string expected =
        "答えは、カレーライスでした！\u3000あなたの回答\u3000"
        "1. 食べられる\u30002. いいえ\u30003. 黄色\u30004. 台所\u30005. はい";
    if (got != expected)
        std::fprintf(stderr, "result window: got \"%s\"\n", got.c_str());
    expect(got == expected);
}

}  // namespace

int main()
{
    readsInOrder();
    readsTheResultWindow();
    return support::exitStatus("forms_reading_order");
}
