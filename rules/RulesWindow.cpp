/*
 * Shows the section table in a window: Load reads the file and lists the titles, and Click
 * displays the picked section from the stored table without reading the file again.
 */
#include "rules/RulesWindow.h"

namespace {
QString qs(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

void THELP::Load()
{
    rules::ReadRulesFile(table_);
    setText("Text1", qs(table_.SectionText[1]));
    clearList("Combo1");
    for (int k = 1; k <= table_.SectionCount; ++k)
        addItem("Combo1", qs(table_.SectionTitle[static_cast<std::size_t>(k)]));
    setPosition("Combo1", 0);
}

void THELP::Click(std::string_view control, int index)
{
    if (control == "Combo1") {
        // List positions count from 0 and sections from 1, so position 0 shows section 1; a
        // negative position changes nothing.
        const int p = position("Combo1");
        if (p >= 0 && p < table_.SectionCount)
            setText("Text1", qs(table_.SectionText[static_cast<std::size_t>(p + 1)]));
    } else if (control == "サイズ") {
        // The index is also the font size: 12 checks entry 12 and sets size 12.
        setChecked("サイズ", 9, false);
        setChecked("サイズ", 12, false);
        setChecked("サイズ", 16, false);
        setChecked("サイズ", index, true);
        setFontSize("Text1", 0, index);
    } else if (control == "ボタン閉じる" || control == "メニュー閉じる") {
        close();
    }
}

void THELP::Resize()
{
    const int w = outerWidth();
    const int h = outerHeight();
    setLineX2("Line1", w);
    setWidth("Text1", 0, w - 500);
    // Height 2099 gives 100 and 2100 gives 600, so the result stays positive.
    setHeight("Text1", 0, h < 2100 ? 100 : h - 1500);
}
