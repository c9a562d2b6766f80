// SPDX-License-Identifier: MIT
#include "tests/forms/Conformance.h"

#include "forms/Runtime.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace conformance {
namespace {

using forms::ControlKey;
using forms::Key;

// Checks a backend against one fixture window, by tables of rows that are the same for each
// backend. run wraps the caller's Driver in a Suite and calls the groups in turn; they set up
// state through Fixture, act through the driver or the form, let the driver settle, and compare
// what both report. A mismatch is printed and counted rather than ending the run, and the count
// decides the result. The numbers of these enumerators are the first half of a ControlKey and
// index the names in nameOf, so a new one needs its name at the same place there.
enum class Fx { Label1, Text1, Frame1, Op, Command1, Command2, Label2, Label3, MenuSize, MenuSmall, MenuLarge, MenuHelp };

// Builds the untyped key that the tables and the driver use: k(Fx::Op, 2) is {3, 2}. Controls
// outside an array have index 0.
constexpr ControlKey k(Fx c, int index = 0)
{
    return {static_cast<int>(c), index};
}

// The table lists the text box after the buttons, yet it comes first in tab
// order. The options lie in the frame in another order than the table's:
// Op(1) is shown first, then Op(2), then Op(0). Command2 comes before Label2 in the
// table, which covers it, and Label3 after Label2, which it half covers.
const forms::Control fixtureControls[] = {
    {Fx::Label1, 0, forms::Kind::Label, "Label1", 0, 120, 120, 2400, 300, "「これ」は？", {}, {}},
    {Fx::Frame1, 2, forms::Kind::Frame, "Frame1", 0, 120, 1020, 3000, 1500, "枠", {}, {}},
    {Fx::Op, 3, forms::Kind::OptionButton, "Op", 0, 120, 1020, 2400, 300, "ウ", {}, {}, 0, Fx::Frame1},
    {Fx::Op, 4, forms::Kind::OptionButton, "Op", 1, 120, 300, 2400, 300, "ア", {}, {}, 0, Fx::Frame1},
    {Fx::Op, 5, forms::Kind::OptionButton, "Op", 2, 120, 660, 2400, 300, "イ", {}, {}, 0, Fx::Frame1},
    {Fx::Command1, 6, forms::Kind::CommandButton, "Command1", 0, 3360, 480, 1500, 420, "&OK", {}, {}},
    {Fx::Command2, 7, forms::Kind::CommandButton, "Command2", 0, 3360, 1020, 1500, 420, "&Cancel", {}, {}},
    {Fx::Text1, 1, forms::Kind::TextBox, "Text1", 0, 120, 480, 3000, 420, "", {}, {}, forms::MultiLine},
    {Fx::Label2, -1, forms::Kind::Label, "Label2", 0, 3360, 1020, 1500, 900, "下", {}, {}},
    {Fx::Label3, -1, forms::Kind::Label, "Label3", 0, 3360, 1620, 1500, 600, "上", {}, {}},
};
// mnuSize holds two items, of which the first starts checked; mnuHelp holds none and so acts as a
// command. The validation tables take the first two entries by position, so keep them in place.
const forms::Menu fixtureMenus[] = {
    {Fx::MenuSize, "mnuSize", 0, "大きさ(&S)"},
    {Fx::MenuSmall, "mnuSmall", 0, "小", Fx::MenuSize, true},
    {Fx::MenuLarge, "mnuLarge", 0, "大", Fx::MenuSize, false},
    {Fx::MenuHelp, "mnuHelp", 0, "ヘルプ(&H)"},
};
const forms::FormData fixture{"Conformance", "適合", 5400, 3000, fixtureControls, fixtureMenus};

// Records events instead of reacting to them, so a test can reset the record, act, and then see
// just what its action caused. The wrappers turn a ControlKey back into the typed handle that the
// protected side of the form works with.
class Fixture final : public forms::FormOf<Fx> {
public:
    Fixture(const forms::FormData& data, forms::Runtime& rt) : FormOf(data, rt) {}
    int resizes = 0;
    // Clicks of controls and of menu items alike, in the order they came.
    std::vector<ControlKey> clicks;

