// SPDX-License-Identifier: MIT
#include "forms/web/WebBackend.h"

#include "forms/ReadingOrder.h"
#include "forms/Rules.h"
#include "forms/Utf16.h"

#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <emscripten/bind.h>
#include <emscripten/val.h>

namespace forms::web {
namespace {

using emscripten::val;

// Looks the page's script object up afresh on each call, so nothing of it is held between calls.
// Everything this backend tells the page or asks of it, but for fetching flushDisposals from the
// module, goes through here.
val page()
{
    return val::global("VorbixForms");
}

// The key as an array of two numbers, the form in which most calls name a control or menu item to
// the page. Where one text is needed, as for a parent, a container or the lists given to
// "reorder", keyText is used instead.
val keyVal(ControlKey key)
{
    val a = val::array();
    a.call<void>("push", key.first);
    a.call<void>("push", key.second);
    return a;
}

std::string keyText(ControlKey key)
{
    return std::to_string(key.first) + ":" + std::to_string(key.second);
}

// The inverse of keyText: "12:3" gives {12, 3}. A text without a colon, such as the empty one,
// means no control. Both halves must begin with a number, as std::stoi throws otherwise.
std::optional<ControlKey> keyFromText(const std::string& text)
{
    const auto colon = text.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    return ControlKey{std::stoi(text.substr(0, colon)), std::stoi(text.substr(colon + 1))};
}

// A colour that is not set gives an empty text, so that it stays distinct from black, which gives
// "rgb(0,0,0)".
std::string colourOf(Colour c)
{
    if (!c.set)
        return {};
    return "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// These words are an agreement with the page's script, so changing one here means changing it
// there. The switch has no default, which lets a compiler warn when a new Kind is left out; the
// last return answers a value outside the enumeration.
const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Label: return "label";
    case Kind::CommandButton: return "button";
    case Kind::OptionButton: return "option";
    case Kind::TextBox: return "text";
    case Kind::Frame: return "frame";
    case Kind::ComboBox: return "list";
    case Kind::Line: return "line";
    }
    return "label";
}

class WebWindow;
// The open windows by id, through which a call from the page finds its window. The map does not
// own them: the constructor of WebWindow enters each one and the destructor takes it out again.
std::map<int, WebWindow*>& windows()
{
    static std::map<int, WebWindow*> all;
    return all;
}
// Counts up and is never turned back, so a late call from the page with the id of a window that is
// gone finds no window rather than a newer one.
int nextId = 1;
// Windows on their way out. Holding them here keeps them alive until flushDisposals, so a window
// can be given up from within one of its own event handlers.
std::vector<std::shared_ptr<Window>> disposals;
// Kept outside the backend object because the page calls the plain function dropped, which has no
// backend at hand. There is one handler for all windows.
WebBackend::FileDropped dropHandler;

// The program's own record of a control, kept in step with the page, so that texts, bounds,
// selection and list contents are answered without asking the page. A position of -1 means that no
// item is chosen.
struct State {
    const Control* row = nullptr;
    Bounds bounds;
    bool visible = true;
    std::string text;
    bool selected = false;
    std::vector<std::string> items;
    int position = -1;
};

// Besides being the program's window, it is the source of facts for the functions of forms/Rules:
// they are handed *this and ask which controls are shown or selected and where they lie.
class WebWindow final : public Window, public ControlFacts {
public:
    // Builds the whole panel hidden from the program's view: visible_ stays false until display()
    // or bringToFront(). The panel is created first, then the controls in it, then what depends on
    // all of them: stacking and the options' places. Both references are kept, so the table and
    // the event receiver must outlive the window.
    WebWindow(const FormData& data, WindowEvents& events) : data_(data), events_(events), id_(nextId++)
    {
        forms::validate(data_);  // the table's mistakes, before anything is made
        caption_ = data.caption ? data.caption : "";
        val menus = val::array();
        for (const Menu& m : data.menus) {
            val item = val::object();
            item.set("key", keyVal({m.id.value, m.index}));
            item.set("caption", std::string(m.caption ? m.caption : ""));
            // A parent is named by its id alone, so its key has index 0: parent 5 becomes "5:0".
            // An empty text marks an item of the menu bar itself.
            item.set("parent", m.parent.isSet() ? keyText({m.parent.value, 0}) : std::string());
            item.set("checked", m.checked);
            item.set("opens", opensItems(data, m));
            menus.call<void>("push", item);
            checked_[{m.id.value, m.index}] = m.checked;
        }
        page().call<val>("createPanel", id_, std::string(data.name), caption_, data.clientWidth,
                         data.clientHeight, menus);
        windows()[id_] = this;

        for (const Control* c : makingOrder(data.controls)) {
            const ControlKey key = keyOf(*c);
            State& s = controls_[key];
            s.row = c;
            s.bounds = {c->left, c->top, c->width, c->height};
            s.text = c->caption ? c->caption : "";
            // The flag counts for option buttons only; on other kinds it is ignored.
            s.selected = c->kind == Kind::OptionButton && (c->flags & Selected) != 0;
            val described = val::object();
            described.set("key", keyVal(key));
            described.set("kind", std::string(kindName(c->kind)));
            described.set("name", std::string(c->name));
            described.set("container", c->container.isSet() ? keyText({c->container.value, 0}) : std::string());
            // The container's id serves as the group of its options, with -1 for controls directly
            // on the form. setSelected draws the same line when it compares containers.
            described.set("group", c->container.isSet() ? c->container.value : -1);
            described.set("x", c->left);
            described.set("y", c->top);
            described.set("w", c->width);
            described.set("h", c->height);
            // A missing caption goes to the page as null, distinct from an empty one, while the
            // record above holds an empty text for both.
            described.set("text", c->caption ? val(std::string(c->caption)) : val::null());
            described.set("family", fontFamiliesFor(c->font.face));
            described.set("points", pointsFor(c->font));
            described.set("bold", c->font.bold);
            described.set("colour", colourOf(c->colour));
            described.set("multiLine", (c->flags & MultiLine) != 0);
            described.set("locked", (c->flags & Locked) != 0);
            described.set("vscroll", (c->flags & VScroll) != 0);
            described.set("border", (c->flags & Border) != 0);
            described.set("autoSize", (c->flags & AutoSize) != 0);
            described.set("aname", std::string(c->accessibleName ? c->accessibleName : ""));
            page().call<val>("addControl", id_, described);
            if (s.selected)
                page().call<void>("setSelected", id_, keyVal(key), true);
            // The width is measured by the page, so the element must have been added before this.
            if (c->kind == Kind::Label && (c->flags & AutoSize) != 0)
                fitLabel(key);
        }
        // Numbers run from 1 upwards through stackingOrder, so the last control of that order gets
        // the highest.
        int z = 1;
        for (ControlKey key : stackingOrder(data))
            page().call<void>("setZ", id_, keyVal(key), z++);
        // Only now are all records filled in; a count made inside the loop would miss the options
        // still to come.
        updatePlaces();
    }

