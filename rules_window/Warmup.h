// SPDX-License-Identifier: MIT
// Readies, in idle time, what the rules window's first opening would
// otherwise pay for: its fonts, the glyphs of Japanese text in them, and the
// first use of its kinds of controls. Nothing is shown and the rules file is
// not read.
#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QPlainTextEdit;
class QWidget;

class RulesWindowWarmup final : public QObject {
public:
    // ownTexts gives the texts of the program's own windows, which a rules
    // text talks about; their characters are drawn in the text box's font
    // too. It is called when the work starts.
    explicit RulesWindowWarmup(std::function<QString()> ownTexts = {});
    ~RulesWindowWarmup() override;

    // Starts once `window` has been painted for the first time (at once when
    // it is null), and then does one small piece of work at a time whenever
    // the event loop has nothing else to do, so that a key pressed meanwhile
    // waits for at most one piece.
    void startAfterFirstPaint(QWidget* window);

    bool finished() const { return planned_ && next_ == pieces_.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void plan();  // makes the pieces of work: the first piece
    void runPiece();

    struct Face {
        QFont font;
        QString chars;  // the characters to draw in it
    };

    std::function<QString()> ownTexts_;
    QTimer timer_;
    QPointer<QWidget> watched_;
    std::vector<Face> faces_;  // kept, so that their resolved fonts stay cached
    std::vector<std::function<void()>> pieces_;
    std::size_t next_ = 0;     // the piece to do next
    bool started_ = false;
    bool planned_ = false;
    std::unique_ptr<QPlainTextEdit> box_;  // while the text box is warmed
};
