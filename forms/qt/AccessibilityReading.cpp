// SPDX-License-Identifier: MIT
#include "forms/qt/AccessibilityReading.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <map>

namespace forms::accessibility {

namespace {

// Rows of `widgets`, from top to bottom, each from left to right.
std::vector<std::vector<QWidget*>> rowsOf(std::vector<QWidget*> widgets)
{
    // The stable sorts leave widgets with the same top, and later those with the same left, in the
    // order they came in.
    std::stable_sort(widgets.begin(), widgets.end(), [](const QWidget* a, const QWidget* b) {
        return a->geometry().top() < b->geometry().top();
    });
    std::vector<std::vector<QWidget*>> rows;
    // The first pixel line below the current row. QRect::bottom() is the last line inside the
    // rectangle, hence the + 1 below: a widget at top 10 with height 20 gives 30, so one at top 29
    // joins its row and one at top 30 starts the next.
    int rowBottom = 0;
    for (QWidget* w : widgets) {
        const QRect place = w->geometry();
        if (rows.empty() || place.top() >= rowBottom) {
            rows.emplace_back();
            rowBottom = place.bottom() + 1;
        } else {
            // The row grows with its members, so two widgets that do not overlap each other still
            // share a row when a taller one spans both.
            rowBottom = std::max(rowBottom, place.bottom() + 1);
        }
        rows.back().push_back(w);
    }
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(), [](const QWidget* a, const QWidget* b) {
            return a->geometry().left() < b->geometry().left();
        });
    return rows;
}

// Gives text for labels and group boxes; for a button or text box it is empty, and readingOrder()
// then leaves the widget out. The two functions call each other, one level down per nested frame.
QString shownText(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(w)) {
        QString text = frame->title();
        const QString inside = readingOrder(frame);
        if (!inside.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral("\u3000")) + inside;
        return text;
    }
    return QString();
}

// A client area or a frame: its children in reading order. A frame keeps
// its caption as its name.
class ReadingOrderInterface final : public QAccessibleWidget {
public:
    ReadingOrderInterface(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    int childCount() const override { return static_cast<int>(children().size()); }

    QAccessibleInterface* child(int index) const override
    {
        // The list is built anew on each call, as in childCount() and indexOfChild(), so an index
        // holds only while the widgets stay where they are.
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
        const auto it = std::find(all.begin(), all.end(), child->object());
        return it == all.end() ? -1 : static_cast<int>(it - all.begin());
    }

    QString text(QAccessible::Text t) const override
    {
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
        // The calls name the base class because this class's own childCount() calls children(),
        // which would recurse without end.
        const int count = QAccessibleWidget::childCount();
        for (int i = 0; i < count; ++i) {
            QAccessibleInterface* c = QAccessibleWidget::child(i);
            if (c && c->object() && c->object()->isWidgetType())
                widgets.push_back(static_cast<QWidget*>(c->object()));
        }
        return inReadingOrder(std::move(widgets));
    }
};

}  // namespace

std::vector<QWidget*> inReadingOrder(std::vector<QWidget*> widgets)
{
    std::vector<QWidget*> ordered;
    ordered.reserve(widgets.size());
    for (const auto& row : rowsOf(std::move(widgets)))
        ordered.insert(ordered.end(), row.begin(), row.end());
    return ordered;
}

QString readingOrder(const QWidget* container)
{
    std::vector<QWidget*> shown;
    std::map<const QWidget*, QString> texts;
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // isVisibleTo() asks whether the widget would show if its window did, so the text is
        // complete while the window is still hidden.
        if (!w || !w->isVisibleTo(container->window()))
            continue;
        QString text = shownText(w);
        if (text.isEmpty())
            continue;
        // Widgets without text must stay out of rowsOf(): a tall text box beside several labels
        // would otherwise pull them into one row.
        shown.push_back(w);
        texts.emplace(w, std::move(text));
    }
    QStringList lines;
    for (const auto& row : rowsOf(std::move(shown))) {
        QString line;
        // No separator within a row: labels "Page " and "2" side by side give "Page 2".
        for (const QWidget* w : row)
            line += texts.at(w);
        lines << line;
    }
    return lines.join(QStringLiteral("\u3000"));
}

QAccessibleInterface* readingOrderInterface(QWidget* container)
{
    return new ReadingOrderInterface(
        container, qobject_cast<QGroupBox*>(container) ? QAccessible::Grouping : QAccessible::Client);
}

}  // namespace forms::accessibility
