// SPDX-License-Identifier: MIT
#include "forms/qt/Warmup.h"

#include "forms/qt/Fonts.h"

#include <QFontMetrics>
#include <QMenuBar>

#include <algorithm>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace forms::qt {

namespace {

const Control* rowOf(const FormData& form, ControlId id)
{
    // Controls that share an id differ by index; the first such row in the table is the one
    // returned.
    for (const Control& c : form.controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Every font of the tables, once each, in the order the tables name them.
std::vector<QFont> fontsOf(const std::vector<const FormData*>& forms)
{
    std::vector<QFont> fonts;
    std::set<QString> seen;
    auto add = [&](const QFont& font) {
        if (seen.insert(font.key()).second)
            fonts.push_back(font);
    };
    for (const FormData* form : forms) {
        add(defaultFont());  // the caption and the menus
        for (const Control& c : form->controls)
            add(controlFont(c.font));
    }
    return fonts;
}

}  // namespace

Warmup::Warmup(std::vector<const FormData*> forms) : state_(std::make_shared<State>())
{
    state_->forms = std::move(forms);
}

QFont Warmup::fontOf(const FormData& form, ControlId control)
{
    // An unset control, or one without a row in this form, gets the default font.
    const Control* c = control.isSet() ? rowOf(form, control) : nullptr;
    return c ? controlFont(c->font) : defaultFont();
}

bool Warmup::resolved(const QFont& font) const
{
    return state_->resolved.count(font.key()) > 0;
}

void Warmup::addTo(IdleWork& work)
{
    work.addPlan([state = state_](IdleWork& w) {
        // Qt's first menu bar costs more than later ones and is the largest
        // piece, so it goes first, right after the paint.
        if (std::any_of(state->forms.begin(), state->forms.end(),
                        [](const FormData* f) { return !f->menus.empty(); }))
            w.add([] {
                QMenuBar bar;
                bar.setNativeMenuBar(false);
            });

        // The fonts, a piece each: the face matched, then its kana and its
        // kanji drawn once, which opens the fonts that stand in for it where
        // it lacks them.
        for (const QFont& f : fontsOf(state->forms)) {
            const QFont& font = w.keep(f);
            w.add([&font] { QFontMetrics(font).height(); });
            w.add([&font] { drawGlyphs(font, QStringLiteral("あ")); });
            w.add([&font, state] {
                drawGlyphs(font, QStringLiteral("亜"));
                state->resolved.insert(font.key());
            });
        }

#if defined(__GLIBC__)
        // What the work allocated and freed again goes back to the system
        // rather than staying with the process until the next window.
        w.add([] { malloc_trim(0); });
#endif
    });
}

}  // namespace forms::qt
