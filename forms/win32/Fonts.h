// SPDX-License-Identifier: MIT
#pragma once
// The tables' Japanese fonts on Windows: the stored face with character set
// 128 (SHIFTJIS_CHARSET) and its fractional point size, or, where that face
// is not installed, the first installed one of a stated list, so that kanji
// keep their Japanese forms on a Windows that is not Japanese.
//
// The list, for every face: the face's own English name (ＭＳ Ｐゴシック is
// "MS PGothic"), then for a Mincho face "Yu Mincho", then "Yu Gothic UI",
// "Meiryo", "MS UI Gothic"; then the IPA face that the Linux build maps the
// face to (Wine's usual Japanese fonts); then any face with character set
// 128 that is not a vertical one ("@..."), the first by name. Where no
// face has character set 128 at all (a Windows without Japanese fonts), the
// text is drawn in a face that exists, with the default character set: the
// face that the system's message font (NONCLIENTMETRICS) is drawn in, else
// the first installed of "Segoe UI", "Tahoma", "MS Shell Dlg 2", else the
// first installed face by name.

#include "forms/FormData.h"

#include <functional>
#include <map>
#include <string>
#include <tuple>

#include <windows.h>

namespace forms::win32 {

struct ChosenFace {
    std::wstring name;
    bool japanese = true; // made with character set 128, else the default one
};

// The installed face that stands in for a table's face (nullptr: the
// default, ＭＳ Ｐゴシック).
ChosenFace resolveFace(const char* face);

// The same choice, given which faces are installed with character set 128
// (EnumFontFamiliesExW answers for a face's English and Japanese names
// alike), which is the first Japanese face by name (empty: none), and the
// face of the system's fallback when there is none.
ChosenFace chooseFace(const char* face, const std::function<bool(const std::wstring&)>& installed,
                      const std::function<std::wstring()>& anyJapanese, const std::function<std::wstring()>& systemFace);

// The system's face for text where no Japanese face is installed, as above;
// never empty where any font is installed.
std::wstring systemFace();

// Whether a face of that name is installed, in any character set.
bool faceInstalled(const std::wstring& face);

// The font height for CreateFontW: the point size at dpi, negative (the
// character height, not the cell's), rounded.
int fontHeight(double points, unsigned dpi);

// The fonts of one window at its DPI, made once each and deleted with it.
class FontCache {
public:
    FontCache() = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ~FontCache();
    // The table's font at dpi; points <= 0 is the default size (9 pt).
    HFONT get(const char* face, double points, bool bold, unsigned dpi);
    void clear();

private:
    std::map<std::tuple<std::string, long, bool, unsigned>, HFONT> fonts_;
};

} // namespace forms::win32
