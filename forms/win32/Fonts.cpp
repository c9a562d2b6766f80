// SPDX-License-Identifier: MIT
#include "forms/win32/Fonts.h"

#include "forms/Fonts.h"

#include "forms/win32/Text.h"

#include <cmath>
#include <vector>

namespace forms::win32 {
namespace {

// Turns a table's face name, size and weight into a GDI font, preferring faces with Japanese
// characters. FontCache::get looks the face up once through resolveFace, which lends chooseFace a
// screen DC's answers; chooseFace makes no GDI call of its own, so the order of preference is kept
// apart from the system. The enumeration callbacks report through the LPARAM, which carries a
// pointer to the caller's local. Fonts belong to the cache that made them, while the resolved
// names are shared by all caches.
int CALLBACK noteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0; // one is enough
}

int CALLBACK collectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces)
{
    if (font->lfFaceName[0] != L'@')
        reinterpret_cast<std::vector<std::wstring>*>(faces)->emplace_back(font->lfFaceName);
    // Non-zero continues the enumeration; zero would end it after one face.
    return 1;
}

bool installed(HDC dc, const std::wstring& face, BYTE charset = SHIFTJIS_CHARSET)
{
    LOGFONTW query {};
    query.lfCharSet = charset;
    // The query starts zeroed, so stopping one short of LF_FACESIZE leaves a terminator after a
    // name that is too long.
    wcsncpy(query.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    bool found = false;
    ::EnumFontFamiliesExW(dc, &query, noteFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// Takes the smallest name by code units, since the enumeration promises no order; empty when no
// face has the character set.
std::wstring firstFace(HDC dc, BYTE charset)
{
    LOGFONTW query {};
    query.lfCharSet = charset;
    std::vector<std::wstring> faces;
    ::EnumFontFamiliesExW(dc, &query, collectFace, reinterpret_cast<LPARAM>(&faces), 0);
    std::wstring first;
    for (const std::wstring& face : faces)
        if (first.empty() || face < first)
            first = face;
    return first;
}

} // namespace

// The parameter named installed hides the function above, so the checks here are the caller's. The
// last two callbacks are asked only after the whole list has failed.
ChosenFace chooseFace(const char* face, const std::function<bool(const std::wstring&)>& installed,
                      const std::function<std::wstring()>& anyJapanese, const std::function<std::wstring()>& systemFace)
{
    if (face == nullptr)
        face = defaultFace().face;
    // Null for a face that the tables do not know: the English and Mincho steps then drop out, and
    // the default face's sameMetrics name is tried.
    const JapaneseFace* known = knownFace(face);

    std::vector<std::wstring> order {widen(face)};
    if (known != nullptr) {
        order.emplace_back(widen(known->english));
        if (known->mincho)
            order.emplace_back(L"Yu Mincho");
    }
    for (const wchar_t* f : {L"Yu Gothic UI", L"Meiryo", L"MS UI Gothic"})
        order.emplace_back(f);
    order.emplace_back(widen(known != nullptr ? known->sameMetrics : defaultFace().sameMetrics));
    for (const std::wstring& f : order)
        if (installed(f))
            return {f, true};
    if (std::wstring any = anyJapanese(); !any.empty())
        return {std::move(any), true};
    return {systemFace(), false};
}

bool faceInstalled(const std::wstring& face)
{
    HDC dc = ::GetDC(nullptr);
    const bool found = installed(dc, face, DEFAULT_CHARSET);
    ::ReleaseDC(nullptr, dc);
    return found;
}

std::wstring systemFace()
{
    HDC dc = ::GetDC(nullptr);
    std::wstring chosen;
    // The face that the message font is really drawn in: the name that
    // NONCLIENTMETRICS gives may be a substitute ("MS Shell Dlg").
    NONCLIENTMETRICSW metrics {};
    metrics.cbSize = sizeof(metrics);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        // The name is checked below in any character set, so the font is made without insisting on
        // the message font's own.
        metrics.lfMessageFont.lfCharSet = DEFAULT_CHARSET;
        if (HFONT font = ::CreateFontIndirectW(&metrics.lfMessageFont)) {
            HGDIOBJ old = ::SelectObject(dc, font);
            wchar_t name[LF_FACESIZE] {};
            if (::GetTextFaceW(dc, LF_FACESIZE, name) > 0 && installed(dc, name, DEFAULT_CHARSET))
                chosen = name;
            ::SelectObject(dc, old);
            ::DeleteObject(font);
        }
    }
    for (const wchar_t* f : {L"Segoe UI", L"Tahoma", L"MS Shell Dlg 2"})
        if (chosen.empty() && installed(dc, f, DEFAULT_CHARSET))
            chosen = f;
    if (chosen.empty())
        chosen = firstFace(dc, DEFAULT_CHARSET);
    ::ReleaseDC(nullptr, dc);
    return chosen;
}

ChosenFace resolveFace(const char* face)
{
    // The callbacks borrow this DC, which is why it is released after chooseFace has returned.
    HDC dc = ::GetDC(nullptr);
    ChosenFace chosen = chooseFace(
        face, [dc](const std::wstring& f) { return installed(dc, f); },
        [dc] { return firstFace(dc, SHIFTJIS_CHARSET); }, [] { return systemFace(); });
    ::ReleaseDC(nullptr, dc);
    return chosen;
}

int fontHeight(double points, unsigned dpi)
{
    // A point is 1/72 inch: 10 points at 96 dpi is 13.33, so the result is -13; at 144 dpi it is
    // -20.
    return -static_cast<int>(std::lround(points * dpi / 72.0));
}

FontCache::~FontCache()
{
    clear();
}

// Handles that get gave out are dead after this, so no control may go on using them.
void FontCache::clear()
{
    for (auto& [key, font] : fonts_)
        ::DeleteObject(font);
    fonts_.clear();
}

HFONT FontCache::get(const char* face, double points, bool bold, unsigned dpi)
{
    // Done before the key is built, so that a size of 0 and an explicit 9 share one font.
    points = pointsOf(points);
    const std::string name = face != nullptr ? face : defaultFace().face;
    // Hundredths of a point as an integer, 9.75 becoming 975, keep floating-point comparison out
    // of the map's key.
    const auto key = std::tuple(name, std::lround(points * 100), bold, dpi);
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second;
    static std::map<std::string, ChosenFace> resolved; // the installed fonts do not change while the program runs
    auto at = resolved.find(name);
    if (at == resolved.end())
        at = resolved.emplace(name, resolveFace(name.c_str())).first;
    HFONT font = ::CreateFontW(fontHeight(points, dpi), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                               at->second.japanese ? SHIFTJIS_CHARSET : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                               at->second.name.c_str());
    fonts_.emplace(key, font);
    return font;
}

} // namespace forms::win32