    ~WebWindow() override
    {
        // Taken out of the registry first, so that no call from the page can reach this window
        // while its panel is being removed.
        windows().erase(id_);
        page().call<void>("remove", id_);
    }

    const FormData& data() const { return data_; }
    WindowEvents& events() { return events_; }
    bool closed() const { return closed_; }

    // --- ControlFacts ---
    bool shown(ControlKey key) const override
    {
        // Climbs from the control through its containers, and one hidden link is enough for false.
        // A control {7, 0} in frame 3 is looked up as {7, 0}, then {3, 0}; with the frame hidden
        // the answer is false although the control's own flag is true. A key not in the table also
        // gives false. The window's own visibility plays no part, so the rules work before
        // display().
        for (auto it = controls_.find(key); it != controls_.end();) {
            if (!it->second.visible)
                return false;
            const ControlId container = it->second.row->container;
            if (!container.isSet())
                return true;
            it = controls_.find({container.value, 0});
        }
        return false;
    }
    bool selected(ControlKey key) const override { return state(key).selected; }
    Bounds place(ControlKey key) const override { return state(key).bounds; }

    // --- Window ---
    void display() override
    {
        visible_ = true;
        // Done before the panel appears, and anew at each display, so the order follows the bounds
        // as they are by then.
        putLabelsInReadingOrder();
        page().call<void>("show", id_);
        // A focus asked for earlier was only noted by setFocus; it is given after "show", as a
        // browser does not focus an element that is not displayed. Clearing it makes sure it is
        // given once.
        if (pendingFocus_) {
            page().call<void>("focus", id_, keyVal(*pendingFocus_));
            pendingFocus_.reset();
        }
    }
    void bringToFront() override
    {
        if (closed_)
            return;
        visible_ = true;
        page().call<void>("bringToFront", id_);
    }
    void activate() override
    {
        if (closed_)
            return;
        page().call<void>("bringToFront", id_);
        if (pendingFocus_) {
            page().call<void>("focus", id_, keyVal(*pendingFocus_));
            pendingFocus_.reset();
        }
    }
    void closeFromCode() override
    {
        // Never set back to false. From here on open() no longer finds this window, so clicks and
        // keys still arriving from the page are dropped, though the object lives until its owner
        // lets go.
        closed_ = true;
        visible_ = false;
        page().call<void>("hide", id_);
    }
    bool isVisible() const override { return visible_ && !closed_; }

