// SPDX-License-Identifier: MIT
// A multi-line text box whose lines, for a screen reader, are its
// paragraphs: the wrapping on screen does not cut what is read, so a
// wrapped question is spoken in one piece.
#pragma once

class QAccessibleInterface;
class QPlainTextEdit;

namespace forms::qt::accessibility {

// The accessible interface of a text box marked to be read whole.
QAccessibleInterface* readWholeInterface(QPlainTextEdit* edit);

}  // namespace forms::qt::accessibility
