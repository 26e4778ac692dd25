#include "TintedIcon.h"

#include <QDir>
#include <QImage>

namespace ostrel::ui {
namespace {

QImage loadAtSize(const QString& iconDir, const QString& name, int size) {
    QImage image(QDir(iconDir).filePath(name + ".png"));
    if (image.isNull()) return image;
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

QPixmap tintedIcon(const QString& iconDir, const QString& name, int size, const QColor& tint) {
    QImage image = loadAtSize(iconDir, name, size);
    if (image.isNull()) return {};
    const QRgb colour = tint.rgb() & 0x00FFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha != 0) line[x] = (static_cast<QRgb>(alpha) << 24) | colour;
        }
    }
    return QPixmap::fromImage(image);
}

QPixmap plainIcon(const QString& iconDir, const QString& name, int size) {
    QImage image = loadAtSize(iconDir, name, size);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

}  // namespace ostrel::ui
