// SPDX-License-Identifier: MIT
#include "forms/Rules.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>
#include <string>

namespace forms {

// Works out focus, key, menu and stacking behaviour from a form's table and, where the present
// state matters, from the backend's ControlFacts. Nothing is kept between calls, so an answer
// reflects the facts at that moment. Controls travel as keys and are looked up by a linear search
// that takes the first match, so the lookups count on the unique keys that validate enforces.
// tabOrder gives the fixed sequence, isTabStop filters it by the present state, and keyOutcome and
// accessTarget turn the result into an action for the backend.
const Control* rowOf(const FormData& data, ControlKey key)
{
    for (const Control& c : data.controls)
        if (keyOf(c) == key)
            return &c;
    return nullptr;
}

bool canTakeFocus(Kind kind)
{
    switch (kind) {
    case Kind::CommandButton:
    case Kind::OptionButton:
    case Kind::TextBox:
    case Kind::ComboBox:
        return true;
    case Kind::Label:
    case Kind::Frame:
    case Kind::Line:
        return false;
    }
    return false;
}

// Depends on the table alone: hidden and disabled controls keep their position, so a search can
// still start from a control that has just been hidden. A negative tab index leaves a control out.
std::vector<ControlKey> tabOrder(const FormData& data)
{
    std::vector<ControlKey> order;
    for (const Control* c : makingOrder(data.controls))
        if (c->tabIndex >= 0 && canTakeFocus(c->kind))
            order.push_back(keyOf(*c));
    return order;
}

std::vector<ControlKey> optionGroup(const FormData& data, ControlKey option, const ControlFacts& facts)
{
    const Control* row = rowOf(data, option);
    std::vector<ControlKey> group;
    // An unknown key or another kind of control gives an empty group, which the callers' loops
    // take as "no option found".
    if (row == nullptr || row->kind != Kind::OptionButton)
        return group;
    for (const Control& c : data.controls)
        if (c.kind == Kind::OptionButton && c.container == row->container)
            group.push_back(keyOf(c));
    // Sorted by the places the backend reports now, so the order follows options that are moved at
    // run time. Hidden options are included; callers filter them.
    std::stable_sort(group.begin(), group.end(), [&](ControlKey a, ControlKey b) {
        const Bounds pa = facts.place(a), pb = facts.place(b);
        return std::pair(pa.top, pa.left) < std::pair(pb.top, pb.left);
    });
    return group;
}

std::optional<ControlKey> groupTabStop(const FormData& data, ControlKey option, const ControlFacts& facts)
{
    const std::vector<ControlKey> group = optionGroup(data, option, facts);
    // Two passes, because a selected option further down must win over an unselected one above it.
    // A selected option that is hidden doesn't count.
    for (ControlKey k : group)
        if (facts.shown(k) && facts.selected(k))
            return k;
    for (ControlKey k : group)
        if (facts.shown(k))
            return k;
    return std::nullopt;
}

bool isTabStop(const FormData& data, ControlKey key, const ControlFacts& facts)
{
    const Control* row = rowOf(data, key);
    if (row == nullptr || row->tabIndex < 0 || !canTakeFocus(row->kind) || !facts.shown(key))
        return false;
    if (row->kind == Kind::OptionButton)
        return groupTabStop(data, key, facts) == key;
    return true;
}

std::optional<ControlKey> nextTabStop(const FormData& data, std::optional<ControlKey> from, bool forward,
                                      const ControlFacts& facts)
{
    const std::vector<ControlKey> order = tabOrder(data);
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    if (n == 0)
        return std::nullopt;
    // One step outside the order, so that the first step lands on index 0 going forward and on n -
    // 1 going backward.
    std::ptrdiff_t at = forward ? -1 : n;
    if (from) {
        const auto it = std::find(order.begin(), order.end(), *from);
        if (it != order.end())
            at = it - order.begin();
    }
    // Without this, Tab from an unselected option would only move to the selected one of the same
    // group. The origin itself is exempt, so the search can come back to it when it is the only
    // stop.
    const Control* origin = from ? rowOf(data, *from) : nullptr;
    auto sameGroup = [&](ControlKey k) {
        const Control* c = rowOf(data, k);
        return origin && c && c != origin && origin->kind == Kind::OptionButton && c->kind == Kind::OptionButton
               && origin->container == c->container;
    };
    // Step n is included: it brings the search round to the starting control after all the others.
    for (std::ptrdiff_t step = 1; step <= n; ++step) {
        // The remainder of a negative number is negative or zero in C++, hence the added n: with n
        // = 4, going back from 0 gives -1, then 3.
        const std::ptrdiff_t i = ((at + (forward ? step : -step)) % n + n) % n;
        const ControlKey k = order[static_cast<std::size_t>(i)];
        // The options of the group that the focus leaves are no stops.
        if (isTabStop(data, k, facts) && !sameGroup(k))
            return k;
    }
    return std::nullopt;
}

std::optional<ControlKey> arrowTarget(const FormData& data, ControlKey option, bool forward,
                                      const ControlFacts& facts)
{
    std::vector<ControlKey> shown;
    // The starting option stays in the list even when it isn't shown, since the move is counted
    // from its position.
    for (ControlKey k : optionGroup(data, option, facts))
        if (k == option || facts.shown(k))
            shown.push_back(k);
    const auto n = static_cast<std::ptrdiff_t>(shown.size());
    const auto it = std::find(shown.begin(), shown.end(), option);
    if (n < 2 || it == shown.end())
        return std::nullopt;
    const std::ptrdiff_t at = it - shown.begin();
    // Adding n - 1 steps back without going negative: of three options, going back from 0 gives 2
    // % 3 = 2, the last.
    return shown[static_cast<std::size_t>((at + (forward ? 1 : n - 1)) % n)];
}

std::optional<ControlKey> focusAfterHiding(const FormData& data, ControlKey hidden, const ControlFacts& facts)
{
    const Control* row = rowOf(data, hidden);
    if (row != nullptr && row->kind == Kind::OptionButton)
        for (ControlKey k : optionGroup(data, hidden, facts))
            if (k != hidden && facts.shown(k) && facts.selected(k))
                return k;
    // From the hidden control, the next stop in tab order: for an option
    // that may be its group's new stop.
    const std::vector<ControlKey> order = tabOrder(data);
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    const auto it = std::find(order.begin(), order.end(), hidden);
    const std::ptrdiff_t at = it == order.end() ? -1 : it - order.begin();
    for (std::ptrdiff_t step = 1; step <= n; ++step) {
        const ControlKey k = order[static_cast<std::size_t>((at + step) % n)];
        // The hidden control is ruled out by key as well, so the focus can't be handed back to it
        // when the search wraps round.
        if (k != hidden && isTabStop(data, k, facts))
            return k;
    }
    return std::nullopt;
}

void validate(const FormData& data)
{
    const auto bad = [&](const std::string& what) {
        throw std::logic_error(std::string("form data of ") + data.name + ": " + what);
    };
    std::set<ControlKey> controls;
    // A key is id and index together, so controls may share an id as long as their indexes differ.
    // Menus have a set of their own below and may repeat a control's key.
    for (const Control& c : data.controls) {
        if (!controls.insert(keyOf(c)).second)
            bad(std::string("control ") + c.name + "(" + std::to_string(c.index) + ") is listed twice");
        // The whole table is searched, so a frame may be listed after the controls it holds.
        if (c.container.isSet()
            && std::none_of(data.controls.begin(), data.controls.end(),
                            [&](const Control& f) { return f.kind == Kind::Frame && f.id == c.container; }))
            bad(std::string("the container of ") + c.name + " is no frame of the table");
    }
    std::set<ControlKey> menus;
    for (auto m = data.menus.begin(); m != data.menus.end(); ++m) {
        if (!menus.insert({m->id.value, m->index}).second)
            bad(std::string("menu ") + m->name + " is listed twice");
        // The search stops at m, so a parent must come earlier, and it must have no parent itself,
        // which keeps menus to one level below the bar.
        if (m->parent.isSet()
            && std::none_of(data.menus.begin(), m, [&](const Menu& p) { return !p.parent.isSet() && p.id == m->parent; }))
            bad(std::string("the parent of menu ") + m->name + " is no item of the menu bar before it");
    }
}

bool opensItems(const FormData& data, const Menu& barItem)
{
    return !barItem.parent.isSet()
           && std::any_of(data.menus.begin(), data.menus.end(),
                          [&](const Menu& m) { return m.parent.isSet() && m.parent == barItem.id; });
}

// Two passes keep the table's order within each part: button A, label B, button C gives B, A, C.
std::vector<ControlKey> stackingOrder(const FormData& data)
{
    std::vector<ControlKey> order;
    for (const Control& c : data.controls)
        if (c.kind != Kind::CommandButton)
            order.push_back(keyOf(c));
    for (const Control& c : data.controls)
        if (c.kind == Kind::CommandButton)
            order.push_back(keyOf(c));
    return order;
}

char accessKeyOf(const char* caption)
{
    if (caption == nullptr)
        return 0;
    for (const char* p = caption; *p != '\0'; ++p) {
        if (*p != '&')
            continue;
        // Both characters of "&&" are passed over, or the second would be taken for a marker:
        // "A&&B &Cd" gives C.
        if (p[1] == '&') {
            ++p;
            continue;
        }
        // The first single "&" decides, even when no letter or digit follows; at the end of the
        // caption p[1] is the terminator and gives 0. The unsigned cast matters because isalnum is
        // undefined for negative values.
        const auto c = static_cast<unsigned char>(p[1]);
        return std::isalnum(c) ? static_cast<char>(std::toupper(c)) : 0;
    }
    return 0;
}

// "&Save && exit" becomes "Save & exit". A lone "&" at the end is dropped too.
std::string shownCaption(std::string_view caption)
{
    std::string out;
    out.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&')
            out += caption[i];
        else if (i + 1 < caption.size() && caption[i + 1] == '&')
            out += caption[++i];
    }
    return out;
}

