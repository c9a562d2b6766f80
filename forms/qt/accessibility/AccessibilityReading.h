// SPDX-License-Identifier: MIT
// Reading order in the accessibility tree: a form's client area and its
// frames list their children in reading order (forms::readingRows: rows from
// top to bottom, where a row holds what overlaps in height, each row from
// left to right); tab order stays as the form data give it. What the labels
// say in that order, the description of the control that takes the focus
// when the window opens, is forms::readingOrder.
#pragma once

#include <vector>

class QAccessibleInterface;
class QWidget;

namespace forms::qt::accessibility {

// `widgets` in reading order, by their places in their parent.
std::vector<QWidget*> inReadingOrder(const std::vector<QWidget*>& widgets);

// The accessible interface of a form's client area or frame, whose children
// come in reading order.
QAccessibleInterface* readingOrderInterface(QWidget* container);

}  // namespace forms::qt::accessibility
