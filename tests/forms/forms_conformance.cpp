// SPDX-License-Identifier: MIT
// The conformance suite (Conformance.cpp) on the recording backend: a
// backend without a toolkit that keeps each control's state and answers
// keys, places and menus as forms/Rules says, as any backend must.
#include "forms/Backend.h"
#include "forms/Rules.h"
#include "forms/Utf16.h"
#include "tests/forms/Conformance.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using forms::ControlKey;

// Keeps each control's text, bounds, visibility and selection in maps and lets the forms rules
// decide what a key or a place on the window leads to. The window passes itself to those rules as
// their source of facts, so an answer always reflects the current maps. Player actions come in
// through the backend class, which is also the suite's driver and forwards them to the window
// behind a form. The window changes its state first and then reports clicks through the events
// object it was built with. The main function hands this one object to the shared suite.
class RecordingWindow final : public forms::Window, private forms::ControlFacts {
public:
    // Copies the starting state out of the tables, while the tables and the events object are kept
    // by reference and must outlive the window.
    RecordingWindow(const forms::FormData& data, forms::WindowEvents& events) : data_(data), events_(events)
    {
        for (const forms::Control& c : data.controls) {
            const ControlKey key = forms::keyOf(c);
            // A null caption becomes an empty string, because a std::string cannot be built from a
            // null pointer. Every control starts visible.
            state_[key] = {c.caption ? c.caption : "", {c.left, c.top, c.width, c.height}, true,
                           (c.flags & forms::Selected) != 0};
        }
        // Menus are keyed by the same id and index pair as controls but live in their own map, so
        // only their check marks are kept.
        for (const forms::Menu& m : data.menus)
            checks_[{m.id.value, m.index}] = m.checked;
    }

    // Empty while no control has the focus. The driver reads it directly.
    std::optional<ControlKey> focus;

    // What a player does, as the rules say.
    void press(forms::Key key, bool shift)
    {
        const forms::KeyOutcome o = forms::keyOutcome(data_, focus, key, shift, *this);
        switch (o.action) {
        case forms::KeyAction::MoveFocus:
            // Without a target the key leaves the focus where it was.
            if (o.target)
                focus = o.target;
            break;
        // The focus and the selection change before the click is reported, so a handler that asks
        // for the selected option already sees the new one.
        case forms::KeyAction::SelectOption:
            if (o.target) {
                focus = o.target;
                setSelected(*o.target, true);
                events_.clicked(*o.target);
            }
            break;
        // The click goes to the focused control, not to a target, so this relies on the rules
        // answering Press only while something has the focus.
        case forms::KeyAction::Press:
            events_.clicked(*focus);
            break;
        default:
            break;
        }
    }
    std::optional<ControlKey> controlAt(int x, int y) const
    {
        // The order is walked from its end and the first hit wins, so a later entry covers an
        // earlier one at the same point.
        const std::vector<ControlKey> order = forms::stackingOrder(data_);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const forms::Control* row = forms::rowOf(data_, *it);
            if (row->container.isSet() || !shown(*it))
                continue;  // the fixture's frames hold options only
            const forms::Bounds b = state_.at(*it).bounds;
            // The right and bottom edges are outside: a control at left 120 with width 240 is hit
            // from 120 to 359, and 360 misses it.
            if (x >= b.left && x < b.left + b.width && y >= b.top && y < b.top + b.height)
                return *it;
        }
        return std::nullopt;
    }
    void choose(ControlKey menu) { events_.clicked(menu); }

    void display() override {}
    void bringToFront() override {}
    void activate() override {}
    // Only the flag changes; no event goes back, since the close came from the program itself.
    void closeFromCode() override { open_ = false; }
    bool isVisible() const override { return open_; }
    std::string caption() const override { return caption_; }
    void setCaption(std::string_view text) override { caption_ = text; }
    // There is no border or title bar here, so the outer size equals the client size.
    int outerWidth() const override { return data_.clientWidth; }
    int outerHeight() const override { return data_.clientHeight; }
    // The getters use at(), which throws std::out_of_range for a key that has no state.
    std::string text(ControlKey key) const override { return state_.at(key).text; }
    void setText(ControlKey key, std::string_view text) override { state_[key].text = text; }
    // Stored as UTF-8, so text() answers alike whichever setter was used.
    void setTextUtf16(ControlKey key, std::u16string text) override { state_[key].text = forms::utf8FromUtf16(text); }
    forms::Bounds bounds(ControlKey key) const override { return state_.at(key).bounds; }
    void setBounds(ControlKey key, forms::Bounds twips) override { state_[key].bounds = twips; }
    void setVisible(ControlKey key, bool visible) override
    {
        // Visibility is recorded before the rules are asked for the next focus, so they see the
        // control as already hidden.
        state_[key].visible = visible;
        if (!visible && focus == key)
            focus = forms::focusAfterHiding(data_, key, *this);
    }
    void setFontSize(ControlKey, double) override {}
    void setAccessibleName(ControlKey, std::string_view) override {}
    void setFocus(ControlKey key) override { focus = key; }
    bool takesTabFocus(ControlKey key) const override { return forms::isTabStop(data_, key, *this); }
    void setOpeningFocus(ControlKey key) override { focus = key; }
    bool selected(ControlKey key) const override { return state_.at(key).selected; }
    // Selecting first clears every option button in the same container, then sets the one named.
    // With options 1 and 2 in one frame and 1 selected, selecting 2 leaves only 2. Deselecting
    // touches no other control.
    void setSelected(ControlKey key, bool on) override
    {
        if (on)
            for (const forms::Control& c : data_.controls)
                if (c.kind == forms::Kind::OptionButton && c.container == forms::rowOf(data_, key)->container)
                    state_[forms::keyOf(c)].selected = false;
        state_[key].selected = on;
    }
    // No list contents are kept: the count stays 0 and the position stays -1.
    void clearList(ControlKey) override {}
    void addItem(ControlKey, std::string_view) override {}
    int listCount(ControlKey) const override { return 0; }
    int listPosition(ControlKey) const override { return -1; }
    void setListPosition(ControlKey, int) override {}
    void setLineX2(ControlKey, int) override {}
    bool checked(ControlKey menu) const override { return checks_.at(menu); }
    void setChecked(ControlKey menu, bool on) override { checks_[menu] = on; }

