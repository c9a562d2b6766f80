// SPDX-License-Identifier: MIT
#include "forms/win32/TextView.h"

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <utility>

#include <usp10.h>

namespace forms::win32 {
namespace {

// Shows a long text read-only in a window class of its own, breaking lines into rows as painting
// and scrolling reach them. Each window has a View, made at WM_NCCREATE and freed at WM_NCDESTROY,
// which the message handlers share. A position is a pair of line and row: moved steps through
// them, scrollTo limits and stores the top, and paint draws downwards from it. Rows come from
// measureRows by way of rowsOf, whose cache must be emptied whenever the text, the font or the
// width changes. rowBreaks does the breaking on plain numbers.
constexpr int kMargin = 2; // pixels left of the text, as the EDIT has

struct View {
    std::wstring text;
    // Holds at least the entry 0, also for an empty text, so size() - 1 cannot wrap and there is a
    // line to show.
    std::vector<std::size_t> lineStarts; // where each line begins
    // Borrowed from the sender of WM_SETFONT and not deleted here; null means DEFAULT_GUI_FONT.
    HFONT font = nullptr;
    int lineHeight = 16;
    int width = 0, height = 0; // of the client area
    // topRow counts within topLine's rows, so it goes back to 0 whenever those rows are measured
    // anew.
    std::size_t topLine = 0, topRow = 0;
    std::map<std::size_t, std::vector<std::size_t>> rows; // the row starts of lines laid out, 0 first
};

// Null before WM_NCCREATE and after WM_NCDESTROY.
View* viewOf(HWND hwnd)
{
    return reinterpret_cast<View*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// The characters of line i, without its line end.
std::wstring_view lineOf(const View& v, std::size_t i)
{
    const std::size_t from = v.lineStarts[i];
    std::size_t to = i + 1 < v.lineStarts.size() ? v.lineStarts[i + 1] : v.text.size();
    if (to > from && v.text[to - 1] == L'\n')
        --to;
    if (to > from && v.text[to - 1] == L'\r')
        --to;
    return std::wstring_view(v.text).substr(from, to - from);
}

int rowWidth(const View& v)
{
    // A window not yet sized has width 0, which would give -4 here; 1 keeps the width positive.
    return std::max(1, v.width - 2 * kMargin);
}

// The reference points into the cache, which a later call may empty, so finish with it before
// calling again.
const std::vector<std::size_t>& rowsOf(HWND hwnd, View& v, std::size_t line)
{
    auto at = v.rows.find(line);
    if (at != v.rows.end())
        return at->second;
    if (v.rows.size() > 4096)
        v.rows.clear(); // a few views' worth is all that is needed
    HDC dc = ::GetDC(hwnd);
    HGDIOBJ old = ::SelectObject(dc, v.font != nullptr ? v.font : ::GetStockObject(DEFAULT_GUI_FONT));
    std::vector<std::size_t> starts {0};
    const std::vector<std::size_t> breaks = measureRows(dc, lineOf(v, line), rowWidth(v));
    // measureRows leaves out the first row's start; with the 0 in front, even an empty line has
    // one row.
    starts.insert(starts.end(), breaks.begin(), breaks.end());
    ::SelectObject(dc, old);
    ::ReleaseDC(hwnd, dc);
    return v.rows.emplace(line, std::move(starts)).first->second;
}

int visibleRows(const View& v)
{
    // Counts whole rows: a height of 100 with rows of 16 gives 6. The result is at least 1, so a
    // page step of one less is never negative.
    return std::max(1, v.height / std::max(1, v.lineHeight));
}

// The place rows further on (back when negative), kept within the text.
std::pair<std::size_t, std::size_t> moved(HWND hwnd, View& v, std::size_t line, std::size_t row, long long rows)
{
    while (rows > 0) {
        if (row + 1 < rowsOf(hwnd, v, line).size())
            ++row;
        else if (line + 1 < v.lineStarts.size())
            ++line, row = 0;
        else
            break;
        --rows;
    }
    while (rows < 0) {
        if (row > 0)
            --row;
        else if (line > 0)
            --line, row = rowsOf(hwnd, v, line).size() - 1;
        else
            break;
        ++rows;
    }
    return {line, row};
}

// The last place for the top: the text's last row at the bottom.
std::pair<std::size_t, std::size_t> lastTop(HWND hwnd, View& v)
{
    const std::size_t line = v.lineStarts.size() - 1;
    // Walking back from the end measures just the last few lines, however long the text is.
    return moved(hwnd, v, line, rowsOf(hwnd, v, line).size() - 1, -(visibleRows(v) - 1));
}

void updateScrollBar(HWND hwnd, const View& v)
{
    SCROLLINFO info {};
    info.cbSize = sizeof(info);
    // SIF_DISABLENOSCROLL greys the bar where it would otherwise vanish; vanishing would widen the
    // client area and change the row breaks.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    const std::size_t lines = v.lineStarts.size();
    // Windows lets the thumb reach nMax - nPage + 1. For 100 lines and 6 visible rows nMax is 104
    // and the furthest position 99, the last line; scrollTo then limits the top to lastTop.
    info.nMax = static_cast<int>(std::min<std::size_t>(lines, INT_MAX) - 1) + visibleRows(v) - 1;
    info.nPage = static_cast<UINT>(visibleRows(v));
    info.nPos = static_cast<int>(std::min<std::size_t>(v.topLine, INT_MAX));
    ::SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

void scrollTo(HWND hwnd, View& v, std::pair<std::size_t, std::size_t> top)
{
    const auto last = lastTop(hwnd, v);
    // Pairs compare by line first, then by row.
    if (top > last)
        top = last;
    if (top == std::pair(v.topLine, v.topRow))
        return;
    v.topLine = top.first;
    v.topRow = top.second;
    updateScrollBar(hwnd, v);
    ::InvalidateRect(hwnd, nullptr, TRUE);
}

void scrollBy(HWND hwnd, View& v, long long rows)
{
    scrollTo(hwnd, v, moved(hwnd, v, v.topLine, v.topRow, rows));
}

void setText(HWND hwnd, View& v, const wchar_t* text)
{
    v.text = text != nullptr ? text : L"";
    // A text that ends in a line feed gets an empty last line: "a\n" gives 0 and 2. A lone \r
    // starts no line.
    v.lineStarts.assign(1, 0);
    for (std::size_t i = 0; i < v.text.size(); ++i)
        if (v.text[i] == L'\n')
            v.lineStarts.push_back(i + 1);
    // The cache is keyed by line number, which means another line in the new text.
    v.rows.clear();
    v.topLine = v.topRow = 0;
    updateScrollBar(hwnd, v);
    ::InvalidateRect(hwnd, nullptr, TRUE);
}

void setFont(HWND hwnd, View& v, HFONT font)
{
    v.font = font;
    HDC dc = ::GetDC(hwnd);
    HGDIOBJ old = ::SelectObject(dc, font != nullptr ? font : ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics {};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(hwnd, dc);
    // paint advances by this height and visibleRows divides by it, so it must not be 0.
    v.lineHeight = std::max<int>(1, metrics.tmHeight);
    v.rows.clear();
    // The top line stays, but its old row number means nothing under the new font's breaks.
    v.topRow = 0;
    updateScrollBar(hwnd, v);
    ::InvalidateRect(hwnd, nullptr, TRUE);
}

// One row, with the fallback fonts that Uniscribe finds for characters
// the font lacks; plain GDI where it cannot.
void drawRow(HDC dc, std::wstring_view row, int x, int y)
{
    // ScriptStringAnalyse rejects an empty string.
    if (row.empty())
        return;
    const int n = static_cast<int>(row.size());
    SCRIPT_STRING_ANALYSIS analysis = nullptr;
    // The flags must stay the same as in measureRows, or rows would be drawn at other widths than
    // they were broken for. The glyph buffer of n * 3 / 2 + 16 is the size Uniscribe suggests.
    if (SUCCEEDED(::ScriptStringAnalyse(dc, row.data(), n, n * 3 / 2 + 16, -1, SSA_GLYPHS | SSA_FALLBACK | SSA_LINK | SSA_TAB,
                                        -1, nullptr, nullptr, nullptr, nullptr, nullptr, &analysis))) {
        ::ScriptStringOut(analysis, x, y, 0, nullptr, 0, 0, FALSE);
        ::ScriptStringFree(&analysis);
        return;
    }
    ::ExtTextOutW(dc, x, y, 0, nullptr, row.data(), static_cast<UINT>(n), nullptr);
}

void paint(HWND hwnd, View& v)
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd, &ps);
    RECT client {};
    ::GetClientRect(hwnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ old = ::SelectObject(dc, v.font != nullptr ? v.font : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkMode(dc, TRANSPARENT);
    // The first line may begin part of the way down, at topRow; the lines after it begin at row 0.
    std::size_t line = v.topLine, row = v.topRow;
    for (int y = 0; y < client.bottom && line < v.lineStarts.size();) {
        const std::vector<std::size_t>& starts = rowsOf(hwnd, v, line);
        const std::wstring_view text = lineOf(v, line);
        for (; row < starts.size() && y < client.bottom; ++row, y += v.lineHeight) {
            const std::size_t end = row + 1 < starts.size() ? starts[row + 1] : text.size();
            // Rows outside the damaged rectangle are skipped, yet still move y on.
            if (y + v.lineHeight > ps.rcPaint.top && y < ps.rcPaint.bottom)
                drawRow(dc, text.substr(starts[row], end - starts[row]), kMargin, y);
        }
        ++line;
        row = 0;
    }
    ::SelectObject(dc, old);
    ::EndPaint(hwnd, &ps);
}

LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    View* v = viewOf(hwnd);
    switch (message) {
    case WM_NCCREATE: {
        v = new View;
        v->lineStarts.assign(1, 0);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(v));
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName))
            v->text = create->lpszName;
        // FALSE here would make CreateWindowExW fail.
        return TRUE;
    }
    // The last message a window gets, so nothing needs the View afterwards.
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        delete v;
        return 0;
    default:
        break;
    }
    // Windows sends some messages, such as WM_GETMINMAXINFO, before WM_NCCREATE has made the View.
    if (v == nullptr)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_SETTEXT:
        setText(hwnd, *v, reinterpret_cast<const wchar_t*>(lParam));
        return TRUE;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(std::min<std::size_t>(v->text.size(), INT_MAX));
    case WM_GETTEXT: {
        // Without this, wParam - 1 would wrap and the terminator be written into a buffer of no
        // size.
        if (wParam == 0)
            return 0;
        // wParam counts the terminator: a buffer of 6 takes 5 characters, and 5 is returned.
        const std::size_t n = std::min<std::size_t>(v->text.size(), wParam - 1);
        auto* out = reinterpret_cast<wchar_t*>(lParam);
        std::copy_n(v->text.data(), n, out);
        out[n] = L'\0';
        return static_cast<LRESULT>(n);
    }
    case WM_SETFONT:
        setFont(hwnd, *v, reinterpret_cast<HFONT>(wParam));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(v->font);
    case WM_SIZE:
        // Breaks depend on the width alone, so a change of height keeps the rows already measured.
        if (LOWORD(lParam) != v->width)
            v->rows.clear(), v->topRow = 0;
        v->width = LOWORD(lParam);
        v->height = HIWORD(lParam);
        updateScrollBar(hwnd, *v);
        ::InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        return 1; // painted whole by WM_PAINT
    case WM_PAINT:
        paint(hwnd, *v);
        return 0;
    case WM_GETDLGCODE:
        // Asks the dialog manager to leave the arrow keys to the view.
        return DLGC_WANTARROWS;
    // The caret marks the focus at the top left and does not follow the text. A thread's queue has
    // one caret, hence its removal when the focus goes.
    case WM_SETFOCUS:
        ::CreateCaret(hwnd, nullptr, 1, v->lineHeight);
        ::SetCaretPos(kMargin, 0);
        ::ShowCaret(hwnd);
        return 0;
    case WM_KILLFOCUS:
        ::DestroyCaret();
        return 0;
    case WM_LBUTTONDOWN:
        ::SetFocus(hwnd);
        return 0;
    case WM_MOUSEWHEEL: {
        // Stands when the setting cannot be read.
        UINT lines = 3;
        ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        // Turning the wheel away gives a positive delta: 120 is one notch, thus -3 rows at the
        // usual setting. The cast keeps the product signed, since lines is unsigned.
        scrollBy(hwnd, *v, -static_cast<long long>(notches) * (lines == WHEEL_PAGESCROLL ? visibleRows(*v) : lines));
        return 0;
    }
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_UP: scrollBy(hwnd, *v, -1); return 0;
        case VK_DOWN: scrollBy(hwnd, *v, 1); return 0;
        // One row less than a view, so that a row of the old page stays in sight.
        case VK_PRIOR: scrollBy(hwnd, *v, -(visibleRows(*v) - 1)); return 0;
        case VK_NEXT: scrollBy(hwnd, *v, visibleRows(*v) - 1); return 0;
        case VK_HOME: scrollTo(hwnd, *v, {0, 0}); return 0;
        case VK_END: scrollTo(hwnd, *v, lastTop(hwnd, *v)); return 0;
        default: break;
        }
        break;
    case WM_VSCROLL: {
        switch (LOWORD(wParam)) {
        case SB_LINEUP: scrollBy(hwnd, *v, -1); break;
        case SB_LINEDOWN: scrollBy(hwnd, *v, 1); break;
        case SB_PAGEUP: scrollBy(hwnd, *v, -(visibleRows(*v) - 1)); break;
        case SB_PAGEDOWN: scrollBy(hwnd, *v, visibleRows(*v) - 1); break;
        case SB_TOP: scrollTo(hwnd, *v, {0, 0}); break;
        case SB_BOTTOM: scrollTo(hwnd, *v, lastTop(hwnd, *v)); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info {};
            info.cbSize = sizeof(info);
            // The message itself carries 16 bits of the position; SIF_TRACKPOS gives all 32, which
            // texts of more than 65535 lines need.
            info.fMask = SIF_TRACKPOS;
            ::GetScrollInfo(hwnd, SB_VERT, &info);
            const auto line = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, info.nTrackPos)),
                                                    v->lineStarts.size() - 1);
            // The bar counts lines, so dragging lands on a line's first row.
            scrollTo(hwnd, *v, {line, 0});
            break;
        }
        default: break;
        }
        return 0;
    }
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

