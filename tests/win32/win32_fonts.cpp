// SPDX-License-Identifier: MIT
// The Win32 backend's choice of fonts: the tables' faces and their stated
// fallbacks, and the faces Wine finds among this machine's fonts. Returns
// non-zero when any check fails.
#include "forms/win32/Fonts.h"
#include "tests/support/Check.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using support::expect;

struct Case {
    const char* face;
    std::vector<std::wstring> installed;
    std::wstring chosen;
};

void choosesInTheStatedOrder()
{
    const Case cases[] = {
        // The table's own face first, under either of its names.
        {"ＭＳ Ｐゴシック", {L"ＭＳ Ｐゴシック", L"Meiryo"}, L"ＭＳ Ｐゴシック"},
        {"ＭＳ Ｐゴシック", {L"MS PGothic", L"Meiryo"}, L"MS PGothic"},
        // Then Yu Gothic UI, Meiryo, MS UI Gothic.
        {"ＭＳ ゴシック", {L"MS UI Gothic", L"Meiryo", L"Yu Gothic UI"}, L"Yu Gothic UI"},
        {"ＭＳ Ｐゴシック", {L"MS UI Gothic", L"Meiryo"}, L"Meiryo"},
        {"ＭＳ 明朝", {L"MS UI Gothic"}, L"MS UI Gothic"},
        // A Mincho face takes Yu Mincho before the Gothic ones.
        {"ＭＳ Ｐ明朝", {L"Yu Gothic UI", L"Yu Mincho"}, L"Yu Mincho"},
        // Then the IPA face of the Linux build.
        {"ＭＳ 明朝", {L"IPAPMincho", L"IPAMincho"}, L"IPAMincho"},
        {nullptr, {L"IPAGothic", L"IPAPGothic"}, L"IPAPGothic"},
        {"どこにもない書体", {L"IPAPGothic"}, L"IPAPGothic"},
        // Else the first Japanese face by name.
        {"ＭＳ Ｐゴシック", {}, L"AnyJapanese"},
    };
    for (const Case& c : cases) {
        const std::wstring chosen = forms::win32::chooseFace(
            c.face,
            [&c](const std::wstring& f) { return std::find(c.installed.begin(), c.installed.end(), f) != c.installed.end(); },
            [] { return std::wstring(L"AnyJapanese"); });
        if (chosen != c.chosen)
            std::fprintf(stderr, "case %s: chose another face\n", c.face != nullptr ? c.face : "(default)");
        expect(chosen == c.chosen);
    }
}

// With the Japanese fonts that scripts/install-deps.sh installs (IPA and
// Noto CJK, no Microsoft font), Wine finds the IPA faces.
void findsThisMachinesFaces()
{
    const struct {
        const char* face;
        const wchar_t* chosen;
    } cases[] = {
        {"ＭＳ Ｐゴシック", L"IPAPGothic"},
        {"ＭＳ ゴシック", L"IPAGothic"},
        {"ＭＳ Ｐ明朝", L"IPAPMincho"},
        {"ＭＳ 明朝", L"IPAMincho"},
        {nullptr, L"IPAPGothic"},
    };
    for (const auto& c : cases)
        expect(forms::win32::resolveFace(c.face) == c.chosen);
}

void heightsKeepTheFractions()
{
    expect(forms::win32::fontHeight(12, 96) == -16);
    expect(forms::win32::fontHeight(15.75, 96) == -21);
    expect(forms::win32::fontHeight(20.25, 96) == -27);
    expect(forms::win32::fontHeight(26.25, 144) == -53); // 52.5, rounded away from zero
    expect(forms::win32::fontHeight(9, 144) == -18);
}

} // namespace

int main()
{
    choosesInTheStatedOrder();
    findsThisMachinesFaces();
    heightsKeepTheFractions();
    return support::exitStatus("win32_fonts");
}
