// SPDX-License-Identifier: MIT
#include "forms/qt/ProgramTexts.h"

#include "quiz/Catalogue.h"
#include "quiz/Script.h"
#include "screens/Program.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {
#include "forms/qt/RulesGlyphs.inc"
}  // namespace

// Pairs each text with the form and control that show it. programTexts walks the quiz catalogue
// and the item numbers, then appends the entries of rulesWindowTexts, whose characters come from
// the included RulesGlyphs.inc.
std::vector<forms::ShownText> rulesWindowTexts()
{
    return {{&THELP::Data, THELPControl::Text1, RulesTextChars}, {&THELP::Data, THELPControl::Combo1, RulesTitleChars}};
}

forms::ShownTexts programTexts()
{
    forms::ShownTexts shown;
    // The rules window first: it is the costliest to open.
    shown.forms = {&THELP::Data, &Form2::Data, &Form3::Data, &Form1::Data};
    // Copies the text into its entry, so a temporary string may be passed.
    auto add = [&](const forms::FormData& form, forms::ControlId control, std::string_view text) {
        shown.texts.push_back({&form, control, std::string(text)});
    };
    // The empty control id stands for the window's caption: 質問1 to 質問5.
    for (int n = 1; n <= 5; ++n)
        add(Form2::Data, {}, "質問" + std::to_string(n));
    for (const quiz::Question& q : quiz::allQuestions()) {
        add(Form2::Data, Form2Control::Text1, q.text);
        for (std::string_view option : q.options) {
            add(Form2::Data, Form2Control::Op, option);
            add(Form3::Data, Form3Control::Label4, option);  // the answers given
        }
    }
    // Item numbers start at 1 and include ItemCount itself.
    for (std::int32_t n = 1; n <= quiz::ItemCount; ++n)
        add(Form3::Data, Form3Control::Label2, quiz::itemName(n));
    for (const forms::ShownText& t : rulesWindowTexts())
        shown.texts.push_back(t);
    return shown;
}
