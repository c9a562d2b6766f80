// SPDX-License-Identifier: MIT
#include "forms/Form.h"

#include "forms/Accessibility.h"
#include "forms/Controls.h"
#include "forms/Runtime.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace forms {

Form::Form(const FormData& data, Runtime& runtime, QObject* parent)
    : QObject(parent), data_(data), runtime_(runtime)
{
    setObjectName(QString::fromUtf8(data.name));
}

Form::~Form()
{
    if (window_) {
        // Taking a program apart is no end of it: the runtime only forgets
        // the window.
        runtime_.open_.erase(std::remove(runtime_.open_.begin(), runtime_.open_.end(), this),
                             runtime_.open_.end());
        delete window_.data();
    }
}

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

QString Form::nameOf(ControlId id, int index) const
{
    QString name;
    for (const Control& c : data_.controls)
        if (c.id == id)
            name = QString::fromUtf8(c.name);
    for (const Menu& m : data_.menus)
        if (m.id == id)
            name = QString::fromUtf8(m.name);
    if (name.isEmpty())
        name = QStringLiteral("#%1").arg(id.value);
    if (index != 0)
        name += QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
    return name;
}

void Form::fail(ControlId id, int index, const char* what) const
{
    throw std::logic_error(std::string(data_.name) + "." + nameOf(id, index).toStdString() + " "
                           + what);
}

void Form::wrongKind(ControlId id, int index, const char* wanted) const
{
    fail(id, index, (std::string("is not ") + wanted).c_str());
}

QWidget* Form::require(ControlId id, int index) const
{
    QWidget* w = control(id, index);
    if (!w)
        fail(id, index, "is used while its window is closed");
    return w;
}

template <class T>
T* Form::require(ControlId id, int index, const char* wanted) const
{
    auto* w = qobject_cast<T*>(require(id, index));
    if (!w)
        wrongKind(id, index, wanted);
    return w;
}

// --- The window --------------------------------------------------------------