    std::string caption() const override { return caption_; }
    void setCaption(std::string_view text) override
    {
        caption_ = std::string(text);
        page().call<void>("setCaption", id_, caption_);
    }
    // The page answers with width and height in pixels, and the program reckons in twips.
    int outerWidth() const override { return page().call<val>("outerSize", id_)[0].as<int>() * TwipsPerPixel; }
    int outerHeight() const override { return page().call<val>("outerSize", id_)[1].as<int>() * TwipsPerPixel; }

    std::string text(ControlKey key) const override { return state(key).text; }
    void setText(ControlKey key, std::string_view text) override { putText(key, std::string(text)); }
    void setTextUtf16(ControlKey key, std::u16string text) override { putText(key, forms::utf8FromUtf16(text)); }
    Bounds bounds(ControlKey key) const override { return state(key).bounds; }
    void setBounds(ControlKey key, Bounds twips) override
    {
        state(key).bounds = twips;
        page().call<void>("setBounds", id_, keyVal(key), twips.left, twips.top, twips.width, twips.height);
        // A moved option may change its rank among its fellows, so the whole group is numbered
        // again.
        if (state(key).row->kind == Kind::OptionButton)
            updatePlaces();
    }
    void setVisible(ControlKey key, bool visible) override
    {
        State& s = state(key);
        if (s.visible == visible)
            return;
        // Must be asked before the page hides the element, since a browser takes the focus away
        // from a hidden one. The page is asked only when hiding; no focus at all compares unequal
        // to any key.
        const bool hadFocus = !visible && focused() == key;
        s.visible = visible;
        page().call<void>("setVisible", id_, keyVal(key), visible);
        // The record already says hidden here, so focusAfterHiding sees the new state through
        // *this and can choose the next control by it.
        if (hadFocus) {
            if (const auto next = focusAfterHiding(data_, key, *this))
                setFocus(*next);
        }
        if (s.row->kind == Kind::OptionButton)
            updatePlaces();
    }
    void setFontSize(ControlKey key, double points) override
    {
        page().call<void>("setFontSize", id_, keyVal(key), points);
    }
    void setAccessibleName(ControlKey key, std::string_view text) override
    {
        page().call<void>("setName", id_, keyVal(key), std::string(text));
    }
    void setFocus(ControlKey key) override
    {
        // Before the window is visible the wish is kept, and a later one replaces it; display() or
        // activate() carries it out.
        if (!visible_) {
            pendingFocus_ = key;
            return;
        }
        page().call<void>("focus", id_, keyVal(key));
    }
    bool takesTabFocus(ControlKey key) const override { return isTabStop(data_, key, *this); }
    void setOpeningFocus(ControlKey key) override
    {
        // Gathers the texts of the shown controls, in reading order, into one description on the
        // control about to get the focus. It is set before the focus moves, so that a screen
        // reader finds it there when it announces the control. Hidden controls answer nullopt and
        // are left out.
        const std::string said = readingOrder(data_, [this](const Control& c) -> std::optional<Showing> {
            const ControlKey k = keyOf(c);
            if (!shown(k))
                return std::nullopt;
            return Showing{state(k).bounds, state(k).text};
        });
        if (!said.empty())
            page().call<void>("setDescription", id_, keyVal(key), said);
        setFocus(key);
    }

