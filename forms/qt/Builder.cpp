// SPDX-License-Identifier: MIT
#include "forms/qt/Builder.h"

#include "forms/Rules.h"

#include "forms/qt/accessibility/Accessibility.h"
#include "forms/qt/Controls.h"
#include "forms/qt/Fonts.h"
#include "forms/qt/FormWindow.h"
#include "forms/qt/Icons.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

namespace forms::qt {

namespace {

// Turns a form's data into a Qt window. buildWindow validates the data, makes the window, fills
// the menu bar, then takes the controls one by one: makeControl creates the widget and connects
// its signals, and style applies name, place, font, colour, text and selection. Menu actions and
// widgets are entered in the window's Parts under a key of id and index, and the signal handlers
// carry that key to reportClick. Stacking and clipping come after the loop, because they need the
// finished set of controls.
QString menuKey(const Menu& m)
{
    QString k = QString::fromUtf8(m.name);
    // Index 0 adds nothing: a menu named "item" stays "item" with index 0 and becomes "item(2)"
    // with index 2.
    if (m.index != 0)
        k += QLatin1Char('(') + QString::number(m.index) + QLatin1Char(')');
    return k;
}

void buildMenus(const FormData& data, FormWindow* w)
{
    // A form without menus gets no menu bar at all, not an empty one.
    if (data.menus.empty())
        return;
    Parts& parts = w->parts();
    auto* bar = new FormMenuBar(w);
    bar->setNativeMenuBar(false);
    bar->setObjectName(QStringLiteral("menuBar"));
    w->setMenuBar(bar);
    // Holds just the bar items that open a menu, by id, so that the items below can find the QMenu
    // they go into.
    std::map<int, QMenu*> menus;
    for (const Menu& m : data.menus) {
        const QString caption = QString::fromUtf8(m.caption);
        QAction* action = nullptr;
        if (!m.parent.isSet()) {
            if (opensItems(data, m)) {
                QMenu* menu = bar->addMenu(caption);
                menu->setObjectName(QString::fromUtf8(m.name));
                // A screen reader names an open menu by its window title.
                menu->setWindowTitle(QString(caption).replace(QStringLiteral("&&"), QStringLiteral("\x01"))
                                         .remove(QLatin1Char('&'))
                                         .replace(QLatin1Char('\x01'), QLatin1Char('&')));
                menus.emplace(m.id.value, menu);
                action = menu->menuAction();
            } else {
                action = bar->addAction(caption);
            }
        } else {
            // validate() has seen that the parent is a bar item before it.
            action = menus.at(m.parent.value)->addAction(caption);
            // Being checkable makes Qt flip the mark on a click, which the triggered handler below
            // undoes.
            action->setCheckable(true);
        }
        action->setObjectName(menuKey(m));
        const ControlKey k{m.id.value, m.index};
        parts.actions.emplace(k, action);
        // This is the record the check mark is restored from after a click, so it has to agree
        // with the action's own state.
        parts.checks.emplace(k, m.checked);
        action->setChecked(m.checked);
        // A bar item that opens a menu is not connected, so opening it reports no click.
        if (opensItems(data, m))
            continue;
        // The window is the context object, so the connection ends with it. Key and pointers are
        // captured by value, as the loop's variables are gone when the handler runs.
        QObject::connect(action, &QAction::triggered, w, [w, action, k] {
            // Choosing an item never changes its check mark by itself; only
            // the handler does.
            if (action->isCheckable())
                action->setChecked(w->parts().checks.at(k));
            w->reportClick(k);
        });
    }
}

QWidget* makeControl(const Control& c, QWidget* parent, FormWindow* w,
                     std::map<QWidget*, QButtonGroup*>& groups)
{
    // Holds a copy of the key, not the control's data, and is shared by the button, option and
    // combo box connections below.
    auto raise = [w, key = ControlKey{c.id.value, c.index}] { w->reportClick(key); };
    switch (c.kind) {
    case Kind::Label: {
        auto* l = new QLabel(parent);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(false);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setMargin(0);
        l->setIndent(0);
        if (c.flags & Border) {
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
            l->setLineWidth(1);
        }
        // setTextOf reads this property and fits the label to its text, so it must be set before
        // style gives the label its caption.
        l->setProperty("vorbixAutoSize", (c.flags & AutoSize) != 0);
        return l;
    }
    case Kind::CommandButton: {
        auto* b = new CommandButton(parent);
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(b, &QPushButton::clicked, w, raise);
        return b;
    }
    case Kind::OptionButton: {
        auto* r = new OptionButton(parent);
        // One exclusive group per container. (Qt's auto-exclusive buttons
        // would also take in those of the frames inside it.)
        auto*& group = groups[parent];
        // The group is a reference into the map, so assigning it here also stores it for the next
        // option button with the same parent.
        if (!group) {
            group = new QButtonGroup(parent);
            group->setExclusive(true);
        }
        group->addButton(r);
        // Called for each button added: the toggle handler is connected on the first call alone,
        // while the tab stop is worked out anew each time.
        keepOneTabStop(group);
        // Connected to clicked, not toggled, so that setChecked in style, or a button losing its
        // mark to another, reports nothing.
        QObject::connect(r, &QRadioButton::clicked, w, raise);
        return r;
    }
    case Kind::TextBox: {
        QWidget* widget = nullptr;
        if (c.flags & MultiLine) {
            auto* e = new QPlainTextEdit(parent);
            if (c.flags & ReadWhole)
                accessibility::markReadWhole(e);
            e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            e->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            e->setTabChangesFocus(true);
            e->setUndoRedoEnabled(false);
            e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            e->setVerticalScrollBarPolicy((c.flags & VScroll) ? Qt::ScrollBarAlwaysOn
                                                              : Qt::ScrollBarAlwaysOff);
            if (c.flags & Locked) {
                e->setReadOnly(true);
                // Must follow setReadOnly, which resets these flags to selection by mouse alone;
                // this adds selection by keyboard.
                e->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            }
            widget = e;
        } else {
            auto* e = new QLineEdit(parent);
            e->setReadOnly((c.flags & Locked) != 0);
            widget = e;
        }
        widget->setFocusPolicy(Qt::StrongFocus);
        return widget;
    }
    case Kind::Frame: {
        auto* g = new QGroupBox(parent);
        g->setFocusPolicy(Qt::NoFocus);
        return g;
    }
    case Kind::ComboBox: {
        auto* cb = new QComboBox(parent);
        cb->setEditable(false);
        cb->setFocusPolicy(Qt::StrongFocus);
        accessibility::markDropDown(cb);
        // Qt emits activated when the user picks an item, even the current one again, but not when
        // the program changes the selection.
        QObject::connect(cb, &QComboBox::activated, w, [raise](int) { raise(); });
        return cb;
    }
    case Kind::Line:
        // The four values are the line's end points, not a place and size: 100, 200, 700, 200 is a
        // horizontal line from x 100 to x 700.
        return new LineControl(parent, c.left, c.top, c.width, c.height);
    }
    return nullptr;
}

void style(QWidget* widget, const Control& c)
{
    widget->setObjectName(QString::fromUtf8(c.name));
    // A LineControl has already worked out its own geometry from its end points; setting it here
    // would read the second point as a size.
    if (c.kind != Kind::Line)
        widget->setGeometry(toPixels(c.left), toPixels(c.top), toPixels(c.width), toPixels(c.height));
    if (c.font.face) {
        // A font with a face replaces the widget's font; without one, the branch below keeps the
        // present family and changes size or weight. Points of 12 without bold set size 12 and
        // normal weight.
        widget->setFont(font(c.font));
    } else if (c.font.points > 0 || c.font.bold) {
        QFont f = widget->font();
        if (c.font.points > 0)
            f.setPointSizeF(c.font.points);
        f.setBold(c.font.bold);
        widget->setFont(f);
    }
    if (c.colour.set) {
        QPalette pal = widget->palette();
        const QColor colour(c.colour.r, c.colour.g, c.colour.b);
        // Labels, text boxes and buttons draw their text in different palette roles, so all three
        // are set.
        pal.setColor(QPalette::WindowText, colour);
        pal.setColor(QPalette::Text, colour);
        pal.setColor(QPalette::ButtonText, colour);
        widget->setPalette(pal);
    }
    if (c.accessibleName) {
        widget->setAccessibleName(QString::fromUtf8(c.accessibleName));
        if (auto* list = qobject_cast<QComboBox*>(widget))
            accessibility::labelList(list, QString::fromUtf8(c.accessibleName));
    }
    // Comes after geometry and font: an auto-sized label is fitted to its caption here, measured
    // in its final font, and this size replaces the one from the data.
    if (c.caption)
        setTextOf(widget, QString::fromUtf8(c.caption));
    // The button is already in its group, so checking it unchecks an earlier selected one in the
    // same container.
    if (c.kind == Kind::OptionButton && (c.flags & Selected))
        static_cast<QRadioButton*>(widget)->setChecked(true);
}

}  // namespace

FormWindow* buildWindow(const FormData& data, WindowEvents* events)
{
    validate(data);  // the table's mistakes, before anything is made
    auto* w = new FormWindow(events, data.clientWidth, data.clientHeight);
    Parts& parts = w->parts();
    // Only the address is kept, so the data must outlive the window. It is set before any option
    // button is made, because fixTabStop does nothing for a window without data.
    parts.data = &data;
    accessibility::markWindow(w);
    w->setObjectName(QString::fromUtf8(data.name));
    w->setWindowTitle(QString::fromUtf8(data.caption));
    if (data.icon)
        w->setIcon(qtIcon(*data.icon));
    buildMenus(data, w);

    std::map<int, QWidget*> frames;
    std::map<QWidget*, QButtonGroup*> groups;
    // A window's focus chain follows the order its widgets are made in.
    // (QWidget::setTabOrder misplaces editors that have scroll bars.)
    for (const Control* cp : makingOrder(data.controls)) {
        const Control& c = *cp;
        QWidget* parent = w->client();
        if (c.container.isSet())
            parent = frames.at(c.container.value);  // made first, as validate() saw it is a frame
        QWidget* widget = makeControl(c, parent, w, groups);
        if (c.kind == Kind::Frame)
            frames.emplace(c.id.value, widget);
        style(widget, c);
        parts.controls.emplace(ControlKey{c.id.value, c.index}, widget);
    }

    // Stacked as stackingOrder says: the table's order, command buttons on top.
    for (ControlKey key : stackingOrder(data))
        parts.controls.at(key)->raise();

    // Clipping looks at direct children only, hence one call for the client area and one for each
    // frame. It compares geometries, so it runs once all controls have been placed.
    clipOptionsUnderButtons(w->client());
    for (const auto& [id, frame] : frames)
        clipOptionsUnderButtons(frame);
    w->applyDesignSize();
    return w;
}

}  // namespace forms::qt
