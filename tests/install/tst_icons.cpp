// The window icons are built into the program and draw a real picture at
// the sizes a title bar and a task bar use.
#include "data/Icons.h"

#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QtTest>

namespace {

// The pixmap is taken at a device pixel ratio of 1.0, so size counts real pixels on HiDPI screens
// too. The fixed ARGB32 format lets resourceAndFunctionAgree compare whole images, since QImage
// treats images of different formats as unequal.
QImage render(const QIcon& icon, int size)
{
    return icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

class IconsTest : public QObject {
    Q_OBJECT

private slots:
    void drawsAPicture_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QIcon>("icon");
        QTest::addColumn<int>("size");
        // Two rows a size, six in all. The tag, such as "rules 32", names the icon and the size in
        // a failure message.
        for (int size : {16, 32, 48}) {
            const QByteArray n = QByteArray::number(size);
            QTest::newRow("game " + n) << QStringLiteral(":/icons/vorbix.svg") << vorbixIcon() << size;
            QTest::newRow("rules " + n) << QStringLiteral(":/icons/vorbix-rules.svg") << rulesIcon() << size;
        }
    }

    void drawsAPicture()
    {
        QFETCH(QString, path);
        QFETCH(QIcon, icon);
        QFETCH(int, size);

        // The file is looked up first, so that a missing resource is reported as such and not as a
        // missing icon engine.
        QVERIFY2(QFile::exists(path), qPrintable(path + " is not among the resources"));
        QVERIFY2(!icon.isNull(), "icon is null: is the Qt SVG icon engine (libqt6svg6) installed?");
        // QIcon may return a pixmap smaller than the size asked for. The loops below read up to
        // size in both directions, so the size must hold first.
        QCOMPARE(icon.pixmap(QSize(size, size), 1.0).size(), QSize(size, size));

        const QImage image = render(icon, size);
        QCOMPARE(image.size(), QSize(size, size));
        int covered = 0;
        QSet<QRgb> colours;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb p = image.pixel(x, y);
                // Partly transparent edge pixels count neither as covered nor as a colour.
                if (qAlpha(p) == 255) {
                    ++covered;
                    colours.insert(p);
                }
            }
        }
        // A picture fills a good part of its square but not all of it, in
        // more than a flat colour or two.
        const int area = size * size;
        // Integer division: at size 16 the area is 256, so 85 to 255 opaque pixels pass.
        QVERIFY2(covered >= area / 3, qPrintable(QStringLiteral("only %1 of %2 pixels opaque").arg(covered).arg(area)));
        QVERIFY2(covered < area, "no transparent pixel: the picture is a filled square");
        QVERIFY2(colours.size() >= 3, qPrintable(QStringLiteral("only %1 opaque colours").arg(colours.size())));
    }

    void resourceAndFunctionAgree_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QIcon>("icon");
        QTest::newRow("game") << QStringLiteral(":/icons/vorbix.svg") << vorbixIcon();
        QTest::newRow("rules") << QStringLiteral(":/icons/vorbix-rules.svg") << rulesIcon();
    }

    void resourceAndFunctionAgree()
    {
        QFETCH(QString, path);
        QFETCH(QIcon, icon);
        // An exact comparison of all pixels, with no tolerance: both sides are drawn by the same
        // process.
        QCOMPARE(render(icon, 32), render(QIcon(path), 32));
    }

    // The rules window's icon must tell itself apart from the game windows'.
    void rulesIconDiffersFromGameIcon()
    {
        const QImage game = render(vorbixIcon(), 32);
        const QImage rules = render(rulesIcon(), 32);
        int differing = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (game.pixel(x, y) != rules.pixel(x, y)) {
                    ++differing;
                }
            }
        }
        // 256 of the 1024 pixels must differ. A difference in any channel counts, alpha included.
        QVERIFY2(differing >= 32 * 32 / 4, qPrintable(QStringLiteral("only %1 pixels differ").arg(differing)));
    }
};

// QPixmap needs a GUI application object, which this main creates before the tests run.
QTEST_MAIN(IconsTest)
#include "tst_icons.moc"
