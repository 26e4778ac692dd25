#include "TintedIcon.h"

#include <QDir>
#include <QHash>
#include <QImage>

namespace ostrel::ui {
namespace {

QImage decodeAtSize(const QString& path, int size) {
    QImage image(path);
    if (image.isNull()) return image;
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

// Each icon file is decoded and scaled once per size: the faces are asked for again at every
// connect and disconnect, and the files do not change while the program runs. A missing file
// is looked for again at the next call. User-interface thread only.
QImage loadAtSize(const QString& iconDir, const QString& name, int size) {
    static QHash<QString, QImage> decoded;
    const QString path = QDir(iconDir).filePath(name + ".png");
    const QString key = path + QLatin1Char('@') + QString::number(size);
    const auto found = decoded.constFind(key);
    if (found != decoded.constEnd()) return *found;
    QImage image = decodeAtSize(path, size);
    if (!image.isNull()) decoded.insert(key, image);
    return image;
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
