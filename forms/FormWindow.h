// SPDX-License-Identifier: MIT
// The top-level window of a form, and the builder that makes it with its
// controls and menus from the form's data.
#pragma once

#include "forms/FormData.h"

#include <QIcon>
#include <QSize>
#include <QWidget>

#include <functional>
#include <map>
#include <utility>

class QAction;
class QMenuBar;

namespace forms {

class Form;

// A control or menu item of one window: its handle's value and array index.
using ControlKey = std::pair<int, int>;

// The widgets of one opening of a window.
struct Parts {
    std::map<ControlKey, QWidget*> controls;
    std::map<ControlKey, QAction*> actions;
    std::map<ControlKey, bool> checks;  // the check marks the handlers set
};

// An optional menu bar over the client area, which holds the controls at
// their design places.
class FormWindow final : public QWidget {
public:
    FormWindow(Form* form, int clientWidth, int clientHeight);

    QWidget* client() const { return client_; }
    QMenuBar* menuBar() const { return menuBar_; }
    void setMenuBar(QMenuBar* bar) { menuBar_ = bar; }

    int menuHeight() const;
    void applyDesignSize();

    // Hides the window for good: it no longer reports to its form.
    void closeFromCode();

    // The window icon. The window system gets the icon's sizes up to
    // SmallIconMax at once and the larger ones (HiDPI task bars) once the
    // window's first picture is painted: handing 128 and 256 px over takes a
    // few ms, which a window opened by a key would otherwise show later.
    void setIcon(const QIcon& icon);
    static constexpr int SmallIconMax = 64;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutParts();

    Form* form_;
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QSize clientSize_;
    QIcon fullIcon_;  // set after the first paint, when it has larger sizes
    bool closingFromCode_ = false;
};

// Where the controls of a built window report.
struct BuildHooks {
    QObject* context;  // the connections end with it
    // A control or menu item of window `from` was chosen.
    std::function<void(ControlId, int index, const QWidget* from)> click;
    // The check mark a menu item keeps when it is chosen.
    std::function<bool(ControlKey)> checked;
};

// Builds the window of `data` for `form`, hidden, at its design size, and
// fills `parts`. Form data that names an unknown frame or menu, or a control
// twice, is a programming error (std::logic_error).
FormWindow* buildWindow(Form* form, const FormData& data, Parts& parts, const BuildHooks& hooks);

// The order controls are made in: frames first, so that the controls they
// hold have their parent, then the others by tab index, then those without.
std::vector<const Control*> makingOrder(std::span<const Control> controls);

}  // namespace forms
