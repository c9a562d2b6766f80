// SPDX-License-Identifier: MIT
#include "forms/qt/accessibility/AccessibilityText.h"

#include "forms/qt/Controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace forms::qt::accessibility {

namespace {

// A text box whose lines, for a screen reader, are its paragraphs: the
// wrapping on screen does not cut what is read.
class ReadWholeTextInterface final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadWholeTextInterface(QPlainTextEdit* e)
        : QAccessibleWidget(e, QAccessible::EditableText),
          // Every change of the document, a part appended included, empties
          // the copy of its text.
          changed_(QObject::connect(e->document(), &QTextDocument::contentsChanged,
                                    [this] { textValid_ = false; }))
    {
    }
    ~ReadWholeTextInterface() override { QObject::disconnect(changed_); }
    ReadWholeTextInterface(const ReadWholeTextInterface&) = delete;
    ReadWholeTextInterface& operator=(const ReadWholeTextInterface&) = delete;

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        s.readOnly = edit()->isReadOnly();
        s.editable = !edit()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return wholeText();
        return QAccessibleWidget::text(t);
    }

    // Selection: the one of the text cursor.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        const QTextCursor c = edit()->textCursor();
        if (selectionIndex == 0 && c.hasSelection()) {
            *startOffset = c.selectionStart();
            *endOffset = c.selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int) override
    {
        QTextCursor c = edit()->textCursor();
        c.clearSelection();
        edit()->setTextCursor(c);
    }
    void setSelection(int, int startOffset, int endOffset) override
    {
        QTextCursor c(edit()->document());
        c.setPosition(clamp(startOffset));
        c.setPosition(clamp(endOffset), QTextCursor::KeepAnchor);
        edit()->setTextCursor(c);
    }

    int cursorPosition() const override { return edit()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor c = edit()->textCursor();
        c.setPosition(clamp(position));
        edit()->setTextCursor(c);
    }

    // The text, with paragraphs ended by "\n". Lines and paragraphs are
    // found in it by the text interface's own rules, which end a line at
    // "\n" only.
    QString text(int startOffset, int endOffset) const override
    {
        const QString& all = wholeText();
        startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        endOffset = std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(wholeText().size()); }

    QRect characterRect(int offset) const override
    {
        QTextCursor c(edit()->document());
        c.setPosition(clamp(offset));
        QRect r = edit()->cursorRect(c);
        const QString ch = text(offset, offset + 1);
        r.setWidth(ch.isEmpty() || ch == QLatin1String("\n")
                       ? 1
                       : edit()->fontMetrics().horizontalAdvance(ch));
        return QRect(edit()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = edit()->viewport()->mapFromGlobal(point);
        if (!edit()->viewport()->rect().contains(local))
            return -1;
        return edit()->cursorForPosition(local).position();
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        QTextCursor c(edit()->document());
        c.setPosition(clamp(endIndex));
        edit()->setTextCursor(c);
        c.setPosition(clamp(startIndex));
        edit()->setTextCursor(c);
        edit()->ensureCursorVisible();
    }

    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        (void)offset;
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    // The text box with all of its text: a long one is appended a part at a
    // time, and what is read must be whole.
    QPlainTextEdit* edit() const
    {
        auto* e = static_cast<QPlainTextEdit*>(widget());
        finishText(e);
        return e;
    }
    int clamp(int position) const { return std::clamp(position, 0, characterCount()); }

    // The whole text, copied from the document once for every change of it:
    // a screen reader asks for a character or a line at a time, and a copy
    // at each query cost the length of the text.
    const QString& wholeText() const
    {
        const QPlainTextEdit* e = edit();
        if (!textValid_) {
            text_ = e->toPlainText();
            textValid_ = true;
        }
        return text_;
    }

    QMetaObject::Connection changed_;
    mutable QString text_;
    mutable bool textValid_ = false;
};

}  // namespace

QAccessibleInterface* readWholeInterface(QPlainTextEdit* edit)
{
    return new ReadWholeTextInterface(edit);
}

}  // namespace forms::qt::accessibility