    void setSelected(ControlKey key, bool on) override
    {
        State& s = state(key);
        // Switching an option on first switches off the others in the same container. With A and B
        // in frame 3 and C in frame 4, choosing B clears A and leaves C alone. Switching one off
        // touches no other. No event is raised here; clickedByPlayer does that.
        if (on) {
            for (auto& [k, other] : controls_)
                if (k != key && other.selected && other.row->kind == Kind::OptionButton
                    && other.row->container == s.row->container) {
                    other.selected = false;
                    page().call<void>("setSelected", id_, keyVal(k), false);
                }
        }
        s.selected = on;
        page().call<void>("setSelected", id_, keyVal(key), on);
    }

    void clearList(ControlKey key) override
    {
        State& s = state(key);
        s.items.clear();
        s.position = -1;
        page().call<void>("listClear", id_, keyVal(key));
    }
    void addItem(ControlKey key, std::string_view item) override
    {
        state(key).items.emplace_back(item);
        page().call<void>("listAdd", id_, keyVal(key), std::string(item));
        // A browser's drop-down list selects its first option by itself when none is chosen, so
        // "nothing chosen" is stated again after each item added.
        if (state(key).position < 0)
            page().call<void>("listPosition", id_, keyVal(key), -1);
    }
    int listCount(ControlKey key) const override { return static_cast<int>(state(key).items.size()); }
    int listPosition(ControlKey key) const override { return state(key).position; }
    void setListPosition(ControlKey key, int position) override
    {
        state(key).position = position;
        page().call<void>("listPosition", id_, keyVal(key), position);
    }

    void setLineX2(ControlKey key, int twips) override { page().call<void>("setLineX2", id_, keyVal(key), twips); }

    bool checked(ControlKey menu) const override
    {
        // Unlike state(), an unknown key is no error here and counts as not checked.
        const auto it = checked_.find(menu);
        return it != checked_.end() && it->second;
    }
    void setChecked(ControlKey menu, bool on) override
    {
        checked_[menu] = on;
        page().call<void>("setMenuChecked", id_, keyVal(menu), on);
    }

    // --- What the player did ---
    void clickedByPlayer(ControlKey key, int position)
    {
        // The record is brought up to date before the event, so a handler that reads selected() or
        // listPosition() finds the new value. Menu items have no entry in controls_ and go
        // straight to the event. The event comes last, as its handler may change or close this
        // window.
        const auto it = controls_.find(key);
        if (it != controls_.end()) {
            if (it->second.row->kind == Kind::OptionButton)
                setSelected(key, true);
            else if (it->second.row->kind == Kind::ComboBox)
                it->second.position = position;
        }
        events_.clicked(key);
    }

    bool accessKey(char letter)
    {
        // Returns whether the letter was used.
        const AccessTarget t = accessTarget(data_, letter, *this);
        switch (t.kind) {
        case AccessTarget::None:
            return false;
        case AccessTarget::MenuBarItem:
            // A menu bar item with at least one item below it is opened; one without any acts as a
            // command and is reported as clicked.
            for (const Menu& m : data_.menus)
                if (m.parent.isSet() && m.parent.value == t.key.first) {
                    page().call<void>("openMenuOf", id_, keyVal(t.key));
                    return true;
                }
            events_.clicked(t.key);
            return true;
        case AccessTarget::Control:
            break;
        }
        const Kind kind = state(t.key).row->kind;
        // An option takes the focus and is chosen, a button is pressed without the focus moving to
        // it, and other kinds only get the focus.
        if (kind == Kind::OptionButton) {
            setFocus(t.key);
            clickedByPlayer(t.key, -1);
        } else if (kind == Kind::CommandButton) {
            clickedByPlayer(t.key, -1);
        } else {
            setFocus(t.key);
        }
        return true;
    }

