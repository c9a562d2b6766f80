// SPDX-License-Identifier: MIT
// The rules of behaviour that every backend applies (forms/Rules), worked
// out from tables and from what a window shows, without a toolkit: the
// question window's own table, and small tables that each show one rule.
#include "forms/Rules.h"
#include "rules_window/RulesWindow.h"
#include "screens/Form2.h"
#include "tests/support/Check.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

using support::expect;

namespace {

using namespace forms;
using Q = Form2Control;

// What the window shows: the table's places, with options hidden and one
// selected.
struct Facts final : ControlFacts {
    const FormData& data;
    std::set<ControlKey> hidden;
    std::optional<ControlKey> chosen;
    explicit Facts(const FormData& d) : data(d) {}
    bool shown(ControlKey key) const override { return !hidden.contains(key); }
    bool selected(ControlKey key) const override { return chosen == key; }
    Bounds place(ControlKey key) const override
    {
        const Control* c = rowOf(data, key);
        return c ? Bounds{c->left, c->top, c->width, c->height} : Bounds{};
    }
};

ControlKey q(Q c, int index = 0)
{
    return {static_cast<int>(c), index};
}

// The question window showing `count` options, option `chosen` selected
// (0: none).
Facts question(int count, int chosen)
{
    Facts f(Form2::Data);
    for (int i = count + 1; i <= 6; ++i)
        f.hidden.insert(q(Q::Op, i));
    if (chosen > 0)
        f.chosen = q(Q::Op, chosen);
    return f;
}

void tabFollowsTheTableWithOneStopPerGroup()
{
    // Op(6) has tab index 1, yet is shown last: the group's stop is the
    // selected option, and Tab leaves the group for the buttons.
    struct Row {
        int count, chosen;
        std::optional<ControlKey> from;
        bool forward;
        ControlKey to;
    } rows[] = {
        {4, 1, std::nullopt, true, q(Q::Text1)},
        {4, 1, q(Q::Text1), true, q(Q::Op, 1)},
        {4, 3, q(Q::Text1), true, q(Q::Op, 3)},
        {4, 3, q(Q::Op, 3), true, q(Q::Command1)},
        {4, 3, q(Q::Command1), false, q(Q::Op, 3)},
        {4, 1, q(Q::Command2), true, q(Q::Text1)},   // round
        {4, 1, q(Q::Text1), false, q(Q::Command2)},  // round backwards
        {6, 0, q(Q::Text1), true, q(Q::Op, 1)},      // none selected: the first shown
        {2, 6, q(Q::Text1), true, q(Q::Op, 1)},      // the selected one hidden
    };
    for (const Row& r : rows) {
        Facts f = question(r.count, r.chosen);
        expect(nextTabStop(Form2::Data, r.from, r.forward, f) == r.to);
    }
    Facts f = question(6, 2);
    for (int i = 1; i <= 6; ++i)
        expect(isTabStop(Form2::Data, q(Q::Op, i), f) == (i == 2));
}

void arrowsWrapRoundTheShownOptions()
{
    struct Row {
        int count, from;
        bool forward;
        int to;
    } rows[] = {
        {2, 1, true, 2}, {2, 2, true, 1}, {2, 1, false, 2},
        {4, 4, true, 1}, {4, 1, false, 4}, {6, 5, true, 6}, {6, 6, true, 1},
    };
    for (const Row& r : rows) {
        Facts f = question(r.count, r.from);
        expect(arrowTarget(Form2::Data, q(Q::Op, r.from), r.forward, f) == q(Q::Op, r.to));
    }
    // A group of one has nowhere to go.
    Facts one = question(1, 1);
    expect(arrowTarget(Form2::Data, q(Q::Op, 1), true, one) == std::nullopt);
}

void hidingAFocusedOptionMovesTheFocusOn()
{
    // To the group's selected option while it is shown...
    Facts f = question(4, 1);
    f.hidden.insert(q(Q::Op, 4));
    expect(focusAfterHiding(Form2::Data, q(Q::Op, 4), f) == q(Q::Op, 1));
    // ...else to the next tab stop after it (Op(4) has tab index 5, the
    // buttons come next).
    Facts g = question(3, 0);
    expect(focusAfterHiding(Form2::Data, q(Q::Op, 4), g) == q(Q::Command1));
}

void commandButtonsStackOnTop()
{
    const std::vector<ControlKey> order = stackingOrder(Form2::Data);
    expect(order.size() == 9);
    expect(order[0] == q(Q::Text1));
    expect(order[6] == q(Q::Op, 6));  // table order below the buttons
    expect(order[7] == q(Q::Command1));
    expect(order[8] == q(Q::Command2));
}

enum class C { Label, Box, Button, Option, Bar, Item };

constexpr Control kAccess[] = {
    {C::Label, 0, Kind::Label, "Label", 0, 0, 0, 900, 300, "名前(&M)", {}, DefaultColour},
    {C::Box, 1, Kind::TextBox, "Box", 0, 1000, 0, 900, 300, nullptr, {}, DefaultColour},
    {C::Button, 2, Kind::CommandButton, "Button", 0, 0, 400, 900, 300, "閉じる(&C)", {}, DefaultColour},
    {C::Option, 3, Kind::OptionButton, "Option", 0, 0, 800, 900, 300, "R&&D(&R)", {}, DefaultColour},
};
constexpr Menu kMenus[] = {
    {C::Bar, "Bar", 0, "閉じる(&C)", {}},
    {C::Item, "Item", 0, "表示サイズ(&S)", {}},
};
constexpr FormData kAccessForm{.name = "Access", .caption = "Access", .clientWidth = 3000, .clientHeight = 2000,
                               .controls = kAccess, .menus = kMenus};

ControlKey c(C id)
{
    return {static_cast<int>(id), 0};
}

void accessKeys()
{
    expect(accessKeyOf("スタート(&S)") == 'S');
    expect(accessKeyOf("小さい(9ピクセル)&s") == 'S');
    expect(accessKeyOf("R&&D") == 0);
    expect(accessKeyOf(nullptr) == 0);
    expect(shownCaption("R&&D(&R)") == "R&D(R)");
    expect(shownCaption("スタート(&S)") == "スタート(S)");

    Facts f(kAccessForm);
    struct Row {
        char letter;
        AccessTarget::Kind kind;
        ControlKey key;
    } rows[] = {
        {'C', AccessTarget::Control, c(C::Button)},    // the button before the bar's item
        {'c', AccessTarget::Control, c(C::Button)},
        {'M', AccessTarget::Control, c(C::Box)},       // a label names what follows it
        {'R', AccessTarget::Control, c(C::Option)},
        {'S', AccessTarget::MenuBarItem, c(C::Item)},
        {'X', AccessTarget::None, {}},
    };
    for (const Row& r : rows) {
        const AccessTarget t = accessTarget(kAccessForm, r.letter, f);
        expect(t.kind == r.kind);
        if (r.kind != AccessTarget::None)
            expect(t.key == r.key);
    }
    // A hidden button gives its key to the menu bar.
    f.hidden.insert(c(C::Button));
    const AccessTarget bar = accessTarget(kAccessForm, 'C', f);
    expect(bar.kind == AccessTarget::MenuBarItem && bar.key == c(C::Bar));
}

void keysOfTheWindow()
{
    Facts f = question(4, 2);
    struct Row {
        std::optional<ControlKey> focused;
        Key key;
        bool shift;
        KeyAction action;
        std::optional<ControlKey> target;
    } rows[] = {
        {q(Q::Command1), Key::Enter, false, KeyAction::Press, q(Q::Command1)},
        {q(Q::Op, 2), Key::Enter, false, KeyAction::Swallow, std::nullopt},   // no default button
        {q(Q::Text1), Key::Enter, false, KeyAction::Swallow, std::nullopt},
        {q(Q::Command2), Key::Space, false, KeyAction::Press, q(Q::Command2)},
        {q(Q::Op, 2), Key::Space, false, KeyAction::Press, q(Q::Op, 2)},
        {q(Q::Command1), Key::Escape, false, KeyAction::Swallow, std::nullopt},
        {q(Q::Op, 2), Key::Down, false, KeyAction::SelectOption, q(Q::Op, 3)},
        {q(Q::Op, 2), Key::Up, false, KeyAction::SelectOption, q(Q::Op, 1)},
        {q(Q::Text1), Key::Down, false, KeyAction::Platform, std::nullopt},   // scrolls the text
        {q(Q::Text1), Key::Tab, false, KeyAction::MoveFocus, q(Q::Op, 2)},
        {q(Q::Op, 2), Key::Tab, true, KeyAction::MoveFocus, q(Q::Text1)},
    };
    for (const Row& r : rows) {
        const KeyOutcome o = keyOutcome(Form2::Data, r.focused, r.key, r.shift, f);
        expect(o.action == r.action);
        expect(o.target == r.target);
    }
    // The rules window: Tab from the list goes to the text, Enter in the
    // list is the list's own.
    Facts h(THELP::Data);
    const ControlKey combo{static_cast<int>(THELPControl::Combo1), 0};
    expect(keyOutcome(THELP::Data, combo, Key::Enter, false, h).action == KeyAction::Platform);
    expect(nextTabStop(THELP::Data, combo, true, h) == ControlKey{static_cast<int>(THELPControl::Text1), 0});
}

}  // namespace

int main()
{
    tabFollowsTheTableWithOneStopPerGroup();
    arrowsWrapRoundTheShownOptions();
    hidingAFocusedOptionMovesTheFocusOn();
    commandButtonsStackOnTop();
    accessKeys();
    keysOfTheWindow();
    return support::exitStatus("forms_rules");
}