AccessTarget accessTarget(const FormData& data, char letter, const ControlFacts& facts)
{
    const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    // accessKeyOf returns 0 for a caption without a key, so a wanted 0 would match all of those.
    if (wanted == 0)
        return {};
    for (const Control& c : data.controls) {
        if (accessKeyOf(c.caption) != wanted || !facts.shown(keyOf(c)))
            continue;
        if (c.kind == Kind::CommandButton || c.kind == Kind::OptionButton)
            return {AccessTarget::Control, keyOf(c)};
        if (const auto next = nextTabStop(data, keyOf(c), true, facts))
            return {AccessTarget::Control, *next};
    }
    for (const Menu& m : data.menus)
        if (!m.parent.isSet() && accessKeyOf(m.caption) == wanted)
            return {AccessTarget::MenuBarItem, {m.id.value, m.index}};
    return {};
}

KeyOutcome keyOutcome(const FormData& data, std::optional<ControlKey> focused, Key key, bool shift,
                      const ControlFacts& facts)
{
    const Control* row = focused ? rowOf(data, *focused) : nullptr;
    // With no focus, or a key the table lacks, Label stands in: it is neither button, option nor
    // list, so the cases below that test for those don't apply.
    const Kind kind = row ? row->kind : Kind::Label;
    switch (key) {
    case Key::Tab:
        // The target is empty when there is no tab stop, while the action remains MoveFocus; the
        // backend must check it.
        return {KeyAction::MoveFocus, nextTabStop(data, focused, !shift, facts)};
    case Key::Escape:
        return {KeyAction::Swallow, {}};
    case Key::Enter:
        if (kind == Kind::CommandButton)
            return {KeyAction::Press, focused};
        return {kind == Kind::ComboBox ? KeyAction::Platform : KeyAction::Swallow, {}};
    case Key::Space:
        if (kind == Kind::CommandButton || kind == Kind::OptionButton)
            return {KeyAction::Press, focused};
        return {};
    case Key::Up:
    case Key::Down:
    case Key::Left:
    case Key::Right:
        // An option without another shown one in its group still gives SelectOption, with an empty
        // target, so the arrow doesn't fall to the platform.
        if (kind == Kind::OptionButton)
            return {KeyAction::SelectOption,
                    arrowTarget(data, *focused, key == Key::Down || key == Key::Right, facts)};
        return {};
    case Key::Other:
        break;
    }
    return {};
}

}  // namespace forms
