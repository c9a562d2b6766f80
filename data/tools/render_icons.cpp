// SPDX-License-Identifier: MIT
// Renders the window icons' SVG files at 16 to 256 px and writes them as PNG
// files' bytes in a C++ include file for data/Icons.cpp, so that the program
// builds its window icons from compiled-in PNG images and never loads SVG
// code; or renders one SVG file as the PNG files of the desktop
// icon theme. Run it after changing an SVG file (the build target
// vorbix_update_icons does) and commit the files it writes.
//
// Usage: vorbix_render_icons <output.inc> <name>=<file.svg>...
//        vorbix_render_icons --png <folder> <file.svg>
// Each <name> gives the table <name>Images in the output. With --png, the
// folder gets <size>.png for each size of the hicolor theme.
#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSaveFile>
#include <QString>

#include <cstdio>

namespace {

// The window icon's sizes: a title bar's, a task bar's, and HiDPI task bars
// and window switchers up to 256 px.
constexpr int sizes[] = {16, 24, 32, 48, 64, 128, 256};
// The usual sizes of the hicolor icon theme, and 20 and 40 px, which Windows
// takes for a small and a large icon at 125 % (the Windows program's icon,
// data/windows/vorbix.ico, is made of all of them).
constexpr int pngSizes[] = {16, 20, 22, 24, 32, 40, 48, 64, 128, 256};
constexpr int valuesPerLine = 16;

bool isIdentifier(const QString& name)
{
    if (name.isEmpty() || name.front().isDigit())
        return false;
    for (QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            return false;
    }
    return true;
}

// The SVG file svg drawn at size x size px, premultiplied; a null image, with
// the reason on stderr, when it cannot be drawn.
QImage render(const QString& svg, int size)
{
    const QIcon icon(svg);
    if (icon.isNull()) {
        std::fprintf(stderr, "%s: cannot read it as an icon (is the Qt SVG icon engine installed?)\n",
                     qPrintable(svg));
        return {};
    }
    const QImage image =
        icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.size() != QSize(size, size)) {
        std::fprintf(stderr, "%s: rendered at %d px, got %d x %d\n", qPrintable(svg), size, image.width(),
                     image.height());
        return {};
    }
    return image;
}

// The image as a PNG file's bytes: straight alpha, as PNG stores it, at the
// best compression; empty on a failure.
QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG", 0))
        return {};
    return bytes;
}

// One icon's tables: a PNG file's bytes per size, then the list of sizes.
bool appendIcon(QByteArray& out, const QString& name, const QString& svg)
{
    const QByteArray id = name.toLatin1();
    const QByteArray source = QFileInfo(svg).fileName().toUtf8();
    QByteArray list;
    for (int size : sizes) {
        const QImage image = render(svg, size);
        if (image.isNull())
            return false;
        const QByteArray png = pngOf(image);
        if (png.isEmpty()) {
            std::fprintf(stderr, "%s: cannot encode it as PNG at %d px\n", qPrintable(svg), size);
            return false;
        }
        const QByteArray array = id + QByteArray::number(size);
        out += "// " + source + ", " + QByteArray::number(size) + " x " + QByteArray::number(size) + " px, "
               + QByteArray::number(png.size()) + " bytes\n";
        out += "constexpr unsigned char " + array + "[] = {\n";
        int column = 0;
        for (char byte : png) {
            out += column == 0 ? "    " : " ";
            out += "0x" + QByteArray::number(static_cast<unsigned char>(byte), 16).rightJustified(2, '0') + ',';
            if (++column == valuesPerLine) {
                out += '\n';
                column = 0;
            }
        }
        if (column != 0)
            out += '\n';
        out += "};\n\n";
        list += "    {" + QByteArray::number(size) + ", " + array + "},\n";
    }
    out += "constexpr IconImage " + id + "Images[] = {\n" + list + "};\n\n";
    return true;
}

// The PNG files of the icon theme and the Windows icon: folder/<size>.png
// for every size above.
int writePngs(const QString& folder, const QString& svg)
{
    for (int size : pngSizes) {
        const QImage image = render(svg, size);
        if (image.isNull())
            return 1;
        const QString path = folder + u'/' + QString::number(size) + QStringLiteral(".png");
        QSaveFile file(path);
        // Straight alpha, as PNG stores it; the best compression.
        if (!file.open(QIODevice::WriteOnly)
            || !image.convertToFormat(QImage::Format_ARGB32).save(&file, "PNG", 0) || !file.commit()) {
            std::fprintf(stderr, "%s: cannot write it: %s\n", qPrintable(path), qPrintable(file.errorString()));
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Rendering needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--png"))
        return writePngs(args[2], args[3]);
    if (args.size() < 3 || args[1].startsWith(u'-')) {
        std::fputs("usage: vorbix_render_icons <output.inc> <name>=<file.svg>...\n"
                   "       vorbix_render_icons --png <folder> <file.svg>\n",
                   stderr);
        return 2;
    }

    QByteArray out =
        "// SPDX-License-Identifier: MIT\n"
        "// The window icons as PNG files' bytes, one per size. Written by\n"
        "// data/tools/render_icons.cpp from the SVG files in data/icons; do not\n"
        "// edit, regenerate with the build target vorbix_update_icons. Included by\n"
        "// data/Icons.cpp, which defines IconImage.\n\n";
    for (qsizetype i = 2; i < args.size(); ++i) {
        const qsizetype eq = args[i].indexOf(u'=');
        const QString name = eq < 0 ? QString() : args[i].left(eq);
        if (!isIdentifier(name)) {
            std::fprintf(stderr, "%s: expected <name>=<file.svg>, <name> a C++ identifier\n", qPrintable(args[i]));
            return 2;
        }
        if (!appendIcon(out, name, args[i].mid(eq + 1)))
            return 1;
    }
    out.chop(1);  // one newline at the end

    QSaveFile file(args[1]);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        std::fprintf(stderr, "%s: cannot write it: %s\n", qPrintable(args[1]), qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