QWidget* Form::window() const
{
    return window_.data();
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
        window_->show();
        window_->raise();
        window_->activateWindow();
        return;
    }
    window_ = buildWindow(this, data_, parts_,
                          BuildHooks{this,
                                     [this](ControlId id, int index, const QWidget* from) {
                                         raiseClick(id, index, from);
                                     },
                                     [this](ControlKey key) { return checkedKey(key); }});
    rt.opened(this);

    rt.enter();
    Load();
    rt.leave();
    if (!window_ || rt.ended())
        return;  // Load closed the window, or ended the program

    displayed_ = true;
    window_->show();  // its first resize event may already raise Resize
    if (window_)
        windowGeometryChanged();  // Resize on first display, once
    if (!window_ || rt.ended())
        return;
    // The focus starts on the first control in tab order that can take it.
    for (const Control* c : makingOrder(data_.controls)) {
        if (c->tabIndex < 0)
            continue;
        QWidget* w = control(c->id, c->index);
        if (w && w->isVisibleTo(window_) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            accessibility::describeWindow(w, static_cast<FormWindow*>(window_.data())->client());
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    window_->activateWindow();
}

void Form::close()
{
    if (!window_)
        return;
    auto* w = static_cast<FormWindow*>(window_.data());
    window_.clear();
    // A handler of this window may still be running and use its controls:
    // they stay reachable, hidden, until the window is deleted.
    closingWindow_ = w;
    closingParts_ = std::move(parts_);
    parts_ = Parts{};
    displayed_ = false;
    lastOuterWidth_ = lastOuterHeight_ = -1;
    w->closeFromCode();
    // A handler of this window may still be running: the widgets go once
    // control is back in the event loop.
    w->deleteLater();
    runtime_.closed(this);
}

void Form::windowClosedByUser()
{
    close();
}

QString Form::caption() const
{
    return window_ ? window_->windowTitle() : QString();
}

void Form::setCaption(const QString& text)
{
    if (window_)
        window_->setWindowTitle(text);
}

int Form::outerWidth() const
{
    return window_ ? toTwips(window_->frameGeometry().width()) : 0;
}

int Form::outerHeight() const
{
    return window_ ? toTwips(window_->frameGeometry().height()) : 0;
}

const Parts* Form::parts() const
{
    if (window_)
        return &parts_;
    if (closingWindow_ && runtime_.handlerRunning())
        return &closingParts_;
    return nullptr;
}

void Form::raiseClick(ControlId id, int index, const QWidget* from)
{
    Runtime& rt = runtime_;
    if (rt.ended() || !window_ || window_ != from)
        return;
    rt.enter();
    clicked(id, index);
    rt.leave();
}

void Form::raiseResize()
{
    Runtime& rt = runtime_;
    if (rt.ended() || !window_ || !displayed_)
        return;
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
    if (outerWidth() == lastOuterWidth_ && outerHeight() == lastOuterHeight_)
        return;
    raiseResize();
}

// --- Controls ----------------------------------------------------------------

QWidget* Form::control(ControlId id, int index) const
{
    row(id, index);
    const Parts* p = parts();
    if (!p)
        return nullptr;
    return p->controls.at(ControlKey{id.value, index});
}

QString Form::text(ControlId id, int index) const
{
    return textOf(require(id, index));
}

void Form::setText(ControlId id, int index, const QString& text)
{
    setTextOf(require(id, index), text);
}

int Form::left(ControlId id, int index) const
{
    return toTwips(require(id, index)->x());
}

int Form::top(ControlId id, int index) const
{
    return toTwips(require(id, index)->y());
}

int Form::width(ControlId id, int index) const
{
    return toTwips(require(id, index)->width());
}

int Form::height(ControlId id, int index) const
{
    return toTwips(require(id, index)->height());
}

void Form::setLeft(ControlId id, int index, int twips)
{
    QWidget* w = require(id, index);
    w->move(toPixels(twips), w->y());
}

void Form::setWidth(ControlId id, int index, int twips)
{
    QWidget* w = require(id, index);
    w->resize(std::max(0, toPixels(twips)), w->height());
}

void Form::setHeight(ControlId id, int index, int twips)
{
    QWidget* w = require(id, index);
    w->resize(w->width(), std::max(0, toPixels(twips)));
}

void Form::setVisible(ControlId id, int index, bool visible)
{
    require(id, index)->setVisible(visible);
}

void Form::setAccessibleName(ControlId id, int index, const QString& text)
{
    require(id, index)->setAccessibleName(text);
}

void Form::setFocus(ControlId id, int index)
{
    require(id, index)->setFocus(Qt::OtherFocusReason);
}

void Form::setFontSize(ControlId id, int index, double points)
{
    QWidget* w = require(id, index);
    QFont f = w->font();
    f.setPointSizeF(points);
    w->setFont(f);
}

bool Form::selected(ControlId id, int index) const
{
    return require<QRadioButton>(id, index, "an option button")->isChecked();
}

void Form::setSelected(ControlId id, int index, bool on)
{
    auto* r = require<QRadioButton>(id, index, "an option button");
    if (on) {
        r->setChecked(true);  // clears the others of the group
    } else if (r->isChecked()) {
        // An exclusive group never lets its selected button go by itself.
        QButtonGroup* group = r->group();
        group->setExclusive(false);
        r->setChecked(false);
        group->setExclusive(true);
    }
}

void Form::clearList(ControlId id)
{
    require<QComboBox>(id, 0, "a drop-down list")->clear();
}

void Form::addItem(ControlId id, const QString& item)
{
    require<QComboBox>(id, 0, "a drop-down list")->addItem(item);
}

int Form::position(ControlId id) const
{
    return require<QComboBox>(id, 0, "a drop-down list")->currentIndex();
}

void Form::setPosition(ControlId id, int position)
{
    auto* cb = require<QComboBox>(id, 0, "a drop-down list");
    if (position < -1 || position >= cb->count())
        fail(id, 0, "has no such list position");
    cb->setCurrentIndex(position);
    raiseClick(id, 0, cb->window());
}

void Form::setLineX2(ControlId id, int twips)
{
    auto* l = dynamic_cast<LineControl*>(require(id, 0));
    if (!l)
        wrongKind(id, 0, "a line");
    l->setX2(twips);
}

// --- Menus -------------------------------------------------------------------

bool Form::checked(ControlId menu, int index) const
{
    menuRow(menu, index);
    return checkedKey(ControlKey{menu.value, index});
}

bool Form::checkedKey(ControlKey key) const
{
    const Parts* p = parts();
    if (!p)
        return false;
    auto it = p->checks.find(key);
    return it != p->checks.end() && it->second;
}

void Form::setChecked(ControlId menu, int index, bool on)
{
    menuRow(menu, index);
    Parts* p = parts();
    if (!p)
        fail(menu, index, "is used while its window is closed");
    const ControlKey k{menu.value, index};
    p->checks[k] = on;
    p->actions.at(k)->setChecked(on);
}

QAction* Form::menuAction(ControlId menu, int index) const
{
    menuRow(menu, index);
    const Parts* p = parts();
    return p ? p->actions.at(ControlKey{menu.value, index}) : nullptr;
}

}  // namespace forms
