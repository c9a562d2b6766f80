// SPDX-License-Identifier: MIT
#include "forms/qt/Fonts.h"

#include "forms/Fonts.h"

#include <QApplication>
#include <QString>


namespace forms::qt {

namespace {

// The face table's entry of a face: unknown faces and the default are the
// proportional Gothic.
const JapaneseFace& mappingFor(const char* face)
{
    // A null face is passed on too, and knownFace() answering null leads to the default entry, so
    // callers always get an entry to read.
    const JapaneseFace* known = knownFace(face);
    return known ? *known : defaultFace();
}

}  // namespace

QStringList familiesFor(const char* face)
{
    const JapaneseFace& m = mappingFor(face);
    return {QString::fromLatin1(m.sameMetrics), QString::fromLatin1(m.noto)};
}

QFont japaneseFont(const char* face, double points, bool bold)
{
    const JapaneseFace& m = mappingFor(face);
    QFont f;
    // Qt tries the families in this order. The style hint only guides its choice when neither is
    // installed.
    f.setFamilies(familiesFor(face));
    // The Mincho test comes first, so a fixed-width Mincho still asks for a serif; its pitch is
    // set separately below.
    f.setStyleHint(m.mincho ? QFont::Serif : m.proportional ? QFont::SansSerif : QFont::Monospace);
    f.setFixedPitch(!m.proportional);
    f.setPointSizeF(pointsOf(points));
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
    // Qt refuses a point size of zero or less, so such a stored size leaves the default font's
    // own; a stored 12 replaces it.
    if (stored.points > 0)
        f.setPointSizeF(stored.points);
    f.setBold(stored.bold);
    return f;
}

QFont defaultFont()
{
    return japaneseFont(nullptr, DefaultPoints);
}

void installDefaultFont()
{
    QApplication::setFont(defaultFont());
}

}  // namespace forms::qt
