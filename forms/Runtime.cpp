// SPDX-License-Identifier: MIT
#include "forms/Runtime.h"

#include "forms/Backend.h"
#include "forms/Form.h"

#include <algorithm>

namespace forms {

// Tracks open forms and running handlers to decide when to quit the backend's event loop.
// closed(), leave() and end() each update the state first, then let maybeFinish() judge it.
void Runtime::opened(Form* form)
{
    if (std::find(open_.begin(), open_.end(), form) == open_.end())
        open_.push_back(form);
}

void Runtime::forget(Form* form)
{
    open_.erase(std::remove(open_.begin(), open_.end(), form), open_.end());
}

void Runtime::closed(Form* form)
{
    forget(form);
    maybeFinish();
}

void Runtime::leave()
{
    --depth_;
    maybeFinish();
}

void Runtime::end()
{
    if (ended_)
        return;
    ended_ = true;
    // A copy, since closing a form may come back through closed() and erase it from open_ during
    // the loop.
    const std::vector<Form*> open = open_;
    for (Form* f : open)
        f->close();
    maybeFinish();
}

void Runtime::maybeFinish()
{
    if (finished_)
        return;
    // end() finishes at once; otherwise the last window closed and no
    // handler running.
    if (!ended_ && (depth_ > 0 || !open_.empty()))
        return;
    finished_ = true;
    backend_.quit(0);
}

}  // namespace forms
