// SPDX-License-Identifier: MIT
#include "rules_window/RulesWindow.h"

#include "rules_window/DisplayText.h"

#include "forms/Backend.h"
#include "forms/Runtime.h"

THELP::THELP(forms::Runtime& runtime)
    : FormOf(Data, runtime), dataFolder_(rules::dataFolderOf(runtime.backend().programFolder()))
{
}

void THELP::Load()
{
    rules::ReadRulesFile(table_, rules::RulesFileName, dataFolder_);
    setTextUtf16(Ctl::Text1, thelp::displayText(table_.SectionText[1]));
    // Setting the list's position raises its Click, which puts section 1
    // into Text1 again: the very text just put there, with nothing run in
    // between. Text1 is left as it is then, which looks the same and spares
    // laying out a large text twice.
    showingFirst_ = true;
    clearList(Ctl::Combo1);
    for (int k = 1; k <= table_.SectionCount; ++k)
        addItem(Ctl::Combo1, thelp::displayTitle(table_.SectionTitle[static_cast<std::size_t>(k)]));

    setPosition(Ctl::Combo1, 0);
    showingFirst_ = false;
}

void THELP::Click(Ctl control, int index)
{
    switch (control) {
    case Ctl::Combo1: {
        const int p = position(Ctl::Combo1);
        if (p == 0 && showingFirst_)
            break;
        if (p >= 0 && p < table_.SectionCount)
            setTextUtf16(Ctl::Text1, thelp::displayText(table_.SectionText[static_cast<std::size_t>(p + 1)]));
        break;
    }
    case Ctl::Size:
        setChecked({Ctl::Size, 9}, false);
        setChecked({Ctl::Size, 12}, false);
        setChecked({Ctl::Size, 16}, false);
        setChecked({Ctl::Size, index}, true);
        setFontSize(Ctl::Text1, index);
        break;
    case Ctl::ButtonClose:
    case Ctl::MenuClose:
        close();
        break;
    default:
        break;
    }
}

void THELP::Resize()
{
    const int w = outerWidth();
    const int h = outerHeight();
    setLineX2(Ctl::Line1, w);
    setWidth(Ctl::Text1, w - 500);
    setHeight(Ctl::Text1, h < 2100 ? 100 : h - 1500);
}
