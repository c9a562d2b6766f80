// SPDX-License-Identifier: MIT
#include "forms/qt/accessibility/AccessibilityReading.h"

#include "forms/ReadingOrder.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGroupBox>
#include <QWidget>

#include <algorithm>

namespace forms::qt::accessibility {

namespace {

// A client area or a frame: its children in reading order. A frame keeps
// its caption as its name.
class ReadingOrderInterface final : public QAccessibleWidget {
public:
    ReadingOrderInterface(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    // Counts the same filtered list that child() and indexOfChild() use, so the three agree on
    // every index.
    int childCount() const override { return static_cast<int>(children().size()); }

    QAccessibleInterface* child(int index) const override
    {
        // The list is built anew on each call, so an index holds only until a child is added,
        // removed or moved.
        const std::vector<QWidget*> all = children();
        if (index < 0 || index >= static_cast<int>(all.size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(all[static_cast<std::size_t>(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        const std::vector<QWidget*> all = children();
        // Matched by the underlying object, not the interface pointer; a child that children()
        // filters out gives -1.
        const auto it = std::find(all.begin(), all.end(), child->object());
        return it == all.end() ? -1 : static_cast<int>(it - all.begin());
    }

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the widget wins over the frame's caption.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            if (auto* frame = qobject_cast<QGroupBox*>(widget()))
                return frame->title();
        return QAccessibleWidget::text(t);
    }

private:
    // Qt's children of the widget, put in reading order.
    std::vector<QWidget*> children() const
    {
        std::vector<QWidget*> widgets;
        // The base class is named on purpose here and below: a plain childCount() or child() would
        // call the overrides above, which call children() again without end.
        const int count = QAccessibleWidget::childCount();
        for (int i = 0; i < count; ++i) {
            QAccessibleInterface* c = QAccessibleWidget::child(i);
            // The widget check is what makes the static_cast valid; children without a widget are
            // left out.
            if (c && c->object() && c->object()->isWidgetType())
                widgets.push_back(static_cast<QWidget*>(c->object()));
        }
        return inReadingOrder(widgets);
    }
};

}  // namespace

std::vector<QWidget*> inReadingOrder(const std::vector<QWidget*>& widgets)
{
    // Kept index for index with `widgets`, because readingRows() answers with indices into this
    // list: rows {1, 0} and {2} give widgets[1], widgets[0], widgets[2].
    std::vector<Bounds> places;
    places.reserve(widgets.size());
    for (const QWidget* w : widgets) {
        // geometry() is relative to the parent, so the widgets must share one for their places to
        // compare.
        const QRect g = w->geometry();
        places.push_back({g.x(), g.y(), g.width(), g.height()});
    }
    std::vector<QWidget*> ordered;
    ordered.reserve(widgets.size());
    for (const auto& row : readingRows(places))
        for (std::size_t i : row)
            ordered.push_back(widgets[i]);
    return ordered;
}

QAccessibleInterface* readingOrderInterface(QWidget* container)
{
    return new ReadingOrderInterface(
        container, qobject_cast<QGroupBox*>(container) ? QAccessible::Grouping : QAccessible::Client);
}

}  // namespace forms::qt::accessibility
