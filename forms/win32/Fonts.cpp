// SPDX-License-Identifier: MIT
#include "forms/win32/Fonts.h"

#include "forms/win32/Text.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace forms::win32 {
namespace {

// Turns a stored face name, point size and weight into a GDI font handle for a given DPI.
// FontCache::get looks in its own map first, then in a program-wide map of face names already
// resolved, and only when both miss goes through resolveFace to the list of installed fonts.
// chooseFace makes no Windows call itself: both questions reach it as functions, so its order of
// choice can be run against a made-up set of faces. The handles belong to the cache and are good
// until clear() or its destructor.
constexpr double kDefaultPoints = 9.0;
constexpr const char* kDefaultFace = "ＭＳ Ｐゴシック";

struct FaceFallback {
    const char* face;
    const wchar_t* english;
    bool mincho;
    const wchar_t* ipa;
};

constexpr FaceFallback kFaces[] = {
    {"ＭＳ Ｐゴシック", L"MS PGothic", false, L"IPAPGothic"},
    {"ＭＳ ゴシック", L"MS Gothic", false, L"IPAGothic"},
    {"ＭＳ Ｐ明朝", L"MS PMincho", true, L"IPAPMincho"},
    {"ＭＳ 明朝", L"MS Mincho", true, L"IPAMincho"},
};

int CALLBACK noteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0; // one is enough
}

int CALLBACK collectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces)
{
    if (font->lfFaceName[0] != L'@')
        reinterpret_cast<std::vector<std::wstring>*>(faces)->emplace_back(font->lfFaceName);
    return 1;
}

bool installed(HDC dc, const std::wstring& face)
{
    LOGFONTW query {};
    query.lfCharSet = SHIFTJIS_CHARSET;
    // The query is zeroed and at most 31 characters are copied, so the name stays terminated.
    wcsncpy(query.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    bool found = false;
    ::EnumFontFamiliesExW(dc, &query, noteFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

std::wstring firstJapaneseFace(HDC dc)
{
    LOGFONTW query {};
    query.lfCharSet = SHIFTJIS_CHARSET;
    std::vector<std::wstring> faces;
    ::EnumFontFamiliesExW(dc, &query, collectFace, reinterpret_cast<LPARAM>(&faces), 0);
    // The enumeration order is not relied on: the smallest name wins, and with no face at all the
    // result is empty.
    std::wstring first;
    for (const std::wstring& face : faces)
        if (first.empty() || face < first)
            first = face;
    return first;
}

} // namespace

std::wstring chooseFace(const char* face, const std::function<bool(const std::wstring&)>& installed,
                        const std::function<std::wstring()>& anyJapanese)
{
    if (face == nullptr)
        face = kDefaultFace;
    const FaceFallback* known = nullptr;
    for (const FaceFallback& f : kFaces)
        if (std::strcmp(f.face, face) == 0)
            known = &f;

    // ＭＳ 明朝 gives the order itself, MS Mincho, Yu Mincho, the three common faces, IPAMincho. A
    // face that kFaces lacks gives itself, the three, IPAPGothic.
    std::vector<std::wstring> order {widen(face)};
    if (known != nullptr) {
        order.emplace_back(known->english);
        if (known->mincho)
            order.emplace_back(L"Yu Mincho");
    }
    for (const wchar_t* f : {L"Yu Gothic UI", L"Meiryo", L"MS UI Gothic"})
        order.emplace_back(f);
    order.emplace_back(known != nullptr ? known->ipa : L"IPAPGothic");
    for (const std::wstring& f : order)
        if (installed(f))
            return f;
    return anyJapanese();
}

std::wstring resolveFace(const char* face)
{
    HDC dc = ::GetDC(nullptr);
    std::wstring chosen = chooseFace(
        face, [dc](const std::wstring& f) { return installed(dc, f); }, [dc] { return firstJapaneseFace(dc); });
    ::ReleaseDC(nullptr, dc);
    return chosen;
}

int fontHeight(double points, unsigned dpi)
{
    // 9 points at 96 dpi are 9 * 96 / 72 = 12, so -12; at 144 dpi the result is -18.
    return -static_cast<int>(std::lround(points * dpi / 72.0));
}

FontCache::~FontCache()
{
    clear();
}

void FontCache::clear()
{
    for (auto& [key, font] : fonts_)
        ::DeleteObject(font);
    // The handles are dead now, so the map must forget them; no control may still be using one.
    fonts_.clear();
}

HFONT FontCache::get(const char* face, double points, bool bold, unsigned dpi)
{
    if (points <= 0)
        points = kDefaultPoints;
    const std::string name = face != nullptr ? face : kDefaultFace;
    // Sizes are keyed in hundredths of a point: 9.0 and 9.001 share a font (900), 9.75 has its own
    // (975).
    const auto key = std::tuple(name, std::lround(points * 100), bold, dpi);
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second;
    static std::map<std::string, std::wstring> resolved; // the installed fonts do not change while the program runs
    auto at = resolved.find(name);
    if (at == resolved.end())
        at = resolved.emplace(name, resolveFace(name.c_str())).first;
    HFONT font = ::CreateFontW(fontHeight(points, dpi), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                               SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, at->second.c_str());
    fonts_.emplace(key, font);
    return font;
}

} // namespace forms::win32
