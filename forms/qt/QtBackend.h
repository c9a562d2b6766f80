// SPDX-License-Identifier: MIT
// The Qt Widgets backend of the forms runtime. Make it right after the
// QApplication, and let it outlive the program's forms.
#pragma once

#include "forms/Backend.h"
#include "forms/qt/IdleWork.h"

#include <memory>
#include <vector>

class QAction;
class QWidget;

namespace forms {
class Form;
}

namespace forms::qt {

class Warmup;

class QtBackend final : public Backend {
public:
    // Gives every window the Japanese default font. The program's own name
    // and desktop file name, when given, name the application to the
    // desktop.
    explicit QtBackend(const char* applicationName = nullptr, const char* desktopFileName = nullptr);
    // Deletes the windows closed last.
    ~QtBackend() override;

    std::unique_ptr<Window> createWindow(const FormData& data, WindowEvents& events) override;
    void disposeLater(std::shared_ptr<Window> window) override;
    int run() override;
    void quit(int status) override;
    std::filesystem::path programFolder() const override;

    // Readies the fonts of the program's windows in idle time (Warmup),
    // once the first window built after this call has been painted.
    void warmUpAfterFirstPaint(std::vector<const FormData*> forms);
    // Whether that work has all been done.
    bool warmedUp() const { return idle_.finished(); }

private:
    IdleWork idle_;
    std::unique_ptr<Warmup> warmup_;
    bool idleWaits_ = false;
};

// For tests and benchmarks: the Qt objects behind a form.

// The top-level widget of the form's window (as Form::window() gives it).
QWidget* widgetOf(const Form& form);
// The widget of a control, or nullptr while the window is closed. A handle
// and index that the table lacks is a programming error (std::logic_error).
QWidget* controlOf(const Form& form, ControlId id, int index = 0);
// The same as a widget of class T; one of another class is a programming
// error.
template <class T>
T* controlOf(const Form& form, ControlId id, int index = 0);
// The action of a menu item, or nullptr while the window is closed.
QAction* actionOf(const Form& form, ControlId menu, int index = 0);

[[noreturn]] void wrongWidgetClass(const Form& form, ControlId id, int index, const char* wanted);

template <class T>
T* controlOf(const Form& form, ControlId id, int index)
{
    QWidget* w = controlOf(form, id, index);
    if (w && !qobject_cast<T*>(w))
        wrongWidgetClass(form, id, index, T::staticMetaObject.className());  // "is not QLabel"
    return static_cast<T*>(w);
}

}  // namespace forms::qt
