// SPDX-License-Identifier: MIT
// Readies in idle time what the first opening of each window would otherwise
// pay for, from the windows' own tables, as far as it costs little memory to
// keep: Qt's first menu bar, and every font that the tables name, resolved
// and opened with the fonts that stand in for it. The pages of the font
// files are the page cache's, shared with every other program that uses
// them. Glyphs are made as the windows draw them. No window is built or
// shown and no handler runs.
#pragma once

#include "forms/FormData.h"
#include "forms/qt/IdleWork.h"

#include <QFont>
#include <QString>

#include <memory>
#include <set>
#include <vector>

namespace forms::qt {

class Warmup {
public:
    // The windows of the program that a key can open.
    explicit Warmup(std::vector<const FormData*> forms);

    // Adds the warm-up to `work` as one plan.
    void addTo(IdleWork& work);

    // Whether it has resolved `font` (by QFont::key()).
    bool resolved(const QFont& font) const;

    // The font that a text of `form` is shown in: its control's, or for
    // none the window's default.
    static QFont fontOf(const FormData& form, ControlId control);

private:
    struct State {
        std::vector<const FormData*> forms;
        std::set<QString> resolved;  // by QFont::key()
    };
    std::shared_ptr<State> state_;
};

}  // namespace forms::qt
