// SPDX-License-Identifier: MIT
// The Qt window of a form: a top-level widget with an optional menu bar over
// the client area, which holds the controls at their design places; and the
// backend's Window over it.
#pragma once

#include "forms/Backend.h"

#include <QIcon>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <cstddef>
#include <map>

class QAction;
class QMenuBar;

namespace forms::qt {

// The widgets of one opening of a window.
struct Parts {
    const FormData* data = nullptr;  // the table they were made from
    std::map<ControlKey, QWidget*> controls;
    std::map<ControlKey, QAction*> actions;
    std::map<ControlKey, bool> checks;  // the check marks the handlers set
};

class FormWindow final : public QWidget {
public:
    // `events` (none for a window that reports nothing) hears what the
    // player does.
    FormWindow(WindowEvents* events, int clientWidth, int clientHeight);

    QWidget* client() const { return client_; }
    void setMenuBar(QMenuBar* bar) { menuBar_ = bar; }
    Parts& parts() { return parts_; }
    const Parts& parts() const { return parts_; }

    int menuHeight() const;
    void applyDesignSize();

    // A control or menu item of this window was chosen.
    void reportClick(ControlKey key);

    // Hides the window for good: it no longer reports.
    void closeFromCode();

    // The window icon. The window system gets the sizes up to SmallIconMax
    // at once and the larger ones (HiDPI task bars) after the first paint,
    // because handing those over would delay a window opened by a key.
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

    WindowEvents* events_;
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QSize clientSize_;
    QIcon fullIcon_;  // set after the first paint, when it has larger sizes
    Parts parts_;
    bool closingFromCode_ = false;
};

// The backend's window: the form window and its controls. Deleting it
// deletes the widgets.
class QtWindow final : public Window {
public:
    QtWindow(FormWindow* window, const FormData& data) : window_(window), data_(&data) {}
    ~QtWindow() override;

    FormWindow* widget() const { return window_.data(); }
    QWidget* control(ControlKey key) const;
    QAction* action(ControlKey key) const;

    void display() override;
    void bringToFront() override;
    void activate() override;
    void closeFromCode() override;
    bool isVisible() const override;
    std::string caption() const override;
    void setCaption(std::string_view text) override;
    int outerWidth() const override;
    int outerHeight() const override;
    std::string text(ControlKey key) const override;
    void setText(ControlKey key, std::string_view text) override;
    void setTextUtf16(ControlKey key, std::u16string text) override;
    Bounds bounds(ControlKey key) const override;
    void setBounds(ControlKey key, Bounds twips) override;
    void setVisible(ControlKey key, bool visible) override;
    void setFontSize(ControlKey key, double points) override;
    void setAccessibleName(ControlKey key, std::string_view text) override;
    void setFocus(ControlKey key) override;
    bool takesTabFocus(ControlKey key) const override;
    void setOpeningFocus(ControlKey key) override;
    bool selected(ControlKey key) const override;
    void setSelected(ControlKey key, bool selected) override;
    void clearList(ControlKey key) override;
    void addItem(ControlKey key, std::string_view item) override;
    int listCount(ControlKey key) const override;
    int listPosition(ControlKey key) const override;
    void setListPosition(ControlKey key, int position) override;
    void setLineX2(ControlKey key, int twips) override;
    bool checked(ControlKey menu) const override;
    void setChecked(ControlKey menu, bool checked) override;

private:
    // setText and setTextUtf16, with the text as Qt's string.
    void putText(ControlKey key, QString text);
    // What the window's labels say now, in reading order.
    std::string labelsInReadingOrder() const;

    QPointer<FormWindow> window_;
    const FormData* data_;
};

// UTF-8 to and from Qt's strings.
QString toQString(std::string_view utf8);
std::string toUtf8(const QString& text);

}  // namespace forms::qt
