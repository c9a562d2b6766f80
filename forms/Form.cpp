// SPDX-License-Identifier: MIT
#include "forms/Form.h"
#include "forms/Rules.h"

#include "forms/Runtime.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace forms {

// Both references are kept, not copied: the table and the runtime must outlive the form, whose
// destructor still calls the runtime when a window is open.
Form::Form(const FormData& data, Runtime& runtime) : data_(data), runtime_(runtime) {}

Form::~Form()
{
    if (window_) {
        // Destroying a form is not closing it: the runtime forgets the
        // window and does not end the program for it.
        runtime_.forget(this);
        window_->closeFromCode();
        window_.reset();
    }
}

// FormOf's constructor calls this, so a foreign handle in the table throws before any window is
// built. Only the type tag is compared, since two enum classes may both hold a value 3; the value
// of sample plays no part.
void Form::checkHandles(ControlId sample) const
{
    auto check = [&](ControlId id, const char* name) {
        if (id.type != sample.type)
            throw std::logic_error(std::string("form data of ") + data_.name + ": " + name
                                   + " has the handle of another window");
    };
    for (const Control& c : data_.controls)
        check(c.id, c.name);
    for (const Menu& m : data_.menus)
        check(m.id, m.name);
}

// --- Failing one way ---------------------------------------------------------

const Control& Form::row(ControlId id, int index) const
{
    for (const Control& c : data_.controls)
        if (c.id == id && c.index == index)
            return c;
    fail(id, index, "is no control of this form");
}

const Menu& Form::menuRow(ControlId id, int index) const
{
    for (const Menu& m : data_.menus)
        if (m.id == id && m.index == index)
            return m;
    fail(id, index, "is no menu of this form");
}

// Names a control for an error message, so it must work for handles that row() rejects. The index
// is not compared: a missing element 5 of a control "opt" still reads "opt(5)", and an unknown
// handle of value 7 reads "#7".
std::string Form::nameOf(ControlId id, int index) const
{
    std::string name;
    for (const Control& c : data_.controls)
        if (c.id == id)
            name = c.name;
    for (const Menu& m : data_.menus)
        if (m.id == id)
            name = m.name;
    if (name.empty())
        name = "#" + std::to_string(id.value);
    if (index != 0)
        name += "(" + std::to_string(index) + ")";
    return name;
}

void Form::fail(ControlId id, int index, const char* what) const
{
    throw std::logic_error(std::string(data_.name) + "." + nameOf(id, index) + " " + what);
}

Window* Form::active() const
{
    if (window_)
        return window_.get();
    // Once no handler runs, a closed window counts as gone, even if the backend has not deleted it
    // yet.
    if (runtime_.handlerRunning())
        return closing_.lock().get();  // kept alive by the backend until then
    return nullptr;
}

Window& Form::require(ControlId id, int index) const
{
    // Called for its throw alone: an unknown handle is reported as such before the window is
    // looked at, open or closed.
    row(id, index);
    Window* w = active();
    if (!w)
        fail(id, index, "is used while its window is closed");
    return *w;
}

Window& Form::require(ControlId id, int index, Kind kind, const char* what) const
{
    if (row(id, index).kind != kind)
        fail(id, index, (std::string("is not ") + what).c_str());
    return require(id, index);
}

// --- The window --------------------------------------------------------------

Window* Form::window() const
{
    return active();
}

bool Form::isVisible() const
{
    return window_ && window_->isVisible();
}

