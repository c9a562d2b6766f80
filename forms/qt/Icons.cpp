// SPDX-License-Identifier: MIT
#include "forms/qt/Icons.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <map>

namespace forms::qt {

QIcon qtIcon(const Icon& icon)
{
    // Every window build asks for its icon again: the first call builds it,
    // later ones share it.
    static std::map<const Icon*, QIcon> built;
    auto it = built.find(&icon);
    if (it != built.end())
        return it->second;
    Q_ASSERT_X(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), "window icons",
               "a QPixmap needs a QGuiApplication");
    QIcon made;
    for (const IconImage& image : icon.images) {
        // The image only wraps the compiled-in pixels; the pixmap copies them.
        made.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(image.pixels), image.size,
                                                 image.size, QImage::Format_ARGB32_Premultiplied)));
    }
    return built.emplace(&icon, made).first->second;
}

}  // namespace forms::qt
