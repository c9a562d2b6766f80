// SPDX-License-Identifier: MIT
// The form API: the long-lived object behind a window.
//
// show() builds the window from the form's data, runs Load, then displays
// it; close() throws the window away, so the next show() builds it afresh.
// Load, Resize and Click are the window's handlers. A window derives from
// FormOf<Ctl>, where Ctl is the enum class of handles declared next to its
// table; its accessors and its Click take those handles, and a handle of
// another window does not compile. A handle names element 0 of its control;
// {handle, index} names another element of a control array.
//
// Every accessor fails one way: a handle that is not in the form's table, a
// control of another kind than the accessor needs, or a control used while
// its window is closed is a programming error, thrown as std::logic_error
// with the form's and the control's name.
//
// Texts are UTF-8: std::string_view in, std::string out; setTextUtf16 takes
// a text in UTF-16 as well, for a text of megabytes made as UTF-16.
#pragma once

#include "forms/Backend.h"
#include "forms/FormData.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace forms {

class Runtime;

class Form {
public:
    Form(const FormData& data, Runtime& runtime);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Show: a window that is not open is built from its form data, runs
    // Load and is displayed; an open one only comes to the front.
    void show();
    // Close: the window and its controls go. Closing a window that is not
    // open does nothing.
    void close();
    bool isOpen() const { return window_ != nullptr; }
    bool isVisible() const;

    const FormData& data() const { return data_; }
    Runtime& runtime() const { return runtime_; }

    // The backend's window of this form, or nullptr while it is closed. A
    // window closed inside one of its own handlers keeps its controls (no
    // longer shown) while a handler runs, until control is back in the
    // event loop: then this gives that window.
    Window* window() const;

    std::string caption() const;
    void setCaption(std::string_view text);
    int outerWidth() const;   // twips, border and title bar included
    int outerHeight() const;

    // The table's row of a control or menu; a handle and index that the
    // table does not have is a programming error.
    const Control& row(ControlId id, int index) const;
    const Menu& menuRow(ControlId id, int index) const;

protected:
    // The accessors, with type-erased handles; FormOf gives them typed.
    std::string text(ControlId id, int index) const;
    void setText(ControlId id, int index, std::string_view text);
    void setTextUtf16(ControlId id, int index, std::u16string text);
    int left(ControlId id, int index) const;
    int top(ControlId id, int index) const;
    int width(ControlId id, int index) const;
    int height(ControlId id, int index) const;
    void setLeft(ControlId id, int index, int twips);
    void setWidth(ControlId id, int index, int twips);
    void setHeight(ControlId id, int index, int twips);
    void setVisible(ControlId id, int index, bool visible);
    void setFontSize(ControlId id, int index, double points);
    void setAccessibleName(ControlId id, int index, std::string_view text);
    void setFocus(ControlId id, int index);
    bool selected(ControlId id, int index) const;
    void setSelected(ControlId id, int index, bool selected);
    void clearList(ControlId id, int index);
    void addItem(ControlId id, int index, std::string_view item);
    int position(ControlId id, int index) const;
    void setPosition(ControlId id, int index, int position);
    void setLineX2(ControlId id, int index, int twips);
    bool checked(ControlId menu, int index) const;
    void setChecked(ControlId menu, int index, bool checked);

    virtual void Load() {}
    virtual void Resize() {}
    // Click, with the handle's value and index as the form data gives them.
    virtual void dispatchClick(ControlKey key) { (void)key; }

    // Every row of the table has a handle of the enum class of `sample`.
    void checkHandles(ControlId sample) const;

private:
    // What the window reports, passed on to the form.
    class Events final : public WindowEvents {
    public:
        explicit Events(Form& form) : form_(form) {}
        void clicked(ControlKey key) override { form_.raiseClick(key); }
        void geometryChanged() override { form_.windowGeometryChanged(); }
        void closedByUser() override { form_.close(); }

    private:
        Form& form_;
    };

