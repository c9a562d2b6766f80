// SPDX-License-Identifier: MIT
#include "forms/qt/Warmup.h"

#include "forms/qt/Builder.h"
#include "forms/qt/Controls.h"
#include "forms/qt/Fonts.h"
#include "forms/qt/FormWindow.h"
#include "forms/qt/Icons.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QMenuBar>

#include <algorithm>
#include <utility>

namespace forms::qt {

namespace {

// A font with the characters to draw in it.
struct Face {
    const QFont* font = nullptr;
    std::set<char16_t> chars;
};

class Faces {
public:
    Faces(IdleWork& work) : work_(work) {}

    void add(const QFont& font, const QString& text)
    {
        Face& face = faces_[font.key()];
        if (!face.font) {
            face.font = &work_.keep(font);
            order_.push_back(font.key());
        }
        for (QChar c : text)
            if (!c.isSurrogate() && c.unicode() > 0x20)
                face.chars.insert(c.unicode());
    }
    void add(const QFont& font, const char* utf8)
    {
        if (utf8)
            add(font, QString::fromUtf8(utf8));
    }

    // In the order the fonts came.
    std::vector<const Face*> list() const
    {
        std::vector<const Face*> out;
        for (const QString& key : order_)
            out.push_back(&faces_.at(key));
        return out;
    }

private:
    IdleWork& work_;
    std::map<QString, Face> faces_;
    std::vector<QString> order_;
};

const Control* rowOf(const FormData& form, ControlId id)
{
    for (const Control& c : form.controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

}  // namespace

Warmup::Warmup(ShownTexts shown) : state_(std::make_shared<State>())
{
    state_->shown = std::move(shown);
}

QFont Warmup::fontOf(const FormData& form, ControlId control)
{
    const Control* c = control.isSet() ? rowOf(form, control) : nullptr;
    return c ? controlFont(c->font) : defaultFont();
}

bool Warmup::drawn(const QFont& font, char16_t c) const
{
    auto it = state_->drawn.find(font.key());
    return it != state_->drawn.end() && it->second.count(c) > 0;
}

std::size_t Warmup::drawnCount() const
{
    std::size_t n = 0;
    for (const auto& [key, chars] : state_->drawn)
        n += chars.size();
    return n;
}

void Warmup::addTo(IdleWork& work)
{
    work.addPlan([state = state_](IdleWork& w) {
        const ShownTexts& shown = state->shown;
        // Qt's first menu bar costs more than later ones and is the largest
        // piece, so it goes first, right after the paint.
        if (std::any_of(shown.forms.begin(), shown.forms.end(),
                        [](const FormData* f) { return !f->menus.empty(); }))
            w.add([] {
                QMenuBar bar;
                bar.setNativeMenuBar(false);
            });

        // Every text of the tables and every text put up at run time, in its
        // font.
        Faces faces(w);
        for (const FormData* form : shown.forms) {
            faces.add(defaultFont(), form->caption);
            for (const Menu& m : form->menus)
                faces.add(defaultFont(), m.caption);
            for (const Control& c : form->controls)
                faces.add(controlFont(c.font), c.caption);
        }
        for (const ShownText& t : shown.texts)
            faces.add(fontOf(*t.form, t.control), QString::fromStdString(t.text));
        std::vector<const Face*> list = faces.list();

        // The fonts, resolved one at a time.
        for (const Face* f : list)
            w.add([font = f->font] { QFontMetrics(*font).height(); });
        for (const Face* f : list)
            w.add([font = f->font] { drawGlyphs(*font, QStringLiteral("あ")); });
        for (const Face* f : list)
            w.add([font = f->font] { drawGlyphs(*font, QStringLiteral("亜")); });

        // Each window built from its table, given the texts it puts up, and
        // painted, unshown; then thrown away.
        for (const FormData* form : shown.forms) {
            if (form->icon)
                w.add([icon = form->icon] { qtIcon(*icon); });
            auto window = std::make_shared<std::unique_ptr<FormWindow>>();
            w.add([window, form] { window->reset(buildWindow(*form, nullptr)); });
            w.add([window, form, state] {
                std::set<ControlKey> given;
                for (const ShownText& t : state->shown.texts) {
                    if (t.form != form || !t.control.isSet())
                        continue;
                    const Control* c = rowOf(*form, t.control);
                    const ControlKey key{c->id.value, c->index};
                    if (!given.insert(key).second)
                        continue;
                    QWidget* control = (*window)->parts().controls.at(key);
                    if (auto* list = qobject_cast<QComboBox*>(control))
                        list->addItem(QString::fromStdString(t.text));
                    else
                        setTextOf(control, QString::fromStdString(t.text));
                }
            });
            w.add([window, form, state] {
                paintUnshown(window->get());
                window->reset();
                state->painted.emplace_back(form->name);
            });
        }

        // Then the glyphs, a few at a time: the small sets first.
        std::stable_sort(list.begin(), list.end(),
                         [](const Face* a, const Face* b) { return a->chars.size() < b->chars.size(); });
        for (const Face* f : list) {
            std::vector<char16_t> chars(f->chars.begin(), f->chars.end());
            for (std::size_t at = 0; at < chars.size(); at += IdleWork::CharsPerPiece) {
                const std::size_t n = std::min<std::size_t>(IdleWork::CharsPerPiece, chars.size() - at);
                QString part(reinterpret_cast<const QChar*>(chars.data() + at), static_cast<qsizetype>(n));
                w.add([font = f->font, part, state] {
                    drawGlyphs(*font, part);
                    auto& done = state->drawn[font->key()];
                    for (QChar c : part)
                        done.insert(c.unicode());
                });
            }
        }
    });
}

}  // namespace forms::qt
