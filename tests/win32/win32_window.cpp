// SPDX-License-Identifier: MIT
// The Win32 backend's windows in the test's own process, built from the
// program's real tables: what the forms runtime asks of a window, read back
// through the Win32 API. Runs under Wine without a display. Returns non-zero
// when any check fails.
#include "forms/win32/Win32Backend.h"
#include "forms/win32/Window.h"
#include "rules_window/RulesWindow.h"
#include "screens/Form1.h"
#include "screens/Form2.h"
#include "screens/Form3.h"
#include "tests/support/Check.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using forms::ControlKey;
using support::expect;
using support::expectThrows;

class Recorder final : public forms::WindowEvents {
public:
    void clicked(ControlKey key) override { clicks.push_back(key); }
    void geometryChanged() override { ++geometry; }
    void closedByUser() override { ++closes; }
    std::vector<ControlKey> clicks;
    int geometry = 0;
    int closes = 0;
};

template <class E>
ControlKey key(E handle, int index = 0)
{
    return {static_cast<int>(handle), index};
}

std::wstring windowText(HWND hwnd)
{
    wchar_t text[512] {};
    ::GetWindowTextW(hwnd, text, 512);
    return text;
}

// Texts cross as UTF-8 and reach the control as UTF-16; a text box's lines
// break at CR LF, in and out.
void textsRoundTrip()
{
    Recorder events;
    forms::win32::Window w(Form2::Data, events);
    const ControlKey text = key(Form2Control::Text1);
    w.setText(text, "質問１　これは？");
    expect(w.text(text) == "質問１　これは？");
    expect(windowText(w.control(text)) == L"質問１　これは？");
    w.setText(text, "一行目\r\n二行目\r\n\r\n四行目");
    expect(windowText(w.control(text)) == L"一行目\r\n二行目\r\n\r\n四行目");
    expect(w.text(text) == "一行目\r\n二行目\r\n\r\n四行目");
    w.setCaption("質問3");
    expect(w.caption() == "質問3");
    expect(windowText(w.handle()) == L"質問3");
}

// Selecting an option clears the others of its group; the group's one tab
// stop is the selected option while it is shown, else the first shown one.
void optionsAreOneGroup()
{
    Recorder events;
    forms::win32::Window w(Form2::Data, events);
    const auto op = [](int i) { return key(Form2Control::Op, i); };
    expect(w.selected(op(1)));
    w.setSelected(op(3), true);
    const bool onlyThird = !w.selected(op(1)) && !w.selected(op(2)) && w.selected(op(3));
    expect(onlyThird);
    expect(w.takesTabFocus(op(3))); // in the hidden window already
    w.display();
    expect(w.takesTabFocus(op(3)));
    expect(!w.takesTabFocus(op(1)));
    w.setVisible(op(3), false);
    expect(w.takesTabFocus(op(1))); // the selected one hidden: the first shown one
    expect(!w.takesTabFocus(op(3)));
    w.setSelected(op(3), false);
    expect(!w.selected(op(3)));
    w.closeFromCode();
    expect(!w.isVisible());
}

// Bounds are the table's twips, kept as set; an auto-size label fits each
// new caption; a label in a frame is placed from the frame.
void boundsInTwips()
{
    Recorder events;
    forms::win32::Window w(Form3::Data, events);
    const ControlKey item = key(Form3Control::Label2);
    const forms::Bounds table = w.bounds(item);
    expect(table.left == 960 && table.top == 120 && table.width == 1440 && table.height == 525);
    w.setBounds(key(Form3Control::Label3), {3000, 360, 1095, 375});
    expect(w.bounds(key(Form3Control::Label3)).left == 3000);
    w.setText(item, "ハンバーグ");
    const int fitted = w.bounds(item).width;
    w.setText(item, "ハンバーグハンバーグ");
    expect(w.bounds(item).width > fitted + fitted / 2);
    RECT r {};
    ::GetWindowRect(w.control(key(Form3Control::Label4, 1)), &r);
    ::MapWindowPoints(nullptr, w.handle(), reinterpret_cast<POINT*>(&r), 2);
    const int dpi = static_cast<int>(w.dpi());
    expect(r.left == ::MulDiv(120 + 240, dpi, 1440) && r.top == ::MulDiv(840 + 360, dpi, 1440));
}