private:
    struct State {
        std::string text;
        forms::Bounds bounds;
        bool visible = true, selected = false;
    };
    // A control inside a frame is shown only if both its own flag and the frame's are on. Hiding a
    // frame leaves its options' own flags untouched, so they reappear with it.
    bool shown(ControlKey key) const override
    {
        const forms::Control* row = forms::rowOf(data_, key);
        if (row && row->container.isSet())
            for (const forms::Control& f : data_.controls)
                if (f.id == row->container && !state_.at(forms::keyOf(f)).visible)
                    return false;
        return state_.at(key).visible;
    }
    forms::Bounds place(ControlKey key) const override { return state_.at(key).bounds; }

    const forms::FormData& data_;
    forms::WindowEvents& events_;
    std::map<ControlKey, State> state_;
    std::map<ControlKey, bool> checks_;
    std::string caption_;
    bool open_ = true;
};

// Serves as backend and driver at once, so the suite's player actions reach the same windows the
// runtime created.
class RecordingBackend final : public forms::Backend, public conformance::Driver {
public:
    std::unique_ptr<forms::Window> createWindow(const forms::FormData& data, forms::WindowEvents& events) override
    {
        return std::make_unique<RecordingWindow>(data, events);
    }
    // Nothing keeps the pointer, so the window is destroyed once its last other owner lets go.
    void disposeLater(std::shared_ptr<forms::Window>) override {}
    int run() override { return 0; }
    void quit(int) override {}
    std::filesystem::path programFolder() const override { return {}; }

    forms::Backend& backend() override { return *this; }
    void press(forms::Form& form, forms::Key key, bool shift) override { of(form).press(key, shift); }
    std::optional<ControlKey> focused(forms::Form& form) override { return of(form).focus; }
    std::optional<ControlKey> controlAt(forms::Form& form, int x, int y) override { return of(form).controlAt(x, y); }
    void chooseMenu(forms::Form& form, ControlKey item) override { of(form).choose(item); }
    // The item must be in the form's menu table, because the lookup result is dereferenced
    // directly.
    bool opensItems(forms::Form& form, ControlKey barItem) override
    {
        return forms::opensItems(form.data(), *menuOf(form, barItem));
    }

private:
    // The static cast holds because createWindow builds only this window type; the form must have
    // a window at the time.
    static RecordingWindow& of(forms::Form& form) { return static_cast<RecordingWindow&>(*form.window()); }
    static const forms::Menu* menuOf(forms::Form& form, ControlKey key)
    {
        for (const forms::Menu& m : form.data().menus)
            if (m.id.value == key.first && m.index == key.second)
                return &m;
        return nullptr;
    }
};

}  // namespace

int main()
{
    RecordingBackend backend;
    return conformance::run(backend, "recording");
}