    std::string nameOf(ControlId id, int index) const;
    [[noreturn]] void fail(ControlId id, int index, const char* what) const;
    // The window whose controls the accessors use: the open one, else one
    // closed inside a handler that is still running; else nullptr.
    Window* active() const;
    // The window for a control of the table; a closed window is a
    // programming error, and so is a control of another kind than `kind`
    // (when one is given, with its name as `what`).
    Window& require(ControlId id, int index) const;
    Window& require(ControlId id, int index, Kind kind, const char* what) const;

    void raiseClick(ControlKey key);
    void raiseResize();
    void windowGeometryChanged();

    const FormData& data_;
    Runtime& runtime_;
    Events events_{*this};
    std::shared_ptr<Window> window_;  // while open
    std::weak_ptr<Window> closing_;   // closed, deleted once back in the event loop
    bool displayed_ = false;
    int lastOuterWidth_ = -1, lastOuterHeight_ = -1;
};

// A control of a FormOf<Ctl> window: a handle of its enum class, and the
// element of a control array (0 when there is none).
template <class Ctl>
struct Handle {
    Ctl id;
    int index = 0;
    constexpr Handle(Ctl control, int element = 0) : id(control), index(element) {}
};

// A form whose accessors and handlers take the handles of its own enum class
// Ctl.
template <class C>
class FormOf : public Form {
public:
    using Ctl = C;
    using H = Handle<Ctl>;

    FormOf(const FormData& data, Runtime& runtime) : Form(data, runtime) { checkHandles(Ctl{}); }

    // Caption of a label, button, option or frame; text of a text box, whose
    // lines break with CR LF.
    std::string text(H h) const { return Form::text(h.id, h.index); }
    void setText(H h, std::string_view text) { Form::setText(h.id, h.index, text); }
    // The same text as UTF-16, moved on to the backend as it is.
    void setTextUtf16(H h, std::u16string text) { Form::setTextUtf16(h.id, h.index, std::move(text)); }

    // Place and size, in twips.
    int left(H h) const { return Form::left(h.id, h.index); }
    int top(H h) const { return Form::top(h.id, h.index); }
    int width(H h) const { return Form::width(h.id, h.index); }
    int height(H h) const { return Form::height(h.id, h.index); }
    void setLeft(H h, int twips) { Form::setLeft(h.id, h.index, twips); }
    void setWidth(H h, int twips) { Form::setWidth(h.id, h.index, twips); }
    void setHeight(H h, int twips) { Form::setHeight(h.id, h.index, twips); }

    void setVisible(H h, bool visible) { Form::setVisible(h.id, h.index, visible); }
    void setFontSize(H h, double points) { Form::setFontSize(h.id, h.index, points); }
    // The name a screen reader gives the control.
    void setAccessibleName(H h, std::string_view text) { Form::setAccessibleName(h.id, h.index, text); }
    // Gives the control the keyboard focus (once the window is shown).
    void setFocus(H h) { Form::setFocus(h.id, h.index); }

    // Option buttons.
    bool selected(H h) const { return Form::selected(h.id, h.index); }
    void setSelected(H h, bool selected) { Form::setSelected(h.id, h.index, selected); }

    // Drop-down lists. Setting the position raises Click at once.
    void clearList(H h) { Form::clearList(h.id, h.index); }
    void addItem(H h, std::string_view item) { Form::addItem(h.id, h.index, item); }
    int position(H h) const { return Form::position(h.id, h.index); }
    void setPosition(H h, int position) { Form::setPosition(h.id, h.index, position); }

    // Lines: the x of the second end point, in twips.
    void setLineX2(H h, int twips) { Form::setLineX2(h.id, h.index, twips); }

    // Menus. A closed window's items are not checked.
    bool checked(H menu) const { return Form::checked(menu.id, menu.index); }
    void setChecked(H menu, bool checked) { Form::setChecked(menu.id, menu.index, checked); }

protected:
    virtual void Click(Ctl control, int index)
    {
        (void)control;
        (void)index;
    }

private:
    void dispatchClick(ControlKey key) final { Click(static_cast<Ctl>(key.first), key.second); }
};

}  // namespace forms