// What the opening control's description says: the real windows' labels
// as the window shows them, read in rows; a label set or hidden after the
// window opened changes it. (The description itself goes through a service
// that Wine 8 lacks, so only its text is checked here.)
void openingDescription()
{
    Recorder events;
    forms::win32::Window title(Form1::Data, events);
    title.display();
    title.setOpeningFocus(key(Form1Control::Command1));
    expect(title.description() == "Vorbix\u3000Version 1.2\u3000By:Vok");

    forms::win32::Window result(Form3::Data, events);
    result.setText(key(Form3Control::Label2), "カレーライス");
    for (int i = 1; i <= 5; ++i)
        result.setText(key(Form3Control::Label4, i), std::to_string(i) + ". はい");
    result.display();
    result.setOpeningFocus(key(Form3Control::Command1));
    expect(::GetFocus() == result.control(key(Form3Control::Command1)));
    expect(result.description()
           == "答えは、カレーライスでした！\u3000あなたの回答\u3000"
              "1. はい\u30002. はい\u30003. はい\u30004. はい\u30005. はい");
    result.setText(key(Form3Control::Label4, 2), "2. いいえ");
    result.setVisible(key(Form3Control::Label4, 5), false);
    expect(result.description()
           == "答えは、カレーライスでした！\u3000あなたの回答\u3000"
              "1. はい\u30002. いいえ\u30003. はい\u30004. はい");
}

// The list, the menus' check marks and the line of the rules window.
void listMenusAndLine()
{
    Recorder events;
    forms::win32::Window w(THELP::Data, events);
    const ControlKey list = key(THELPControl::Combo1);
    expect(w.listCount(list) == 0 && w.listPosition(list) == -1);
    w.addItem(list, " 遊び方");
    w.addItem(list, " 質問について");
    w.setListPosition(list, 1);
    expect(w.listCount(list) == 2 && w.listPosition(list) == 1);
    expect(events.clicks.empty()); // setting the position reports nothing
    w.clearList(list);
    expect(w.listCount(list) == 0 && w.listPosition(list) == -1);

    expect(w.checked(key(THELPControl::Size, 12)));
    expect(!w.checked(key(THELPControl::Size, 16)));
    w.setChecked(key(THELPControl::Size, 12), false);
    w.setChecked(key(THELPControl::Size, 16), true);
    expect(!w.checked(key(THELPControl::Size, 12)) && w.checked(key(THELPControl::Size, 16)));

    w.setLineX2(key(THELPControl::Line1), 2000);
    expect(w.bounds(key(THELPControl::Line1)).width == 2000);
    expect(w.control(key(THELPControl::Line1)) == nullptr); // drawn by the window
}

// A key that the table does not have is a programming error.
void unknownKeysThrow()
{
    Recorder events;
    forms::win32::Window w(Form2::Data, events);
    expectThrows<std::logic_error>([&] { (void)w.text(key(Form2Control::Op, 7)); });
    expectThrows<std::logic_error>([&] { (void)w.checked(key(Form2Control::Text1)); });
}

// Disposal waits for the loop; quit ends it with its status.
void backendLoop()
{
    forms::win32::Win32Backend backend;
    Recorder events;
    std::shared_ptr<forms::Window> w = backend.createWindow(Form2::Data, events);
    std::weak_ptr<forms::Window> watch = w;
    backend.disposeLater(std::move(w));
    expect(!watch.expired());
    backend.quit(7);
    expect(backend.run() == 7);
    expect(watch.expired());
    expect(!backend.programFolder().empty());
}

