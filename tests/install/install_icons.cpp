// SPDX-License-Identifier: MIT
// The window icons are built into the program from compiled-in PNG images, draw a
// real picture at the sizes a title bar and a task bar use, and show what
// their SVG files show.
#include "data/Icons.h"
#include "forms/qt/Icons.h"

#include <QFile>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace {

QImage render(const QIcon& icon, int size)
{
    return icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The mapped files of this process whose path names SVG: the Qt SVG library,
// the SVG icon engine and the SVG image-format plugin.
QStringList mappedSvgCode()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("(cannot read /proc/self/maps)")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(slash));
        if (path.contains(QLatin1String("svg"), Qt::CaseInsensitive) && !found.contains(path))
            found.append(path);
    }
    return found;
}

// The sizes of the window icons: title bars up to HiDPI task bars.
const QList<int> windowSizes{16, 24, 32, 48, 64, 128, 256};

// Both window icons at each size they are drawn in, and the program's icon
// as the PNG files of the desktop icon theme, with their SVG files.
void iconRows()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QIcon>("icon");
    QTest::addColumn<int>("size");
    for (int size : windowSizes) {
        const QByteArray n = QByteArray::number(size);
        QTest::newRow("game " + n) << QStringLiteral(VORBIX_ICONS_DIR "/vorbix.svg") << forms::qt::qtIcon(vorbixIcon) << size;
        QTest::newRow("rules " + n) << QStringLiteral(VORBIX_ICONS_DIR "/vorbix-rules.svg") << forms::qt::qtIcon(rulesIcon) << size;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString png = QStringLiteral(VORBIX_ICONS_DIR "/png/%1.png").arg(size);
        QTest::newRow("theme png " + QByteArray::number(size))
            << QStringLiteral(VORBIX_ICONS_DIR "/vorbix.svg") << QIcon(png) << size;
    }
}

}  // namespace

class IconsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs first, before any test renders an SVG file.
    void needNoSvgCode()
    {
        QVERIFY2(mappedSvgCode().isEmpty(),
                 qPrintable("SVG code is mapped before any icon is made: " + mappedSvgCode().join(u' ')));
        QList<QSize> sizes;
        for (int size : windowSizes)
            sizes.append(QSize(size, size));
        for (const QIcon& icon : {forms::qt::qtIcon(vorbixIcon), forms::qt::qtIcon(rulesIcon)}) {
            // Pixmaps of their own at each size: nothing to render when the
            // window system asks for one.
            QList<QSize> available = icon.availableSizes();
            std::sort(available.begin(), available.end(),
                      [](QSize a, QSize b) { return a.width() < b.width(); });
            QCOMPARE(available, sizes);
            for (QSize size : sizes) {
                QCOMPARE(icon.pixmap(size, 1.0).size(), size);
            }
        }
        QVERIFY2(mappedSvgCode().isEmpty(),
                 qPrintable("making the window icons mapped " + mappedSvgCode().join(u' ')));
    }

    // Every window build asks for its icon: it is made once and shared.
    void madeOnce()
    {
        QCOMPARE(forms::qt::qtIcon(vorbixIcon).cacheKey(), forms::qt::qtIcon(vorbixIcon).cacheKey());
        QCOMPARE(forms::qt::qtIcon(rulesIcon).cacheKey(), forms::qt::qtIcon(rulesIcon).cacheKey());
        QVERIFY(forms::qt::qtIcon(vorbixIcon).cacheKey() != forms::qt::qtIcon(rulesIcon).cacheKey());
    }

    // The images a window draws stay decoded; the large ones, which a
    // window hands to the window system once, are decoded anew each time
    // and kept by nobody.
    void keepsOnlySmallImages()
    {
        const QIcon icon = forms::qt::qtIcon(vorbixIcon);
        QCOMPARE(icon.pixmap(QSize(16, 16), 1.0).cacheKey(), icon.pixmap(QSize(16, 16), 1.0).cacheKey());
        QCOMPARE(icon.pixmap(QSize(64, 64), 1.0).cacheKey(), icon.pixmap(QSize(64, 64), 1.0).cacheKey());
        QVERIFY(icon.pixmap(QSize(128, 128), 1.0).cacheKey() != icon.pixmap(QSize(128, 128), 1.0).cacheKey());
        QVERIFY(icon.pixmap(QSize(256, 256), 1.0).cacheKey() != icon.pixmap(QSize(256, 256), 1.0).cacheKey());
        QCOMPARE(icon.pixmap(QSize(256, 256), 1.0).size(), QSize(256, 256));
    }

    void drawsAPicture_data() { iconRows(); }

    void drawsAPicture()
    {
        QFETCH(QString, path);
        QFETCH(QIcon, icon);
        QFETCH(int, size);

        QVERIFY2(QFile::exists(path), qPrintable(path + " is not among the resources"));
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.pixmap(QSize(size, size), 1.0).size(), QSize(size, size));

        const QImage image = render(icon, size);
        QCOMPARE(image.size(), QSize(size, size));
        int covered = 0;
        QSet<QRgb> colours;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb p = image.pixel(x, y);
                if (qAlpha(p) == 255) {
                    ++covered;
                    colours.insert(p);
                }
            }
        }
        // A picture fills a good part of its square but not all of it, in
        // more than a flat colour or two.
        const int area = size * size;
        QVERIFY2(covered >= area / 3, qPrintable(QStringLiteral("only %1 of %2 pixels opaque").arg(covered).arg(area)));
        QVERIFY2(covered < area, "no transparent pixel: the picture is a filled square");
        QVERIFY2(colours.size() >= 3, qPrintable(QStringLiteral("only %1 opaque colours").arg(colours.size())));
    }

    // The compiled-in images are what the SVG file draws at each size, so
    // that the two cannot drift apart. A channel may be off by a little:
    // the raster engine's rounding may differ between processors.
    void pixelsMatchTheSvg_data() { iconRows(); }

    void pixelsMatchTheSvg()
    {
        QFETCH(QString, path);
        QFETCH(QIcon, icon);
        QFETCH(int, size);

        const QIcon svg(path);
        QVERIFY2(!svg.isNull(), "cannot read the SVG file: is the Qt SVG icon engine (libqt6svg6) installed?");
        const QImage expected = render(svg, size);
        const QImage actual = render(icon, size);
        QCOMPARE(expected.size(), QSize(size, size));
        QCOMPARE(actual.size(), QSize(size, size));

        constexpr int tolerance = 2;
        int differing = 0;
        int worst = 0;
        QPoint where;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb e = expected.pixel(x, y);
                const QRgb a = actual.pixel(x, y);
                const int d = std::max({std::abs(qAlpha(e) - qAlpha(a)), std::abs(qRed(e) - qRed(a)),
                                        std::abs(qGreen(e) - qGreen(a)), std::abs(qBlue(e) - qBlue(a))});
                if (d > tolerance)
                    ++differing;
                if (d > worst) {
                    worst = d;
                    where = QPoint(x, y);
                }
            }
        }
        QVERIFY2(differing == 0,
                 qPrintable(QStringLiteral("%1 pixels differ from %2, by up to %3 (at %4, %5): "
                                           "build the target vorbix_update_icons and commit "
                                           "data/icons/window_icons.inc and data/icons/png")
                                .arg(differing)
                                .arg(path)
                                .arg(worst)
                                .arg(where.x())
                                .arg(where.y())));
    }

    // The rules window's icon must tell itself apart from the game windows'.
    void rulesIconDiffersFromGameIcon()
    {
        const QImage game = render(forms::qt::qtIcon(vorbixIcon), 32);
        const QImage rules = render(forms::qt::qtIcon(rulesIcon), 32);
        int differing = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (game.pixel(x, y) != rules.pixel(x, y)) {
                    ++differing;
                }
            }
        }
        QVERIFY2(differing >= 32 * 32 / 4, qPrintable(QStringLiteral("only %1 pixels differ").arg(differing)));
    }
};

QTEST_MAIN(IconsTest)
#include "install_icons.moc"
