// SPDX-License-Identifier: MIT
// The hand-built reference of the key-latency benchmarks: the program's four
// windows written out in plain Qt Widgets, with the same sizes, controls,
// texts and access keys, and buttons that act on their access key at once.
// No forms layer and no game: Next always walks the same five questions
// (2, 3, 2, 4 and 6 options), read from the tests' question script. The rules
// window reads the rules file of the working directory with the program's
// own reader, as the program does.
//
// Two floors: the plain one sets what Qt needs to show the next question; the
// fair one makes, per Next, the same updates as the program's question
// window (the text box's accessible name, the focus, every shown option's
// caption, the selection of every option, the visibility of every option).
#pragma once

#include "rules_reader/RulesReader.h"

#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>

class QPlainTextEdit;
class QRadioButton;
class QPushButton;

namespace bench {

// The Gothic face the reference and the in-process drivers write text in
// (IPA P Gothic, else Noto Sans CJK JP), at POINTS.
QFont gothic(double points);

class LatencyReference {
public:
    enum class Floor { Plain, Fair };
    explicit LatencyReference(Floor floor) : fair_(floor == Floor::Fair) {}

    void start() { showTitle(); }
    // A new game, as the title's Start and the result's Play again begin it.
    void startGame() { showQuestions(); }

    // For in-process drivers: the windows and the Next button, while open.
    QWidget* titleWindow() const { return title_; }
    QWidget* questionWindow() const { return questions_; }
    QPushButton* nextButton() const { return next_; }

private:
    void showTitle();
    void showRules();
    void showQuestions();
    void ask();
    void next();
    void showResult();

    bool fair_;
    QPointer<QWidget> title_, rules_, questions_, result_;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* next_ = nullptr;
    std::array<QRadioButton*, 6> options_{};
    QStringList answers_;
    int question_ = 0;
    rules::SectionTable table_;
};

}  // namespace bench