void registerTextView()
{
    // The static runs the registration at the first call alone. A failure is not reported here; it
    // shows when a window of the class cannot be made.
    static const bool registered = [] {
        WNDCLASSEXW wc {};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = procedure;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_IBEAM);
        wc.lpszClassName = TextViewClass;
        return ::RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
}

// For "ab cd" with extents 10, 20, 30, 40, 50 and width 45, four characters fit; the search back
// finds the blank at offset 2, so the row ends after it and the break is 3. The rest measures 50 -
// 30 = 20 and fits, giving {3}.
std::vector<std::size_t> rowBreaks(std::wstring_view line, const std::vector<int>& extents, int width)
{
    std::vector<std::size_t> breaks;
    const std::size_t n = std::min(line.size(), extents.size());
    const auto isBlank = [](wchar_t c) { return c == L' ' || c == L'\u3000' || c == L'\t'; };
    const auto isHigh = [](wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    std::size_t start = 0;
    while (start < n) {
        // Extents run from the line's start, so the width before this row is taken off.
        const int base = start == 0 ? 0 : extents[start - 1];
        // The characters that fit: [start, end).
        std::size_t end = start;
        while (end < n && extents[end] - base <= width)
            ++end;
        if (end == n)
            break;
        // Guarantees progress; without it a very narrow width would loop for ever.
        if (end == start)
            end = start + 1; // a character wider than the row still takes one
        if (isHigh(line[end - 1]))
            end += end - start > 1 ? -1 : 1; // the pair stays whole, in this row or the next
        std::size_t cut = end;
        // A blank that is the row's first character is not used as a break, as it would stand in a
        // row alone.
        for (std::size_t i = end; i > start + 1; --i)
            if (isBlank(line[i - 1])) {
                cut = i;
                break;
            }
        // Nothing is left for another row, so no empty one is added.
        if (cut >= n)
            break;
        breaks.push_back(cut);
        start = cut;
    }
    return breaks;
}

std::vector<std::size_t> measureRows(HDC dc, std::wstring_view line, int width)
{
    const int n = static_cast<int>(std::min<std::size_t>(line.size(), INT_MAX));
    if (n == 0)
        return {};
    std::vector<int> extents(static_cast<std::size_t>(n), 0);
    // Measured as the rows are drawn, through Uniscribe with its fallback
    // fonts (GDI gives a character the font lacks another width); GDI where
    // Uniscribe cannot.
    SCRIPT_STRING_ANALYSIS analysis = nullptr;
    if (SUCCEEDED(::ScriptStringAnalyse(dc, line.data(), n, n * 3 / 2 + 16, -1, SSA_GLYPHS | SSA_FALLBACK | SSA_LINK | SSA_TAB,
                                        -1, nullptr, nullptr, nullptr, nullptr, nullptr, &analysis))) {
        const bool got = SUCCEEDED(::ScriptStringGetLogicalWidths(analysis, extents.data()));
        ::ScriptStringFree(&analysis);
        if (got) {
            // Uniscribe gives each character's own width, while rowBreaks wants running totals: 7,
            // 7, 14 becomes 7, 14, 28.
            for (std::size_t i = 1; i < extents.size(); ++i)
                extents[i] += extents[i - 1];
            return rowBreaks(line, extents, width);
        }
    }
    int fit = 0;
    SIZE size {};
    // GDI's extents are running totals already. Should this fail too, the line stays one unbroken
    // row.
    if (!::GetTextExtentExPointW(dc, line.data(), n, INT_MAX, &fit, extents.data(), &size))
        return {};
    return rowBreaks(line, extents, width);
}

} // namespace forms::win32
