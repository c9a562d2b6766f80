// SPDX-License-Identifier: MIT
#pragma once
// A read-only view of a long text, for a multi-line text box whose text is
// too long for the EDIT control (Window.h): it lays out only the rows that it
// shows, so that a text of millions of characters opens at once, however few
// of them its font has. Lines are broken into rows at the view's width as
// rowBreaks says, each row drawn through Uniscribe with font fallback; the
// vertical scroll bar goes by lines, the arrows and the wheel by rows, Page
// Up and Page Down by a view's height, Home and End to either end. WM_SETTEXT
// and WM_GETTEXT work as on any window, with the whole text.

#include <cstddef>
#include <string_view>
#include <vector>

#include <windows.h>

namespace forms::win32 {

inline constexpr wchar_t TextViewClass[] = L"VorbixText";

// Registers the class (once).
void registerTextView();

// Where a line is broken into rows at width: the offsets at which each row
// after the first begins. extents[i] is the width of the line's first i + 1
// characters (GetTextExtentExPointW). A row ends after its last blank
// (space, ideographic space, tab) when it has one, else at the last
// character that fits; every row holds a character at least, and a
// surrogate pair is never split.
std::vector<std::size_t> rowBreaks(std::wstring_view line, const std::vector<int>& extents, int width);

// The rows of line at width in the font selected into dc, as rowBreaks.
std::vector<std::size_t> measureRows(HDC dc, std::wstring_view line, int width);

} // namespace forms::win32