    bool key(const std::string& focusedText, int code, bool shift)
    {
        // The order is an agreement with the page, which sends 1 for Tab, 2 for Enter and so on to
        // 8 for Right. Code 0 and codes outside the table become Key::Other.
        static constexpr Key keys[] = {Key::Other, Key::Tab,  Key::Enter, Key::Space, Key::Escape,
                                       Key::Up,    Key::Down, Key::Left,  Key::Right};
        const Key k = code > 0 && code < 9 ? keys[code] : Key::Other;
        const std::optional<ControlKey> from = keyFromText(focusedText);
        const KeyOutcome o = keyOutcome(data_, from, k, shift, *this);
        // True tells the page that the key has been dealt with here; false leaves it to the
        // browser.
        switch (o.action) {
        case KeyAction::Platform:
            return false;
        case KeyAction::Swallow:
            return true;
        case KeyAction::MoveFocus:
            if (o.target)
                setFocus(*o.target);
            return true;
        case KeyAction::Press:
            clickedByPlayer(*o.target, -1);
            return true;
        case KeyAction::SelectOption:
            if (o.target) {
                // The focus moves before the click is reported, so that if the handler sends the
                // focus elsewhere, its choice stands.
                setFocus(*o.target);
                clickedByPlayer(*o.target, -1);
            }
            return true;
        }
        return false;
    }

private:
    // Throws std::out_of_range for a key the table does not have. Entries are added only in the
    // constructor, and a std::map does not move them, so a reference from here stays good while
    // other controls are changed.
    State& state(ControlKey key) { return controls_.at(key); }
    const State& state(ControlKey key) const { return controls_.at(key); }

    // Asked of the page each time, because the player can move the focus there without the program
    // being told. The optional is empty when the page answers with a text that has no colon.
    std::optional<ControlKey> focused() const
    {
        return keyFromText(page().call<std::string>("focusedKey", id_));
    }

    // setText and setTextUtf16, with the text as UTF-8.
    void putText(ControlKey key, std::string text)
    {
        State& s = state(key);
        s.text = std::move(text);
        page().call<void>("setText", id_, keyVal(key), s.text);
        // After the text has reached the page, as the width measured is that of the text shown
        // there.
        if (s.row->kind == Kind::Label && (s.row->flags & AutoSize) != 0)
            fitLabel(key);
    }
    // Only the width follows the text; left, top and height stay. The measure comes in pixels and
    // is kept in twips, like all bounds in the records.
    void fitLabel(ControlKey key)
    {
        State& s = state(key);
        s.bounds.width = page().call<int>("naturalWidth", id_, keyVal(key)) * TwipsPerPixel;
        page().call<void>("setBounds", id_, keyVal(key), s.bounds.left, s.bounds.top, s.bounds.width,
                          s.bounds.height);
    }

