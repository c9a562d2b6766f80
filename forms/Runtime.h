// SPDX-License-Identifier: MIT
// The program's life: it runs while a window is open or a handler runs, and
// ends when neither is, or at once on end(). The program owns one and hands
// it to each of its forms; a test makes its own. Its windows come from the
// backend it is given.
#pragma once

#include <vector>

namespace forms {

class Backend;
class Form;

class Runtime final {
public:
    explicit Runtime(Backend& backend) : backend_(backend) {}
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Backend& backend() const { return backend_; }

    // End the program at once: every window vanishes and no further
    // handler runs. The event loop returns 0.
    void end();
    bool ended() const { return ended_; }
    // The program has come to its end, by end() or by its last window; the
    // event loop has been told to return 0.
    bool finished() const { return finished_; }
    bool handlerRunning() const { return depth_ > 0; }
    int openForms() const { return static_cast<int>(open_.size()); }

private:
    friend class Form;
    void opened(Form* form);
    void closed(Form* form);
    void forget(Form* form);
    void enter() { ++depth_; }
    void leave();
    void maybeFinish();

    Backend& backend_;
    std::vector<Form*> open_;
    int depth_ = 0;
    bool ended_ = false;
    bool finished_ = false;
};

}  // namespace forms
