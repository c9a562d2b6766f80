// SPDX-License-Identifier: MIT
#include "screens/Warmup.h"

#include "forms/Fonts.h"
#include "forms/IdleWork.h"
#include "quiz/Catalogue.h"
#include "quiz/Script.h"
#include "screens/Form2.h"
#include "screens/Form3.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QWidget>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Gathers the characters that the question and result windows show, sorted by font, and queues
// them as idle work together with one unshown paint. Captions come from the form tables, the other
// texts from the quiz catalogue and script; both pass through one collector that merges them per
// font. The texts are UTF-8 views, converted with their explicit length because a view need not
// end in a null.
QString qs(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Only the variants listed here have their texts collected, so a new one must be added for its
// glyphs to be readied.
constexpr quiz::Variant Variants[] = {
    quiz::Variant::Q1,  quiz::Variant::Q2,  quiz::Variant::Q3,  quiz::Variant::Q4A,
    quiz::Variant::Q4B, quiz::Variant::Q4C, quiz::Variant::Q4D, quiz::Variant::Q5A,
    quiz::Variant::Q5B, quiz::Variant::Q5C, quiz::Variant::Q5D, quiz::Variant::Q5E,
};

// The fonts of the game windows and the characters each one shows.
class Faces {
public:
    // Fonts with the same key share one set, so a repeated character is kept once: "質問1" and then
    // "質問2" leave four characters. Surrogate halves are dropped because the set holds single
    // UTF-16 units, and controls and the plain space are dropped too.
    void add(const QFont& font, const QString& text)
    {
        auto& [f, chars] = faces_[font.key()];
        f = font;
        for (QChar c : text)
            if (!c.isSurrogate() && c.unicode() > 0x20)
                chars.insert(c.unicode());
    }
    // Gives one entry per font, its characters in ascending code order; a font that was given only
    // skipped characters yields an empty string.
    std::vector<std::pair<QFont, QString>> list() const
    {
        std::vector<std::pair<QFont, QString>> out;
        for (const auto& [key, face] : faces_) {
            QString s;
            for (char16_t c : face.second)
                s.append(QChar(c));
            out.emplace_back(face.first, s);
        }
        return out;
    }

private:
    std::map<QString, std::pair<QFont, std::set<char16_t>>> faces_;
};

QFont fontOf(const forms::Control& c)
{
    // A null face in the table means that the control names no font of its own.
    return c.font.face ? forms::font(c.font) : forms::defaultFont();
}

// Every caption of a window's table, in its control's font.
void addCaptions(Faces& faces, const forms::FormData& data)
{
    faces.add(forms::defaultFont(), QString::fromUtf8(data.caption));
    for (const forms::Control& c : data.controls)
        if (c.caption)
            faces.add(fontOf(c), QString::fromUtf8(c.caption));
}

// Compares the handle but not the index, so for a control array the first entry in the table
// stands for all of them. Throws if the table has no match.
const forms::Control& controlOf(const forms::FormData& data, int handle)
{
    for (const forms::Control& c : data.controls)
        if (c.id.value == handle)
            return c;
    throw std::logic_error(std::string(data.name) + " has no such control");
}

// The tables supply only the design-time captions; the texts put up later are added in the font of
// the control that receives them. Each option goes in twice, for the question window and for the
// answers in the result window.
Faces gameFaces()
{
    Faces faces;
    addCaptions(faces, Form2::Data);
    addCaptions(faces, Form3::Data);
    const QFont questionFont = fontOf(controlOf(Form2::Data, static_cast<int>(Form2Control::Text1)));
    const QFont optionFont = fontOf(controlOf(Form2::Data, static_cast<int>(Form2Control::Op)));
    const QFont answerFont = fontOf(controlOf(Form3::Data, static_cast<int>(Form3Control::Label4)));
    const QFont itemFont = fontOf(controlOf(Form3::Data, static_cast<int>(Form3Control::Label2)));
    faces.add(optionFont, QStringLiteral("質問0123456789"));  // the window's caption
    for (quiz::Variant v : Variants) {
        const quiz::Question& q = quiz::question(v);
        faces.add(questionFont, qs(q.text));
        for (std::string_view option : q.options) {
            faces.add(optionFont, qs(option));
            faces.add(answerFont, qs(option));
        }
    }
    for (std::int32_t n = 1; n <= quiz::ItemCount; ++n)
        faces.add(itemFont, qs(quiz::itemName(n)));
    return faces;
}

}  // namespace

void addGameWindowsWarmup(forms::IdleWork& work)
{
    work.addPlan([](forms::IdleWork& w) {
        // The first paint of the kinds of controls that only these windows have.
        w.add([] {
            // Lives on the stack and owns both children, so they are all gone when the step ends.
            QWidget window;
            auto* frame = new QGroupBox(QStringLiteral("あ"), &window);
            auto* option = new QRadioButton(QStringLiteral("あ"), &window);
            option->setChecked(true);
            // Leaves room for both children without overlap: the frame ends at 8 + 60 = 68, and
            // the option spans 80 to 100 of the 120 pixels.
            window.resize(300, 120);
            frame->setGeometry(8, 8, 200, 60);
            option->setGeometry(8, 80, 200, 20);
            forms::paintUnshown(&window);
        });
        // The loop walks a list returned by value, so it does not depend on the temporary
        // collector behind it.
        for (const auto& [font, chars] : gameFaces().list())
            w.addGlyphs(font, chars);
    });
}