    // Type-erased access for the tables.
    void focus(ControlKey c) { setFocus(H(static_cast<Fx>(c.first), c.second)); }
    void select(ControlKey c) { setSelected(H(static_cast<Fx>(c.first), c.second), true); }
    bool isSelected(ControlKey c) const { return selected(H(static_cast<Fx>(c.first), c.second)); }
    void hide(ControlKey c) { setVisible(H(static_cast<Fx>(c.first), c.second), false); }
    std::string textOf(ControlKey c) const { return text(H(static_cast<Fx>(c.first), c.second)); }
    void setTextOf(ControlKey c, std::string_view t) { setText(H(static_cast<Fx>(c.first), c.second), t); }
    void setUtf16TextOf(ControlKey c, std::u16string t)
    {
        setTextUtf16(H(static_cast<Fx>(c.first), c.second), std::move(t));
    }
    bool isChecked(ControlKey m) const { return checked(H(static_cast<Fx>(m.first), m.second)); }
    void check(ControlKey m, bool on) { setChecked(H(static_cast<Fx>(m.first), m.second), on); }

private:
    void Resize() override { ++resizes; }
    void Click(Fx control, int index) override { clicks.push_back({static_cast<int>(control), index}); }
};

// The result for an option points into a buffer that the next call overwrites, so copy it before
// calling again.
const char* nameOf(std::optional<ControlKey> key)
{
    // In the order of Fx, which supplies the index.
    static const char* const names[] = {"Label1", "Text1",   "Frame1",   "Op",        "Command1", "Command2",
                                        "Label2", "Label3",  "MenuSize", "MenuSmall", "MenuLarge", "MenuHelp"};
    if (!key)
        return "nothing";
    static std::string shown;
    shown = names[key->first];
    // Only Op is a control array in the fixture, so only its name needs the index to be clear.
    if (key->first == static_cast<int>(Fx::Op))
        shown += "(" + std::to_string(key->second) + ")";
    return shown.c_str();
}

// What the groups share: the driver they act through, the backend's name for the messages, and the
// running count of failures.
struct Suite {
    Driver& driver;
    const char* backend;
    int failures = 0;

    void fail(const char* table, const char* row, const std::string& what)
    {
        ++failures;
        std::fprintf(stderr, "%s: %s: %s: %s\n", backend, table, row, what.c_str());
    }
    void expectKey(const char* table, const char* row, const char* what, std::optional<ControlKey> got,
                   std::optional<ControlKey> wanted)
    {
        // Two empty keys are equal, so a row can also expect that nothing is found.
        if (got != wanted) {
            // Copied before nameOf runs again for the wanted key; otherwise Op(1) found where
            // Op(2) was wanted would be printed as Op(2) twice.
            std::string g = nameOf(got);
            fail(table, row, std::string(what) + " is " + g + ", not " + nameOf(wanted));
        }
    }