    // The elements of each container in the order the controls were made,
    // but for its labels and frames, which take their places among
    // themselves in reading order, and its options, which take theirs in
    // the order they are shown: a screen reader reads the page in the
    // order of its elements. (Tab follows the table's order all the same:
    // forms/Rules decides it.)
    void putLabelsInReadingOrder()
    {
        // Controls directly on the form are collected under -1.
        std::map<int, std::vector<const Control*>> byContainer;
        for (const Control* c : makingOrder(data_.controls))
            byContainer[c->container.isSet() ? c->container.value : -1].push_back(c);
        for (auto& [container, members] : byContainer) {
            // The places in the list that labels and frames occupy, with their bounds under the
            // same index in `places`. Say the members are label B, text box T and label A, with A
            // above B: slots are 0 and 2, reading gives A then B, and the result is A, T, B. T
            // keeps its place.
            std::vector<std::size_t> slots;
            std::vector<Bounds> places;
            for (std::size_t i = 0; i < members.size(); ++i)
                if (members[i]->kind == Kind::Label || members[i]->kind == Kind::Frame) {
                    slots.push_back(i);
                    places.push_back(state(keyOf(*members[i])).bounds);
                }
            std::vector<const Control*> read;
            // readingRows gives indexes into `places`; slots turns each back into an index into
            // members.
            for (const auto& row : readingRows(places))
                for (std::size_t i : row)
                    read.push_back(members[slots[i]]);
            std::vector<const Control*> order = members;
            for (std::size_t i = 0; i < slots.size(); ++i)
                order[slots[i]] = read[i];
            // The options likewise, in the order they are shown.
            std::vector<std::size_t> optionSlots;
            for (std::size_t i = 0; i < order.size(); ++i)
                if (order[i]->kind == Kind::OptionButton)
                    optionSlots.push_back(i);
            // All options of one container form one group, so the first of them is enough to ask
            // for the group's order. Their slots are then filled in that order, as for the labels.
            if (!optionSlots.empty()) {
                const std::vector<ControlKey> shownOrder = optionGroup(data_, keyOf(*order[optionSlots[0]]), *this);
                for (std::size_t i = 0; i < optionSlots.size() && i < shownOrder.size(); ++i)
                    order[optionSlots[i]] = rowOf(data_, shownOrder[i]);
            }
            val keys = val::array();
            for (const Control* c : order)
                keys.call<void>("push", keyText(keyOf(*c)));
            // An empty text stands for the panel itself, when the controls lie in no container.
            page().call<void>("reorder", id_, container < 0 ? std::string() : keyText({container, 0}), keys);
        }
    }

    // Each shown option's place among the shown options of its group.
    void updatePlaces()
    {
        // Each option met brings in its whole group at once, and `done` keeps the rest of that
        // group from being worked through again. Of three options with the middle one hidden, the
        // first is told 1 of 2 and the last 2 of 2; the hidden one is marked done but not counted.
        std::set<ControlKey> done;
        for (const auto& [key, s] : controls_) {
            if (s.row->kind != Kind::OptionButton || done.contains(key))
                continue;
            std::vector<ControlKey> shownOnes;
            for (ControlKey k : optionGroup(data_, key, *this)) {
                done.insert(k);
                if (shown(k))
                    shownOnes.push_back(k);
            }
            for (std::size_t i = 0; i < shownOnes.size(); ++i)
                page().call<void>("setPlace", id_, keyVal(shownOnes[i]), static_cast<int>(i + 1),
                                  static_cast<int>(shownOnes.size()));
        }
    }

    const FormData& data_;
    WindowEvents& events_;
    const int id_;
    std::string caption_;
    std::map<ControlKey, State> controls_;
    std::map<ControlKey, bool> checked_;
    // A focus asked for while the window was not visible; empty when none is waiting.
    std::optional<ControlKey> pendingFocus_;
    bool visible_ = false;
    bool closed_ = false;
};

// The gate for calls from the page that name a window: an id that is unknown, or whose window the
// program has closed, gives null, and the call then does nothing.
WebWindow* open(int id)
{
    const auto it = windows().find(id);
    return it == windows().end() || it->second->closed() ? nullptr : it->second;
}

// --- Called by the page (forms.js) -----------------------------------------

void clicked(int id, int value, int index, int position)
{
    if (WebWindow* w = open(id))
        w->clickedByPlayer({value, index}, position);
}

void closedByUser(int id)
{
    // Only reports the wish. The window itself stays open until the program calls closeFromCode().
    if (WebWindow* w = open(id))
        w->events().closedByUser();
}

void geometryChanged(int id)
{
    if (WebWindow* w = open(id))
        w->events().geometryChanged();
}

bool access(int id, const std::string& letter)
{
    WebWindow* w = open(id);
    // Only the first byte of the text is used, and an empty text counts as not handled.
    return w != nullptr && !letter.empty() && w->accessKey(letter[0]);
}

bool key(int id, const std::string& focused, int code, bool shift)
{
    WebWindow* w = open(id);
    return w != nullptr && w->key(focused, code, shift);
}

void dropped(int id, const std::string& name, const std::string& bytes)
{
    // The handler is told the form's name, not the window's id, so two windows of one form look
    // alike to it. Without a handler the file is ignored.
    if (WebWindow* w = open(id); w != nullptr && dropHandler)
        dropHandler(w->data().name, name, bytes);
}

void flushDisposals()
{
    // Drops the held references; a window with no other owner is destroyed now, and its destructor
    // removes the panel from the page.
    disposals.clear();
}

}  // namespace

