// SPDX-License-Identifier: MIT
#include "forms/qt/Fonts.h"

#include <QApplication>
#include <QString>

#include <cstring>

namespace forms {

namespace {

// Looks up a stored face name in a small constant table and builds a QFont from the row found.
// familiesFor and japaneseFont both go through mappingFor, so a font's families, style hint and
// pitch come from the same row. font, controlFont and defaultFont all end in japaneseFont, and
// installDefaultFont hands that default to QApplication.
struct FaceMapping {
    const char* face;
    const char* families[2];
    QFont::StyleHint hint;
    bool fixedPitch;
};

// The first row is also the fallback of mappingFor, so reordering the table changes the default
// font.
constexpr FaceMapping kFaces[] = {
    {"ＭＳ Ｐゴシック", {"IPAPGothic", "Noto Sans CJK JP"}, QFont::SansSerif, false},
    {"ＭＳ ゴシック", {"IPAGothic", "Noto Sans Mono CJK JP"}, QFont::Monospace, true},
    {"ＭＳ Ｐ明朝", {"IPAPMincho", "Noto Serif CJK JP"}, QFont::Serif, false},
    {"ＭＳ 明朝", {"IPAMincho", "Noto Serif CJK JP"}, QFont::Serif, true},
};

constexpr double kDefaultPoints = 9.0;

const FaceMapping& mappingFor(const char* face)
{
    if (face)
        for (const FaceMapping& m : kFaces)
            if (std::strcmp(m.face, face) == 0)
                return m;
    return kFaces[0];  // unknown faces and the default: proportional Gothic
}

}  // namespace

QStringList familiesFor(const char* face)
{
    const FaceMapping& m = mappingFor(face);
    return {QString::fromLatin1(m.families[0]), QString::fromLatin1(m.families[1])};
}

QFont japaneseFont(const char* face, double points, bool bold)
{
    const FaceMapping& m = mappingFor(face);
    QFont f;
    f.setFamilies(familiesFor(face));
    f.setStyleHint(m.hint);
    f.setFixedPitch(m.fixedPitch);
    // Qt takes no point size of zero or less, so such a size becomes 9 points, while 10.5 stays
    // 10.5.
    f.setPointSizeF(points > 0 ? points : kDefaultPoints);
    f.setBold(bold);
    return f;
}

QFont font(const Font& stored)
{
    return japaneseFont(stored.face, stored.points, stored.bold);
}

QFont controlFont(const Font& stored)
{
    if (stored.face)
        return font(stored);
    QFont f = defaultFont();
    if (stored.points > 0)
        f.setPointSizeF(stored.points);
    f.setBold(stored.bold);
    return f;
}

QFont defaultFont()
{
    return japaneseFont(nullptr, kDefaultPoints);
}

void installDefaultFont()
{
    QApplication::setFont(defaultFont());
}

}  // namespace forms
