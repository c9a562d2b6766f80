// SPDX-License-Identifier: MIT
// The reference for the start-up benchmark: the title window written out by
// hand in plain Qt Widgets, with the same size, texts, fonts, colours and
// application font as the program's, and no forms layer, icon or game.
//
// Built twice more to take the program's start-up apart (BENCH_ICON):
//   1: with the program's window icon loaded from its SVG (the Qt SVG plugin);
//   2: with that icon as PNG files rendered from it at 16, 32 and 48 px
//      (BENCH_ICON_DIR);
//   3: with that icon as raw pixels, nothing to decode (BENCH_ICON_DIR).
#include "bench/startup/FirstPaint.h"

#if BENCH_ICON == 1
#include <QIcon>
#endif

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace {

// 15 twips to a pixel, rounded.
int px(int twips)
{
    return (twips + 7) / 15;
}

QRect twips(int left, int top, int width, int height)
{
    return {px(left), px(top), px(width), px(height)};
}

QFont japanese(const char* primary, const char* fallback, QFont::StyleHint hint, double points,
               bool bold = false)
{
    QFont f;
    f.setFamilies({QString::fromLatin1(primary), QString::fromLatin1(fallback)});
    f.setStyleHint(hint);
    f.setFixedPitch(false);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QLabel* label(QWidget* parent, const char* text, QRect place, const QFont& font,
              const QColor& colour = {})
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setGeometry(place);
    l->setFont(font);
    if (colour.isValid()) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, colour);
        l->setPalette(pal);
    }
    return l;
}

QPushButton* button(QWidget* parent, const char* text, QRect place)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setAutoDefault(false);
    b->setGeometry(place);
    return b;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorbix"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vorbix.Vorbix"));
    QApplication::setFont(japanese("IPAPGothic", "Noto Sans CJK JP", QFont::SansSerif, 9));
    bench::exitAtFirstPaint(app);

    QWidget window;
    window.setWindowTitle(QStringLiteral("タイトル画面"));
    window.resize(281, 231);  // 4215 x 3465 twips
#if BENCH_ICON == 1
    window.setWindowIcon(QIcon(QStringLiteral(BENCH_SVG_ICON)));
#elif BENCH_ICON == 2
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(QPixmap(QStringLiteral(BENCH_ICON_DIR "/vorbix-%1.png").arg(size), "PNG"));
    window.setWindowIcon(icon);
#elif BENCH_ICON == 3
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QFile raw(QStringLiteral(BENCH_ICON_DIR "/vorbix-%1.argb").arg(size));
        if (!raw.open(QIODevice::ReadOnly))
            return 2;
        const QByteArray pixels = raw.readAll();
        const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), size, size,
                           QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    window.setWindowIcon(icon);
#endif
    const QFont mincho36 = japanese("IPAPMincho", "Noto Serif CJK JP", QFont::Serif, 36);
    const QFont gothic20 = japanese("IPAPGothic", "Noto Sans CJK JP", QFont::SansSerif, 20.25);
    const QFont mincho15 = japanese("IPAPMincho", "Noto Serif CJK JP", QFont::Serif, 15.75, true);
    label(&window, "Vorbix", twips(120, 120, 3855, 735), mincho36, QColor(0, 0, 255));
    label(&window, "By:Vok", twips(2880, 2880, 1335, 495), gothic20);
    label(&window, "Version 1.2", twips(2280, 960, 1815, 375), mincho15, QColor(255, 0, 0));
    button(&window, "スタート(&S)", twips(120, 1200, 1695, 615))->setFocus();
    button(&window, "閉じる(&C)", twips(120, 1920, 1695, 615));
    button(&window, "ルールの説明(&H)", twips(120, 2640, 1695, 615));
    window.show();

    QApplication::exec();
    return 3;  // reached only if nothing was painted
}
