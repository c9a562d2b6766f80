// SPDX-License-Identifier: MIT
// The form API: the long-lived object behind a window.
//
// show() builds the window from the form's data, runs Load, then displays
// it; close() throws the widgets away, so the next show() builds them
// afresh. Load, Resize and Click are the window's handlers. A window derives
// from FormOf<Ctl>, where Ctl is the enum class of handles declared next to
// its table; its accessors and its Click take those handles.
//
// Every accessor fails one way: a handle that is not in the form's table, a
// control of another kind than the accessor needs, or a control used while
// its window is closed is a programming error, thrown as std::logic_error
// with the form's and the control's name.
#pragma once

#include "forms/FormData.h"
#include "forms/FormWindow.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;

namespace forms {

class Runtime;

class Form : public QObject {
    Q_OBJECT
public:
    Form(const FormData& data, Runtime& runtime, QObject* parent = nullptr);
    ~Form() override;

    // Show: a window that is not open is built from its form data, runs
    // Load and is displayed; an open one only comes to the front.
    void show();
    // Close: the window and its controls go. Closing a window that is not
    // open does nothing.
    void close();
    bool isOpen() const { return !window_.isNull(); }
    bool isVisible() const;

    const FormData& data() const { return data_; }
    Runtime& runtime() const { return runtime_; }
    QWidget* window() const;

    QString caption() const;
    void setCaption(const QString& text);
    int outerWidth() const;   // twips, border and title bar included
    int outerHeight() const;

    // The widget of a control, or nullptr while the window is closed. A
    // window closed inside one of its own handlers keeps its controls (no
    // longer shown) while a handler runs, until control is back in the
    // event loop.
    QWidget* control(ControlId id, int index = 0) const;
    // The same as a widget of class T; a control of another class is a
    // programming error.
    template <class T>
    T* control(ControlId id, int index = 0) const
    {
        QWidget* w = control(id, index);
        if (w && !qobject_cast<T*>(w))
            wrongKind(id, index, T::staticMetaObject.className());  // "is not QLabel"
        return static_cast<T*>(w);
    }

    // Caption of a label, button, option or frame; text of a text box.
    QString text(ControlId id, int index = 0) const;
    void setText(ControlId id, const QString& text) { setText(id, 0, text); }
    void setText(ControlId id, int index, const QString& text);

    int left(ControlId id, int index = 0) const;
    int top(ControlId id, int index = 0) const;
    int width(ControlId id, int index = 0) const;
    int height(ControlId id, int index = 0) const;
    void setLeft(ControlId id, int index, int twips);
    void setWidth(ControlId id, int index, int twips);
    void setHeight(ControlId id, int index, int twips);
    void setVisible(ControlId id, int index, bool visible);
    void setFontSize(ControlId id, int index, double points);
    // The name a screen reader gives the control.
    void setAccessibleName(ControlId id, int index, const QString& text);
    // Gives the control the keyboard focus (once the window is shown).
    void setFocus(ControlId id, int index = 0);

    // Option buttons.
    bool selected(ControlId id, int index) const;
    void setSelected(ControlId id, int index, bool selected);

    // Drop-down lists. Setting the position raises Click at once.
    void clearList(ControlId id);
    void addItem(ControlId id, const QString& item);
    int position(ControlId id) const;
    void setPosition(ControlId id, int position);

    // Lines: the x of the second end point, in twips.
    void setLineX2(ControlId id, int twips);

    // Menus. A closed window's items are not checked and have no action.
    bool checked(ControlId menu, int index = 0) const;
    void setChecked(ControlId menu, int index, bool checked);
    QAction* menuAction(ControlId menu, int index = 0) const;

protected:
    virtual void Load() {}
    virtual void Resize() {}
    // Click, with the handle as the form data gives it.
    virtual void clicked(ControlId id, int index)
    {
        (void)id;
        (void)index;
    }

    // Every row of the table has a handle of the enum class of `sample`.
    void checkHandles(ControlId sample) const;

private:
    friend class FormWindow;
    const Control& row(ControlId id, int index) const;
    const Menu& menuRow(ControlId id, int index) const;
    QString nameOf(ControlId id, int index) const;
    [[noreturn]] void fail(ControlId id, int index, const char* what) const;
    [[noreturn]] void wrongKind(ControlId id, int index, const char* wanted) const;
    // The open control of a row; a closed window is a programming error.
    QWidget* require(ControlId id, int index) const;
    template <class T>
    T* require(ControlId id, int index, const char* wanted) const;

    // The open window's parts, else those of a closed one not yet deleted.
    const Parts* parts() const;
    Parts* parts() { return const_cast<Parts*>(std::as_const(*this).parts()); }
    // Click, for an event that came from the window `from`: none from a
    // window that has been closed.
    void raiseClick(ControlId id, int index, const QWidget* from);
    bool checkedKey(ControlKey key) const;
    void raiseResize();
    void windowClosedByUser();
    void windowGeometryChanged();

    const FormData& data_;
    Runtime& runtime_;
    QPointer<QWidget> window_;  // the FormWindow while open
    Parts parts_;
    QPointer<QWidget> closingWindow_;  // closed, deleted once back in the event loop
    Parts closingParts_;
    bool displayed_ = false;
    int lastOuterWidth_ = -1, lastOuterHeight_ = -1;
};

// A form whose handlers take the handles of its own enum class Ctl.
template <class C>
class FormOf : public Form {
public:
    using Ctl = C;
    FormOf(const FormData& data, Runtime& runtime, QObject* parent = nullptr)
        : Form(data, runtime, parent)
    {
        checkHandles(Ctl{});
    }

protected:
    virtual void Click(Ctl control, int index)
    {
        (void)control;
        (void)index;
    }

private:
    void clicked(ControlId id, int index) final { Click(static_cast<Ctl>(id.value), index); }
};

}  // namespace forms