void Form::show()
{
    Runtime& rt = runtime_;
    if (rt.ended())
        return;
    if (window_) {
        if (!displayed_)
            return;  // still in its Load: it is displayed when Load returns
        window_->bringToFront();
        return;
    }
    validate(data_);  // before any backend builds from the table
    // window_ is set before Load runs, because the accessors that Load uses reach the controls
    // through it.
    window_ = rt.backend().createWindow(data_, events_);
    rt.opened(this);

    rt.enter();
    Load();
    rt.leave();
    if (!window_ || rt.ended())
        return;  // Load closed the window, or ended the program

    // Set before display(), or a resize reported from within it would be dropped by
    // windowGeometryChanged().
    displayed_ = true;
    window_->display();  // its first resize may already raise Resize
    // If display() has already raised Resize, the recorded size matches and nothing happens;
    // otherwise the recorded -1 differs from the real size and Resize runs now.
    if (window_)
        windowGeometryChanged();  // Resize on first display, once
    // Resize is a handler too and may have closed the window or ended the program, so both are
    // tested again before window_ is used.
    if (!window_ || rt.ended())
        return;
    // The focus starts on the first control in tab order that can take it.
    for (const Control* c : makingOrder(data_.controls)) {
        const ControlKey key{c->id.value, c->index};
        // A row with tab index -1 is passed over even if the window would let it take the focus.
        // When no row qualifies, no opening focus is set.
        if (c->tabIndex >= 0 && window_->takesTabFocus(key)) {
            window_->setOpeningFocus(key);
            break;
        }
    }
    window_->activate();
}

void Form::close()
{
    if (!window_)
        return;
    // Emptying window_ first makes the form read as closed during the calls below: a click or
    // resize reported meanwhile is dropped, and a nested close() returns at once.
    std::shared_ptr<Window> w = std::move(window_);
    window_.reset();
    // A handler of this window may still be running and use its controls:
    // they stay reachable, hidden, until the window is deleted once control
    // is back in the event loop.
    closing_ = w;
    displayed_ = false;
    // No real size equals -1, so the next show() raises Resize even if the new window is as large
    // as this one.
    lastOuterWidth_ = lastOuterHeight_ = -1;
    w->closeFromCode();
    runtime_.backend().disposeLater(std::move(w));
    runtime_.closed(this);
}

std::string Form::caption() const
{
    // This asks window_, not active(): after close() the caption reads empty even inside a handler
    // that is still running, where the control accessors go on working.
    return window_ ? window_->caption() : std::string();
}

void Form::setCaption(std::string_view text)
{
    if (window_)
        window_->setCaption(text);
}

int Form::outerWidth() const
{
    return window_ ? window_->outerWidth() : 0;
}

int Form::outerHeight() const
{
    return window_ ? window_->outerHeight() : 0;
}

void Form::raiseClick(ControlKey key)
{
    Runtime& rt = runtime_;
    if (rt.ended() || !window_)
        return;
    rt.enter();
    dispatchClick(key);
    rt.leave();
}

void Form::raiseResize()
{
    Runtime& rt = runtime_;
    if (rt.ended() || !window_ || !displayed_)
        return;
    // The size is recorded before Resize() runs, so a geometry report from inside the handler with
    // the same size does not start it again.
    lastOuterWidth_ = outerWidth();
    lastOuterHeight_ = outerHeight();
    rt.enter();
    Resize();
    rt.leave();
}

void Form::windowGeometryChanged()
{
    if (!window_ || !displayed_)
        return;
    // A report without a new outer size, such as a plain move, raises nothing: two reports at 6000
    // x 4500 run Resize once.
    if (outerWidth() == lastOuterWidth_ && outerHeight() == lastOuterHeight_)
        return;
    raiseResize();
}

// --- Controls ----------------------------------------------------------------

std::string Form::text(ControlId id, int index) const
{
    return require(id, index).text({id.value, index});
}

void Form::setText(ControlId id, int index, std::string_view text)
{
    require(id, index).setText({id.value, index}, text);
}

void Form::setTextUtf16(ControlId id, int index, std::u16string text)
{
    require(id, index).setTextUtf16({id.value, index}, std::move(text));
}

int Form::left(ControlId id, int index) const
{
    return require(id, index).bounds({id.value, index}).left;
}

