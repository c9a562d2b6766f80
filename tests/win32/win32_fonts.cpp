// SPDX-License-Identifier: MIT
// The Win32 backend's choice of fonts: the tables' faces and their stated
// fallbacks, and the faces Wine finds among this machine's fonts. Returns
// non-zero when any check fails.
#include "forms/win32/Fonts.h"
#include "forms/win32/Text.h"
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
    bool japanese = true;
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
        // No Japanese face at all: the system's face, in the default
        // character set.
        {"ＭＳ Ｐ明朝", {L"none"}, L"SystemFace", false},
        {nullptr, {L"none"}, L"SystemFace", false},
    };
    for (const Case& c : cases) {
        const bool none = c.installed == std::vector<std::wstring>{L"none"};
        const forms::win32::ChosenFace chosen = forms::win32::chooseFace(
            c.face,
            [&c](const std::wstring& f) { return std::find(c.installed.begin(), c.installed.end(), f) != c.installed.end(); },
            [none] { return std::wstring(none ? L"" : L"AnyJapanese"); }, [] { return std::wstring(L"SystemFace"); });
        if (chosen.name != c.chosen || chosen.japanese != c.japanese)
            std::fprintf(stderr, "case %s: chose another face\n", c.face != nullptr ? c.face : "(default)");
        expect(chosen.name == c.chosen);
        expect(chosen.japanese == c.japanese);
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
    for (const auto& c : cases) {
        const forms::win32::ChosenFace chosen = forms::win32::resolveFace(c.face);
        expect(chosen.name == c.chosen);
        expect(chosen.japanese);
    }
}

// Run where Wine sees no Japanese font (the test win32_fonts_no_japanese):
// every face of the tables ends in one that exists, in the default
// character set, the same for all.
void endsInAFaceThatExists()
{
    const std::wstring system = forms::win32::systemFace();
    expect(!system.empty());
    expect(forms::win32::faceInstalled(system));
    for (const char* face : {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ Ｐ明朝", "ＭＳ 明朝", static_cast<const char*>(nullptr)}) {
        const forms::win32::ChosenFace chosen = forms::win32::resolveFace(face);
        if (chosen.name != system)
            std::fprintf(stderr, "%s: resolved to another face than the system's\n", face != nullptr ? face : "(default)");
        expect(chosen.name == system);
        expect(!chosen.japanese);
    }
    std::fprintf(stderr, "win32_fonts: without Japanese fonts every face is %s\n", forms::win32::narrow(system).c_str());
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

int main(int argc, char** argv)
{
    choosesInTheStatedOrder();
    if (argc > 1 && std::string(argv[1]) == "--no-japanese")
        endsInAFaceThatExists();
    else
        findsThisMachinesFaces();
    heightsKeepTheFractions();
    return support::exitStatus("win32_fonts");
}
