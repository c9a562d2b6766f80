// SPDX-License-Identifier: MIT
// Renders the program's window icon at 16, 32 and 48 px, to PNG files and to
// raw premultiplied ARGB32 pixels, for the start-up variants that use them
// instead of the SVG.
// Usage: bench_render_icon <out-dir>
#include "data/Icons.h"
#include "forms/qt/Icons.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdio>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: bench_render_icon <out-dir>\n", stderr);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    const QIcon icon = forms::qt::qtIcon(vorbixIcon);
    for (int size : {16, 32, 48}) {
        const QImage image =
            icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QString png = QStringLiteral("%1/vorbix-%2.png").arg(dir).arg(size);
        QFile raw(QStringLiteral("%1/vorbix-%2.argb").arg(dir).arg(size));
        if (!image.save(png, "PNG") || !raw.open(QIODevice::WriteOnly)
            || raw.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes())
                   != image.sizeInBytes()) {
            std::fprintf(stderr, "cannot write the %d px icon to %s\n", size, qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
