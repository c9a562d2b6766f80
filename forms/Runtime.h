// SPDX-License-Identifier: MIT
// The program's life: it runs while a window is open or a handler runs, and
// ends when neither is, or at once on end(). The program owns one and hands
// it to each of its forms; a test makes its own.
#pragma once

#include <QObject>

#include <vector>

namespace forms {

class Form;

class Runtime final : public QObject {
    Q_OBJECT
public:
    Runtime() = default;

    // End the program at once: every window vanishes and no further
    // handler runs. The event loop returns 0.
    void end();
    bool ended() const { return ended_; }
    bool handlerRunning() const { return depth_ > 0; }
    int openForms() const { return static_cast<int>(open_.size()); }

signals:
    // The program has come to its end, by end() or by its last window.
    void finished();

private:
    friend class Form;
    void opened(Form* form);
    void closed(Form* form);
    void enter() { ++depth_; }
    void leave();
    void maybeFinish();

    std::vector<Form*> open_;
    int depth_ = 0;
    bool ended_ = false;
    bool finished_ = false;
};

}  // namespace forms
