#include "TintedIcon.h"

#include <QDir>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <future>

namespace ostrel::ui {
namespace {

QImage decodeAtSize(const QString& path, int size) {
    QImage image(path);
    if (image.isNull()) return image;
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

QString pathOf(const QString& iconDir, const QString& name) {
    return QDir(iconDir).filePath(name + ".png");
}

QString keyOf(const QString& path, int size) {
    return path + QLatin1Char('@') + QString::number(size);
}

// Each icon file is decoded and scaled once per size: the faces are asked for again at every
// connect and disconnect, and the files do not change while the program runs. A missing file
// is looked for again at the next call. User-interface thread only.
QHash<QString, QImage>& decodedIcons() {
    static QHash<QString, QImage> decoded;
    return decoded;
}

constexpr std::size_t kPrefetchWorkers = 3;

// Decodes started by prefetchIcons and not taken yet, each ready as soon as its own decode is
// done (not when its worker's whole share is).
QHash<QString, std::shared_future<QImage>>& pendingIcons() {
    static QHash<QString, std::shared_future<QImage>> pending;
    return pending;
}

// The prefetch workers, waited for before the QApplication ends.
std::vector<std::future<void>>& prefetchWorkers() {
    static std::vector<std::future<void>> workers;
    return workers;
}

QImage loadAtSize(const QString& iconDir, const QString& name, int size) {
    QHash<QString, QImage>& decoded = decodedIcons();
    const QString path = pathOf(iconDir, name);
    const QString key = keyOf(path, size);
    const auto found = decoded.constFind(key);
    if (found != decoded.constEnd()) return *found;
    QImage image;
    if (const auto pending = pendingIcons().find(key); pending != pendingIcons().end()) {
        image = pending->get();
        pendingIcons().erase(pending);
    } else {
        image = decodeAtSize(path, size);
    }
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

void prefetchIcons(const QString& iconDir, const std::vector<IconAtSize>& icons) {
    struct Decode {
        QString key, path;
        int size;
    };
    std::vector<Decode> decodes;
    for (const IconAtSize& icon : icons) {
        const QString path = pathOf(iconDir, QString::fromLatin1(icon.name));
        const QString key = keyOf(path, icon.size);
        if (decodedIcons().contains(key) || pendingIcons().contains(key)) continue;
        decodes.push_back({key, path, icon.size});
    }
    // A few workers, each taking every n-th icon: starting a thread costs about as much as
    // decoding a small icon.
    const std::size_t workers = std::min<std::size_t>(kPrefetchWorkers, decodes.size());
    for (std::size_t w = 0; w < workers; ++w) {
        std::vector<Decode> share;
        std::vector<std::promise<QImage>> images;
        for (std::size_t i = w; i < decodes.size(); i += workers) {
            share.push_back(decodes[i]);
            images.emplace_back();
            pendingIcons().insert(decodes[i].key, images.back().get_future().share());
        }
        prefetchWorkers().push_back(
            std::async(std::launch::async, [share, images = std::move(images)]() mutable {
                for (std::size_t i = 0; i < share.size(); ++i)
                    images[i].set_value(decodeAtSize(share[i].path, share[i].size));
            }));
    }
}

void dropPrefetchedIcons() {
    for (std::future<void>& worker : prefetchWorkers()) worker.wait();
    prefetchWorkers().clear();
    pendingIcons().clear();
}

}  // namespace ostrel::ui
