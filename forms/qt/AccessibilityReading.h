// SPDX-License-Identifier: MIT
// Reading order: what a window's client area shows, as a reader takes it
// in, rows from top to bottom, where a row holds what overlaps in height,
// and each row from left to right. A screen reader gets a form's labels in
// this order twice: in the accessibility tree, whose containers list their
// children in it (tab order stays as the form data give it), and as the
// description of the control that takes the focus when the window opens.
#pragma once

#include <QString>

#include <vector>

class QAccessibleInterface;
class QWidget;

namespace forms::accessibility {

// `widgets` in reading order, by their places in their parent.
std::vector<QWidget*> inReadingOrder(std::vector<QWidget*> widgets);

// The texts that `container` shows (labels, and frames as their caption
// followed by what they hold), in reading order. Texts in one row are read
// as one (a sentence split over several labels); rows are set apart by an
// ideographic space.
QString readingOrder(const QWidget* container);

// The accessible interface of a form's client area or frame, whose children
// come in reading order.
QAccessibleInterface* readingOrderInterface(QWidget* container);

}  // namespace forms::accessibility