// The names in quotes are those the script side uses, so they must stay as they are.
// "flushDisposals" is also looked up by that name in disposeLater.
EMSCRIPTEN_BINDINGS(vorbix_forms_web)
{
    emscripten::function("clicked", &clicked);
    emscripten::function("closedByUser", &closedByUser);
    emscripten::function("geometryChanged", &geometryChanged);
    emscripten::function("access", &access);
    emscripten::function("key", &key);
    emscripten::function("dropped", &dropped);
    emscripten::function("flushDisposals", &flushDisposals);
}

WebBackend::WebBackend()
{
    page().call<void>("init");
}

WebBackend::~WebBackend() = default;

std::unique_ptr<Window> WebBackend::createWindow(const FormData& data, WindowEvents& events)
{
    // The caller owns the window; the registry keeps only a plain pointer, which the destructor
    // withdraws.
    return std::make_unique<WebWindow>(data, events);
}

void WebBackend::disposeLater(std::shared_ptr<Window> window)
{
    // Held first, then the page is asked to call flushDisposals later. When several windows are
    // given up before that call, the first flush clears them all and the following ones find an
    // empty list.
    disposals.push_back(std::move(window));
    page().call<void>("later", val::module_property("flushDisposals"));
}

int WebBackend::run()
{
    return 0;
}

void WebBackend::quit(int)
{
    // The status is not used, as a page has no exit code to hand it to.
    ended_ = true;
    page().call<void>("end");
}

std::filesystem::path WebBackend::programFolder() const
{
    // An empty path, so a file name appended to it stays the same relative name.
    return {};
}

void WebBackend::onFileDropped(FileDropped handler)
{
    // Replaces the handler set before, for every window; an empty one turns the reports off.
    dropHandler = std::move(handler);
}

// --- Fonts ---------------------------------------------------------------------

namespace {

struct FaceStack {
    const char* face;
    const char* families;
};

// Each face of the tables, then the Japanese faces that stand for it on
// Windows, macOS and iOS, Android and Linux.
constexpr FaceStack kStacks[] = {
    {"ＭＳ Ｐゴシック",
     "\"ＭＳ Ｐゴシック\", \"MS PGothic\", \"Yu Gothic UI\", Meiryo, \"Hiragino Sans\", "
     "\"Hiragino Kaku Gothic ProN\", \"Noto Sans JP\", \"Noto Sans CJK JP\", IPAPGothic, sans-serif"},
    {"ＭＳ ゴシック",
     "\"ＭＳ ゴシック\", \"MS Gothic\", \"BIZ UDGothic\", Osaka-Mono, \"Hiragino Sans\", "
     "\"Noto Sans Mono CJK JP\", \"Noto Sans JP\", IPAGothic, monospace"},
    {"ＭＳ Ｐ明朝",
     "\"ＭＳ Ｐ明朝\", \"MS PMincho\", \"Yu Mincho\", \"Hiragino Mincho ProN\", \"Noto Serif JP\", "
     "\"Noto Serif CJK JP\", IPAPMincho, serif"},
    {"ＭＳ 明朝",
     "\"ＭＳ 明朝\", \"MS Mincho\", \"Yu Mincho\", \"Hiragino Mincho ProN\", \"Noto Serif JP\", "
     "\"Noto Serif CJK JP\", IPAMincho, serif"},
};

}  // namespace

std::string fontFamiliesFor(const char* face)
{
    if (face != nullptr)
        for (const FaceStack& s : kStacks)
            if (std::strcmp(s.face, face) == 0)
                return s.families;
    // The first entry doubles as the default for no face or an unknown one, so it has to stay
    // first.
    return kStacks[0].families;
}

double pointsFor(const Font& font)
{
    // A size of zero or below counts as none given.
    return font.points > 0 ? font.points : 9.0;
}

}  // namespace forms::web
