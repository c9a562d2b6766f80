// SPDX-License-Identifier: MIT
// Readies in idle time what the first opening of each window would
// otherwise pay for, from the windows' own tables: the fonts, the first build
// and paint of each window and its kinds of controls, and the glyphs of every
// text that the tables hold or the windows put up at run time, each in the
// font it is shown in. Nothing is shown and no handler runs.
#pragma once

#include "forms/ShownText.h"
#include "forms/qt/IdleWork.h"

#include <QFont>
#include <QString>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace forms::qt {

class Warmup {
public:
    explicit Warmup(ShownTexts shown);

    // Adds the warm-up to `work` as one plan.
    void addTo(IdleWork& work);

    // What it has readied so far: the windows built and painted, by name,
    // and the characters drawn in a font.
    const std::vector<std::string>& painted() const { return state_->painted; }
    bool drawn(const QFont& font, char16_t c) const;
    std::size_t drawnCount() const;

    // The font that a text of `form` is shown in: its control's, or for
    // none the window's default.
    static QFont fontOf(const FormData& form, ControlId control);

private:
    struct State {
        ShownTexts shown;
        std::vector<std::string> painted;
        std::map<QString, std::set<char16_t>> drawn;  // by QFont::key()
    };
    std::shared_ptr<State> state_;
};

}  // namespace forms::qt
