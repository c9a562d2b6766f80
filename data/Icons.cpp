// SPDX-License-Identifier: MIT
#include "Icons.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cstdint>
#include <iterator>
#include <span>

namespace {

// One size of an icon: size x size premultiplied ARGB32 pixels.
struct IconImage {
    int size;
    const std::uint32_t* pixels;
};

// vorbixImages and rulesImages, written by data/tools/render_icons.cpp.
#include "data/icons/window_icons.inc"

QIcon makeIcon(std::span<const IconImage> images)
{
    Q_ASSERT_X(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), "window icons",
               "a QPixmap needs a QGuiApplication");
    QIcon icon;
    for (const IconImage& image : images) {
        // The image only wraps the compiled-in pixels; the pixmap copies them.
        icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(image.pixels), image.size,
                                                 image.size, QImage::Format_ARGB32_Premultiplied)));
    }
    return icon;
}

}  // namespace

// Every window build asks for its icon again: the first call builds it, later
// ones share it.
QIcon vorbixIcon()
{
    static const QIcon icon = makeIcon(vorbixImages);
    return icon;
}

QIcon rulesIcon()
{
    static const QIcon icon = makeIcon(rulesImages);
    return icon;
}
