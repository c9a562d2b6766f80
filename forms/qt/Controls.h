// SPDX-License-Identifier: MIT
// The widgets behind the controls of a form, and the text of a control as
// its handlers see it.
#pragma once

#include <QButtonGroup>
#include <QPlainTextEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>

#include <string>
#include <string_view>

namespace forms::qt {

// A command button that Enter presses while it has the focus, and only
// then. It is never a default button, so Enter elsewhere and Escape press
// nothing. Its access key clicks it at once, and wins over a menu-bar item's
// with the same letter.
class CommandButton final : public QPushButton {
    Q_OBJECT

public:
    explicit CommandButton(QWidget* parent);

    // Clicks the button at once (Qt would show it pressed for 100 ms
    // first). For a key that a menu-bar item shares, the focus moves to the
    // button too, as Qt moves it for a shared key: after the click, unless
    // the click moved the focus itself or closed the window.
    void pressByAccessKey(bool shared);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// A menu bar that hands an access key it shares with a shown command button
// to that button (Qt would do nothing for it).
class FormMenuBar final : public QMenuBar {
    Q_OBJECT

public:
    using QMenuBar::QMenuBar;

protected:
    bool event(QEvent* event) override;
};

// An option button that the whole of its rectangle picks, as long as it is
// shown: a hidden one cannot be picked and never keeps the focus. The arrow
// keys move the selection among the shown options of its group, from the
// last one round to the first and back.
class OptionButton final : public QRadioButton {
    Q_OBJECT

public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void passFocus();
};

// Clips each option button among `parent`'s children to the part of it that
// no shown command button covers, so that a change to an option does not
// repaint the buttons lying over it, nor a button the options under it. Call
// once the children are placed, and again when one of them moves, is
// resized, shown or hidden.
void clipOptionsUnderButtons(QWidget* parent);

// Makes the exclusive group of option buttons one stop in the tab order:
// Tab and Shift+Tab enter it at its selected option (at its first shown one
// while none is selected), whatever selects it. Call once a button is added.
void keepOneTabStop(QButtonGroup* group);

// A straight line between two points, drawn in the default text colour.
class LineControl final : public QWidget {
    Q_OBJECT

public:
    LineControl(QWidget* parent, int x1, int y1, int x2, int y2);  // twips
    void setX2(int twips);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void place();
    int x1_, y1_, x2_, y2_;
};

// Caption of a label, button or frame; text of a text box, whose lines break
// with CR LF. Null for a control without text.
QString textOf(const QWidget* w);
void setTextOf(QWidget* w, QString text);
// The same from the standard string: a multi-line text box keeps it as it is
// and reads its parts from it; another control takes it as Qt's string.
void setTextOf(QWidget* w, std::u16string text);
// The standard string as Qt's, a surrogate without its partner made U+FFFD.
QString qStringOf(std::u16string_view text);

// A long text given to a multi-line text box is appended to it a part at a
// time while the program is idle; this appends what is left of it now.
void finishText(const QPlainTextEdit* edit);

}  // namespace forms::qt