    // A fresh window of the fixture, shown, given to `body`.
    void withWindow(const std::function<void(Fixture&)>& body)
    {
        // A runtime for each window keeps rows from affecting each other. It is declared before
        // the form, so the form is destroyed first.
        forms::Runtime rt(driver.backend());
        Fixture form(fixture, rt);
        form.show();
        driver.settle();
        body(form);
        // Closed and settled while the form still exists, so that work the close leaves pending is
        // not run after its destruction.
        form.close();
        driver.settle();
    }
};

// --- Focus, tab stops, arrows, hiding --------------------------------------

struct KeyRow {
    const char* what;
    std::optional<ControlKey> selected;  // selected before the key
    std::optional<ControlKey> hidden;    // hidden before the focus is set
    ControlKey from;                     // focused before the key
    std::optional<Key> key;              // none: the focused control is hidden instead
    bool shift;
    ControlKey focus;                    // focused after
    std::optional<ControlKey> picked;    // selected and clicked after (an arrow)
};

// Gives each row a window of its own, brings it to the row's starting state, presses the key or
// hides the focused control, and compares focus, selection and Clicks.
void focusAndKeys(Suite& s)
{
    // The expected keys follow from the fixture. Text1 has tab index 1, the options 3 to 5, the
    // buttons 6 and 7, so Tab from any option leads to Command1. The arrows go by position
    // instead: the options' tops are 300, 660 and 1020 for Op(1), Op(2) and Op(0), so Down from
    // Op(0) wraps to Op(1).
    const KeyRow rows[] = {
        // One tab stop per option group: its selected option, else its first shown.
        {"Tab into a group: its selected option", k(Fx::Op, 0), {}, k(Fx::Text1), Key::Tab, false, k(Fx::Op, 0), {}},
        {"Tab into a group: its first shown option", {}, {}, k(Fx::Text1), Key::Tab, false, k(Fx::Op, 1), {}},
        {"Tab into a group: first shown when one is hidden", {}, k(Fx::Op, 1), k(Fx::Text1), Key::Tab, false,
         k(Fx::Op, 2), {}},
        {"Tab leaves the group at once", k(Fx::Op, 1), {}, k(Fx::Op, 1), Key::Tab, false, k(Fx::Command1), {}},
        {"Shift+Tab into a group: its selected option", k(Fx::Op, 2), {}, k(Fx::Command1), Key::Tab, true,
         k(Fx::Op, 2), {}},
        {"Tab skips labels and frames, wrapping round", {}, {}, k(Fx::Command2), Key::Tab, false, k(Fx::Text1), {}},
        {"Shift+Tab wraps round backwards", {}, {}, k(Fx::Text1), Key::Tab, true, k(Fx::Command2), {}},
        {"Tab skips a hidden control", {}, k(Fx::Command1), k(Fx::Op, 1), Key::Tab, false, k(Fx::Command2), {}},
        // The arrows go round the shown options in shown order and select.
        {"Down: the next shown option", k(Fx::Op, 1), {}, k(Fx::Op, 1), Key::Down, false, k(Fx::Op, 2), k(Fx::Op, 2)},
        {"Right: as Down", k(Fx::Op, 2), {}, k(Fx::Op, 2), Key::Right, false, k(Fx::Op, 0), k(Fx::Op, 0)},
        {"Down from the last shown: the first", k(Fx::Op, 0), {}, k(Fx::Op, 0), Key::Down, false, k(Fx::Op, 1),
         k(Fx::Op, 1)},
        {"Up from the first shown: the last", k(Fx::Op, 1), {}, k(Fx::Op, 1), Key::Up, false, k(Fx::Op, 0),
         k(Fx::Op, 0)},
        {"Left: as Up", k(Fx::Op, 0), {}, k(Fx::Op, 0), Key::Left, false, k(Fx::Op, 2), k(Fx::Op, 2)},
        {"Down skips a hidden option", k(Fx::Op, 1), k(Fx::Op, 2), k(Fx::Op, 1), Key::Down, false, k(Fx::Op, 0),
         k(Fx::Op, 0)},
        // Hiding the focused option.
        {"hidden focused option: to the group's selected one", k(Fx::Op, 0), {}, k(Fx::Op, 1), {}, false,
         k(Fx::Op, 0), {}},
        {"hidden focused, selected option: to the next tab stop, its group's new one", k(Fx::Op, 0), {},
         k(Fx::Op, 0), {}, false, k(Fx::Op, 1), {}},
        {"hidden focused button: to the next tab stop", {}, {}, k(Fx::Command1), {}, false, k(Fx::Command2), {}},
    };
    for (const KeyRow& r : rows)
        s.withWindow([&](Fixture& f) {
            // Selection and focus are set apart, as some rows need them on different options: with
            // Op(0) selected and Op(1) focused, hiding Op(1) has to lead to Op(0), which holds
            // only if focusing leaves the selection alone.
            if (r.selected)
                f.select(*r.selected);
            if (r.hidden)
                f.hide(*r.hidden);
            f.focus(r.from);
            s.driver.settle();
            // A start that was not reached is reported as such, so that a wrong focus at the end
            // is not blamed on the key alone.
            s.expectKey("focus", r.what, "the focus before", s.driver.focused(f), r.from);
            // Drops Clicks that the setup may have caused; only those of the key or the hiding
            // count.
            f.clicks.clear();
            if (r.key)
                s.driver.press(f, *r.key, r.shift);
            else
                f.hide(r.from);
            s.driver.settle();
            s.expectKey("focus", r.what, "the focus", s.driver.focused(f), r.focus);
            if (r.picked) {
                if (!f.isSelected(*r.picked))
                    s.fail("focus", r.what, std::string(nameOf(r.picked)) + " is not selected");
                // Compares the whole list, so a second Click fails the row just as a missing one
                // or one of another option does.
                if (f.clicks != std::vector<ControlKey>{*r.picked})
                    s.fail("focus", r.what, std::string("no one Click of ") + nameOf(r.picked));
            } else if (!f.clicks.empty()) {
                // Rows without a picked option allow no Click at all: moving the focus by Tab or
                // by hiding must not look like a choice.
                s.fail("focus", r.what, std::string("a Click of ") + nameOf(f.clicks.front()));
            }
        });
}

// The first focus of a window: its first tab stop.
void openingFocus(Suite& s)
{
    s.withWindow([&](Fixture& f) {
        s.expectKey("focus", "a window opens", "the focus", s.driver.focused(f), k(Fx::Text1));
    });
}

// --- Stacking --------------------------------------------------------------

void stacking(Suite& s)
{
    // The points are in the units of the fixture table. At 4000, 1200 Command2 (top 1020 to 1440)
    // and Label2 (1020 to 1920) overlap; at 4000, 1800 Label2 and Label3 (1620 to 2220) do; at
    // 4000, 2100 only Label3 is left.
    struct Row {
        const char* what;
        int x, y;
        ControlKey top;
    } const rows[] = {
        {"a command button lies above a later label", 4000, 1200, k(Fx::Command2)},
        {"a later label lies above an earlier one", 4000, 1800, k(Fx::Label3)},
        {"a label alone", 4000, 2100, k(Fx::Label3)},
    };
    // One window serves all rows, since they only look and change nothing.
    s.withWindow([&](Fixture& f) {
        for (const Row& r : rows)
            s.expectKey("stacking", r.what, "the control on top", s.driver.controlAt(f, r.x, r.y), r.top);
    });
}

// --- Menus -------------------------------------------------------------------

void menus(Suite& s)
{
    s.withWindow([&](Fixture& f) {
        // An item that opens others and one that is a command have to be told apart on the bar
        // itself, before anything is chosen.
        struct Shape {
            const char* what;
            ControlKey item;
            bool opens;
        } const shapes[] = {
            {"a bar item with items opens them", k(Fx::MenuSize), true},
            {"a bar item without items is a command", k(Fx::MenuHelp), false},
        };
        for (const Shape& r : shapes)
            if (s.driver.opensItems(f, r.item) != r.opens)
                s.fail("menus", r.what, r.opens ? "it opens nothing" : "it opens items");
    });

    // The marks belong to the program: setChecked changes them, and choosing an item only raises
    // its Click. A toolkit that toggles a checkable item by itself fails the two rows that choose
    // mnuSmall and mnuLarge.
    struct Row {
        const char* what;
        std::optional<std::pair<ControlKey, bool>> set;  // setChecked before
        std::optional<ControlKey> chosen;
        bool small, large;  // the marks after
    } const rows[] = {
        {"the table's marks", {}, {}, true, false},
        {"setChecked sets a mark", std::pair(k(Fx::MenuLarge), true), {}, true, true},
        {"setChecked clears a mark", std::pair(k(Fx::MenuSmall), false), {}, false, false},
        {"choosing a checked item keeps its mark", {}, k(Fx::MenuSmall), true, false},
        {"choosing an unchecked item leaves it unchecked", {}, k(Fx::MenuLarge), true, false},
        {"choosing a command of the bar", {}, k(Fx::MenuHelp), true, false},
    };
    for (const Row& r : rows)
        s.withWindow([&](Fixture& f) {
            if (r.set)
                f.check(r.set->first, r.set->second);
            if (r.chosen) {
                s.driver.chooseMenu(f, *r.chosen);
                s.driver.settle();
                // Exactly one Click, and of the chosen item.
                if (f.clicks != std::vector<ControlKey>{*r.chosen})
                    s.fail("menus", r.what, std::string("no one Click of ") + nameOf(r.chosen));
            }
            // Looked at in every row, including those that choose nothing, and for both items, so
            // a change that spills over to the other one is noticed.
            if (f.isChecked(k(Fx::MenuSmall)) != r.small || f.isChecked(k(Fx::MenuLarge)) != r.large)
                s.fail("menus", r.what, "other check marks");
        });
}

// --- The first Resize --------------------------------------------------------

void firstResize(Suite& s)
{
    // Does without withWindow, because the same form object has to be opened twice.
    forms::Runtime rt(s.driver.backend());
    Fixture form(fixture, rt);
    for (const char* what : {"the first display", "a second opening"}) {
        // Reset for each opening, so the second one has to raise a Resize of its own.
        form.resizes = 0;
        form.show();
        s.driver.settle();
        if (form.resizes != 1)
            s.fail("resize", what, "Resize ran " + std::to_string(form.resizes) + " times, not once");
        const int before = form.resizes;
        form.show();  // to the front: no Resize
        s.driver.settle();
        if (form.resizes != before)
            s.fail("resize", what, "showing it again ran Resize");
        // Without this the next pass would only bring the open window to the front, and its count
        // would stay 0.
        form.close();
        s.driver.settle();
    }
}

// --- Validation ----------------------------------------------------------------

void validation(Suite& s)
{
    // Each of these tables breaks a single rule, so the error can be put down to that rule.
    static const forms::Control twice[] = {fixtureControls[5], fixtureControls[5]};  // Command1
    // Names Frame1 as its container, which the table does not list.
    static const forms::Control unknownFrame[] = {
        {Fx::Op, 0, forms::Kind::OptionButton, "Op", 0, 0, 0, 900, 300, "ア", {}, {}, 0, Fx::Frame1}};
    // Here the container is listed, but it is a label and not a frame.
    static const forms::Control notAFrame[] = {
        fixtureControls[0],
        {Fx::Op, 0, forms::Kind::OptionButton, "Op", 0, 0, 0, 900, 300, "ア", {}, {}, 0, Fx::Label1}};
    static const forms::Menu menuTwice[] = {fixtureMenus[0], fixtureMenus[1], fixtureMenus[1]};
    static const forms::Menu unknownParent[] = {{Fx::MenuSmall, "mnuSmall", 0, "小", Fx::MenuSize}};
    // mnuSmall is itself an item of mnuSize, so it may not hold items: menus are one level deep.
    static const forms::Menu nestedParent[] = {
        fixtureMenus[0], fixtureMenus[1], {Fx::MenuLarge, "mnuLarge", 0, "大", Fx::MenuSmall}};
    struct Row {
        const char* what;
        forms::FormData data;
    } const rows[] = {
        {"a control listed twice", {"Bad", "", 3000, 2000, twice}},
        {"a control in an unknown frame", {"Bad", "", 3000, 2000, unknownFrame}},
        {"a control in a label", {"Bad", "", 3000, 2000, notAFrame}},
        {"a menu listed twice", {"Bad", "", 3000, 2000, fixtureControls, menuTwice}},
        {"a menu under an unknown parent", {"Bad", "", 3000, 2000, fixtureControls, unknownParent}},
        {"a menu under an item that is not on the bar", {"Bad", "", 3000, 2000, fixtureControls, nestedParent}},
    };
    // The check is expected from show and not from the constructor, which stands outside the try
    // block; an exception there would leave the suite.
    for (const Row& r : rows) {
        forms::Runtime rt(s.driver.backend());
        Fixture form(r.data, rt);
        try {
            form.show();
            s.fail("validation", r.what, "no std::logic_error");
        } catch (const std::logic_error& e) {
            // All the bad tables carry the form name "Bad", which the message has to contain to
            // tell a developer which form is wrong.
            if (std::string(e.what()).find("Bad") == std::string::npos)
                s.fail("validation", r.what, std::string("the error names no form: ") + e.what());
        }
        // The refusal has to come before the form counts as open.
        if (form.isOpen())
            s.fail("validation", r.what, "a window was opened");
        // Also reached after show has thrown, so close is called on a form that never opened; if a
        // row did open a window, this removes it.
        form.close();
        s.driver.settle();
    }
}

// --- Texts -----------------------------------------------------------------------

void texts(Suite& s)
{
    // Longer texts, which a toolkit may store and lay out otherwise than it
    // was given them (in paragraphs of many lines, a long line in pieces),
    // read back as given: many short lines; a line of 9,000 characters with
    // blanks, then one of 6,000 without, between short ones.
    std::string manyLines;
    // Every seventh line is empty, beginning with the first: 429 of the 3,000. Blank lines are
    // thus tried at the start and throughout a long text.
    for (int n = 0; n < 3000; ++n)
        manyLines += n % 7 == 0 ? "\r\n" : "行\r\n";
    // No line break at the end, so one that a toolkit adds there is noticed.
    manyLines += "終わり";
    std::string longLines = "始め\r\n";
    // Three characters, 3,000 times: 9,000 in one line, with a blank just before the line break.
    for (int n = 0; n < 3000; ++n)
        longLines += "ab ";
    longLines += "\r\n" + std::string(6000, 'x') + "\r\n\r\n終わり";

    // The long rows point into manyLines and longLines, which therefore must not change while the
    // table is in use.
    struct Row {
        const char* what;
        ControlKey control;
        const char* set;  // nullptr: the table's text is read
        const char* wanted;
    } const rows[] = {
        {"a button's caption as the table has it", k(Fx::Command1), nullptr, "&OK"},
        {"a label's caption as the table has it", k(Fx::Label1), nullptr, "「これ」は？"},
        {"a label", k(Fx::Label1), "「これ」は\u3000ｶﾅ？", "「これ」は\u3000ｶﾅ？"},
        {"a button", k(Fx::Command1), "次へ\u3000▶", "次へ\u3000▶"},
        {"an option", k(Fx::Op, 2), "ｶﾀｶﾅ、ひらがな", "ｶﾀｶﾅ、ひらがな"},
        {"a frame", k(Fx::Frame1), "枠の名前", "枠の名前"},
        {"a text box: lines break with CR LF", k(Fx::Text1), "一行目\r\n二行目\r\n", "一行目\r\n二行目\r\n"},
        {"a text box: an emoji and U+3000", k(Fx::Text1), "\U0001F363\u3000寿司", "\U0001F363\u3000寿司"},
        {"a text box: empty lines, first and between", k(Fx::Text1), "\r\n上\r\n\r\n下", "\r\n上\r\n\r\n下"},
        {"a text box: 3,000 lines", k(Fx::Text1), manyLines.c_str(), manyLines.c_str()},
        {"a text box: lines of 9,000 and 6,000 characters", k(Fx::Text1), longLines.c_str(), longLines.c_str()},
    };
    // All rows share one window, so their order matters: the two that read the table's captions
    // come before the rows that set Command1 and Label1.
    s.withWindow([&](Fixture& f) {
        for (const Row& r : rows) {
            if (r.set)
                f.setTextOf(r.control, r.set);
            const std::string got = f.textOf(r.control);
            // Only the first 200 bytes are printed, which keeps a failed long text from flooding
            // the log; the cut may fall inside a character.
            if (got != r.wanted)
                s.fail("texts", r.what, "\"" + got.substr(0, 200) + "\"");
        }
        f.setCaption("題名\u3000２");
        if (f.caption() != "題名\u3000２")
            s.fail("texts", "the window's caption", "\"" + f.caption() + "\"");
    });

    // The same given as UTF-16, read back as UTF-8; a surrogate without its
    // partner shows as U+FFFD.
    std::u16string manyLines16;
    // Has to be built just as manyLines is, since that string is the expected result of its row.
    for (int n = 0; n < 3000; ++n)
        manyLines16 += n % 7 == 0 ? u"\r\n" : u"行\r\n";
    manyLines16 += u"終わり";
    std::u16string longLines16 = u"始め\r\n";
    for (int n = 0; n < 3000; ++n)
        longLines16 += u"ab ";
    longLines16 += u"\r\n" + std::u16string(6000, u'x') + u"\r\n\r\n終わり";
    // Three halves of pairs: a high one before "b", a low one after "b", and a high one at the
    // very end, where no unit follows. The label's row takes the first four units, so it gets two
    // replacement characters and no line break.
    const std::u16string lone{u'a', char16_t(0xD800), u'b', char16_t(0xDC00), u'\r', u'\n', char16_t(0xDBFF)};

    struct Utf16Row {
        const char* what;
        ControlKey control;
        std::u16string set;
        std::string wanted;
    } const utf16Rows[] = {
        {"UTF-16: a label", k(Fx::Label1), u"「これ」は\u3000ｶﾅ？", "「これ」は\u3000ｶﾅ？"},
        {"UTF-16: a button", k(Fx::Command1), u"次へ\u3000▶", "次へ\u3000▶"},
        {"UTF-16: a text box, lines, an emoji and U+3000", k(Fx::Text1), u"一行目\r\n\U0001F363\u3000寿司\r\n",
         "一行目\r\n\U0001F363\u3000寿司\r\n"},
        {"UTF-16: a text box, 3,000 lines", k(Fx::Text1), manyLines16, manyLines},
        {"UTF-16: a text box, lines of 9,000 and 6,000 characters", k(Fx::Text1), longLines16, longLines},
        {"UTF-16: a label, surrogates without their partner", k(Fx::Label1), lone.substr(0, 4),
         "a\uFFFDb\uFFFD"},
        {"UTF-16: a text box, surrogates without their partner", k(Fx::Text1), lone,
         "a\uFFFDb\uFFFD\r\n\uFFFD"},
    };
    s.withWindow([&](Fixture& f) {
        for (const Utf16Row& r : utf16Rows) {
            // Written as UTF-16 but read through the UTF-8 getter, so both the conversion and the
            // toolkit's storage are tested.
            f.setUtf16TextOf(r.control, r.set);
            const std::string got = f.textOf(r.control);
            if (got != r.wanted)
                s.fail("texts", r.what, "\"" + got.substr(0, 200) + "\"");
        }
    });
}

}  // namespace

// Runs the groups in a fixed order, each with windows of its own, and gives 0 if no check failed,
// else 1.
int run(Driver& driver, const char* backendName)
{
    Suite s{driver, backendName};
    openingFocus(s);
    focusAndKeys(s);
    stacking(s);
    menus(s);
    firstResize(s);
    // The bad tables are reported by a thrown std::logic_error; where exceptions are off, those
    // rows could not be caught and counted.
    if (driver.throwsExceptions())
        validation(s);
    else
        std::fprintf(stderr, "%s: validation: left out, the build throws no exceptions\n", backendName);
    texts(s);
    std::fprintf(stderr, "%s: conformance: %s (%d failed)\n", backendName, s.failures == 0 ? "passed" : "FAILED",
                 s.failures);
    // Not the count itself: an exit status is often cut to eight bits, where 256 failures would
    // read as 0.
    return s.failures == 0 ? 0 : 1;
}

}  // namespace conformance