int Form::top(ControlId id, int index) const
{
    return require(id, index).bounds({id.value, index}).top;
}

int Form::width(ControlId id, int index) const
{
    return require(id, index).bounds({id.value, index}).width;
}

int Form::height(ControlId id, int index) const
{
    return require(id, index).bounds({id.value, index}).height;
}

void Form::setLeft(ControlId id, int index, int twips)
{
    Window& w = require(id, index);
    // The window takes all four bounds together, so the current ones are read first and the other
    // three go back unchanged.
    Bounds b = w.bounds({id.value, index});
    b.left = twips;
    w.setBounds({id.value, index}, b);
}

void Form::setWidth(ControlId id, int index, int twips)
{
    Window& w = require(id, index);
    Bounds b = w.bounds({id.value, index});
    // A width computed from a small window may come out negative: -120 is stored as 0. setLeft()
    // has no such limit.
    b.width = std::max(0, twips);
    w.setBounds({id.value, index}, b);
}

void Form::setHeight(ControlId id, int index, int twips)
{
    Window& w = require(id, index);
    Bounds b = w.bounds({id.value, index});
    b.height = std::max(0, twips);
    w.setBounds({id.value, index}, b);
}

void Form::setVisible(ControlId id, int index, bool visible)
{
    require(id, index).setVisible({id.value, index}, visible);
}

void Form::setFontSize(ControlId id, int index, double points)
{
    require(id, index).setFontSize({id.value, index}, points);
}

void Form::setAccessibleName(ControlId id, int index, std::string_view text)
{
    require(id, index).setAccessibleName({id.value, index}, text);
}

void Form::setFocus(ControlId id, int index)
{
    require(id, index).setFocus({id.value, index});
}

bool Form::selected(ControlId id, int index) const
{
    return require(id, index, Kind::OptionButton, "an option button").selected({id.value, index});
}

void Form::setSelected(ControlId id, int index, bool on)
{
    require(id, index, Kind::OptionButton, "an option button").setSelected({id.value, index}, on);
}

void Form::clearList(ControlId id, int index)
{
    require(id, index, Kind::ComboBox, "a drop-down list").clearList({id.value, index});
}

void Form::addItem(ControlId id, int index, std::string_view item)
{
    require(id, index, Kind::ComboBox, "a drop-down list").addItem({id.value, index}, item);
}

int Form::position(ControlId id, int index) const
{
    return require(id, index, Kind::ComboBox, "a drop-down list").listPosition({id.value, index});
}

void Form::setPosition(ControlId id, int index, int position)
{
    Window& w = require(id, index, Kind::ComboBox, "a drop-down list");
    const ControlKey key{id.value, index};
    // With three items, -1 to 2 pass and 3 throws; an empty list accepts only -1.
    if (position < -1 || position >= w.listCount(key))
        fail(id, index, "has no such list position");
    w.setListPosition(key, position);
    // Click runs before setPosition() returns, even for an unchanged position, so a Click handler
    // that sets its own list again enters itself. A window closed under a running handler takes
    // the position without a Click.
    if (&w == window_.get())
        raiseClick(key);
}

void Form::setLineX2(ControlId id, int index, int twips)
{
    require(id, index, Kind::Line, "a line").setLineX2({id.value, index}, twips);
}

// --- Menus -------------------------------------------------------------------

bool Form::checked(ControlId menu, int index) const
{
    // Called for its throw: an unknown menu is an error even while the window is closed, when a
    // known one just reads false.
    menuRow(menu, index);
    const Window* w = active();
    return w && w->checked({menu.value, index});
}

void Form::setChecked(ControlId menu, int index, bool on)
{
    menuRow(menu, index);
    Window* w = active();
    // Unlike reading a check mark, setting one needs a window to hold it, so a closed form throws
    // here.
    if (!w)
        fail(menu, index, "is used while its window is closed");
    w->setChecked({menu.value, index}, on);
}

}  // namespace forms
