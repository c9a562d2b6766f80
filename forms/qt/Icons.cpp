// SPDX-License-Identifier: MIT
#include "forms/qt/Icons.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <map>
#include <vector>

namespace forms::qt {

namespace {

// An icon whose images are decoded from their PNG bytes when first asked
// for: a window shows its small sizes at once and hands the large ones to
// the window system after its first paint (FormWindow), so that decoding
// those costs nothing before it.
class PngIconEngine final : public QIconEngine {
public:
    explicit PngIconEngine(const Icon& icon) : icon_(icon), decoded_(icon.images.size()) {}

    QList<QSize> availableSizes(QIcon::Mode = QIcon::Normal, QIcon::State = QIcon::Off) override
    {
        QList<QSize> sizes;
        for (const IconImage& image : icon_.images)
            sizes.append(QSize(image.size, image.size));
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        const std::size_t i = chosen(side);
        return i < icon_.images.size() ? QSize(std::min(side, icon_.images[i].size), std::min(side, icon_.images[i].size))
                                       : QSize();
    }

    // The smallest image at least as large as the size asked for (else the
    // largest), scaled down to it where it is larger.
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        const std::size_t i = chosen(side);
        if (i >= icon_.images.size() || side <= 0)
            return {};
        const QPixmap whole = decoded(i);
        if (whole.width() <= side)
            return whole;
        return whole.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QIconEngine* clone() const override { return new PngIconEngine(*this); }
    QString key() const override { return QStringLiteral("VorbixPngIconEngine"); }

private:
    std::size_t chosen(int side) const
    {
        for (std::size_t i = 0; i < icon_.images.size(); ++i)
            if (icon_.images[i].size >= side)
                return i;
        return icon_.images.empty() ? 0 : icon_.images.size() - 1;
    }

    // A small image is kept once decoded, since windows draw it again; a
    // large one is asked for only when a window hands its icon to the
    // window system, and is decoded each time, so that its pixels (a
    // quarter of a megabyte at 256 px) do not stay in memory.
    QPixmap decoded(std::size_t i)
    {
        if (!decoded_[i].isNull())
            return decoded_[i];
        const IconImage& image = icon_.images[i];
        // Qt's own PNG reader, named: a reader left to find the format asks
        // every image plugin first, which loads them (the SVG one included).
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(image.png.data()),
                                                   static_cast<qsizetype>(image.png.size()));
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage read = reader.read();
        Q_ASSERT_X(read.width() == image.size && read.height() == image.size, "window icons",
                   "an icon image is not a PNG file of its size");
        QPixmap pixmap = QPixmap::fromImage(read);
        if (image.size <= KeptSide)
            decoded_[i] = pixmap;
        return pixmap;
    }

    static constexpr int KeptSide = 64;

    const Icon& icon_;
    std::vector<QPixmap> decoded_;
};

}  // namespace

QIcon qtIcon(const Icon& icon)
{
    // Every window build asks for its icon again: the first call makes it,
    // later ones share it (and the small images it has decoded).
    static std::map<const Icon*, QIcon> built;
    auto it = built.find(&icon);
    if (it != built.end())
        return it->second;
    Q_ASSERT_X(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), "window icons",
               "a QPixmap needs a QGuiApplication");
    return built.emplace(&icon, QIcon(new PngIconEngine(icon))).first->second;
}

}  // namespace forms::qt