// Where a line is broken into rows: after the last blank that fits, else
// at the last character that fits; a surrogate pair stays whole.
void rowsBreakAfterBlanks()
{
    const struct {
        const wchar_t* line;
        int width;
        std::vector<std::size_t> breaks;
    } cases[] = {
        {L"abcdefgh", 100, {}},                 // fits
        {L"ab cd ef gh", 50, {3, 6}},           // after the last blank of five characters
        {L"abcdefghij", 30, {3, 6, 9}},         // no blank: three characters a row
        {L"ab\u3000cdefgh", 40, {3, 7}},        // an ideographic space is a blank
        {L"abcd", 5, {1, 2, 3}},                // narrower than a character: one a row
        {L"ab\U0001F600cd", 30, {2, 5}},        // the pair (2, 3) not split
    };
    for (const auto& c : cases) {
        const std::wstring line = c.line;
        std::vector<int> extents;
        for (std::size_t i = 0; i < line.size(); ++i)
            extents.push_back(10 * static_cast<int>(i + 1)); // every code unit 10 pixels wide
        const bool same = forms::win32::rowBreaks(line, extents, c.width) == c.breaks;
        if (!same)
            std::fprintf(stderr, "rowBreaks: other breaks at width %d\n", c.width);
        expect(same);
    }
}

// A table's colour gives way to the system's in high contrast, and where it
// hardly stands out from the background.
void coloursStandOut()
{
    const COLORREF blue = RGB(0, 0, 255), red = RGB(255, 0, 0), white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    const COLORREF face = RGB(240, 240, 240);
    expect(forms::win32::chooseTextColour(true, blue, black, face, false) == blue);
    expect(forms::win32::chooseTextColour(true, red, black, face, false) == red);
    expect(forms::win32::chooseTextColour(true, blue, white, black, false) == white); // 2.4:1 on black
    expect(forms::win32::chooseTextColour(true, red, white, black, false) == red);    // 5.3:1 on black
    expect(forms::win32::chooseTextColour(true, red, white, black, true) == white);   // high contrast
    expect(forms::win32::chooseTextColour(false, blue, white, black, false) == white);
    expect(forms::win32::contrastRatio(white, black) > 20.9);
}

// A text box's long lines reach the EDIT broken into rows, text() gives the
// text as set; a text too long for the EDIT goes to the view, whole, and a
// short one back to the EDIT.
void longTextsInTheBox()
{
    Recorder events;
    forms::win32::Window w(THELP::Data, events);
    const ControlKey text = key(THELPControl::Text1);
    std::string line;
    for (int i = 0; i < 200; ++i)
        line += "あいうえお ";
    w.setText(text, " A\r\n" + line);
    expect(w.text(text) == " A\r\n" + line);
    HWND edit = w.control(text);
    wchar_t cls[32] {};
    ::GetClassNameW(edit, cls, 32);
    expect(std::wstring(cls) == L"Edit");
    const int lines = static_cast<int>(::SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
    expect(lines > 10);
    std::wstring shown(static_cast<std::size_t>(::GetWindowTextLengthW(edit)) + 1, L'\0');
    ::GetWindowTextW(edit, shown.data(), static_cast<int>(shown.size()));
    expect(std::count(shown.begin(), shown.end(), L'\n') == lines - 1); // every row a line of its own

    std::string flood = " A\r\n";
    for (int i = 0; i < 100000; ++i)
        flood += "\xEF\xBF\xBD\xF0\x9F\x98\x80"; // U+FFFD and an emoji
    w.setText(text, flood);
    expect(w.text(text) == flood);
    HWND view = w.control(text);
    ::GetClassNameW(view, cls, 32);
    expect(std::wstring(cls) == forms::win32::TextViewClass);
    expect(::GetWindowTextLengthW(view) == 4 + 300000); // not cut at 32 K
    expect(!::IsWindowVisible(edit) || view == edit);
    w.display();
    expect(::IsWindowVisible(view));
    ::UpdateWindow(view); // paints the rows it shows
    ::SendMessageW(view, WM_KEYDOWN, VK_NEXT, 0);
    ::SendMessageW(view, WM_KEYDOWN, VK_END, 0);
    ::UpdateWindow(view);
    w.setText(text, " B\r\nshort");
    expect(w.control(text) == edit);
    expect(::IsWindowVisible(edit) && !::IsWindowVisible(view));
    expect(w.text(text) == " B\r\nshort");
}

} // namespace

int main()
{
    textsRoundTrip();
    optionsAreOneGroup();
    boundsInTwips();
    openingDescription();
    listMenusAndLine();
    unknownKeysThrow();
    backendLoop();
    rowsBreakAfterBlanks();
    coloursStandOut();
    longTextsInTheBox();
    return support::exitStatus("win32_window");
}
