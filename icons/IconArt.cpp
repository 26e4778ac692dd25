// Draws the program's icon artwork into PNG files: white glyphs on a transparent ground, so the
// window can tint every non-transparent pixel, and the coloured logo of the login dialog.
// Usage: ostrel-iconart <output folder>
//        ostrel-iconart --hicolor <theme folder> <name> <size>...   the logo drawn at each size,
//        as <theme folder>/<size>x<size>/apps/<name>.png (the desktop's icon theme layout)
//        ostrel-iconart --hicolor-from <icon.png> <theme folder> <name> <size>...   the same
//        layout from another program's large icon, scaled down
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

// Glyphs are designed on a 64 x 64 grid and drawn large; the window scales them when it loads them.
constexpr int kGlyphPixels = 128;
// In grid units, so writeIcon's scale widens it with the image: at 128 pixels the factor is 2 and
// the stroke is 11 pixels wide.
constexpr qreal kStroke = 5.5;

QPen glyphPen(qreal width = kStroke) {
    QPen pen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// An arrow head with its tip at (x, y) pointing in direction angleDeg (0 = right, 90 = down).
QPainterPath arrowHead(qreal x, qreal y, qreal angleDeg, qreal size) {
    // qCos and qSin take radians. Since y grows downward on the canvas, a positive angle turns
    // clockwise, which makes 90 point down.
    const qreal a = qDegreesToRadians(angleDeg);
    const qreal spread = qDegreesToRadians(32.0);
    QPainterPath p;
    p.moveTo(x, y);
    // Both back corners lie size units behind the tip, turned 32 degrees to either side. For the
    // tip (32, 46), angle 90 and size 17 they land at about (23, 31.6) and (41, 31.6), so the head
    // is about 18 wide and 14.4 long.
    p.lineTo(x - size * qCos(a - spread), y - size * qSin(a - spread));
    p.lineTo(x - size * qCos(a + spread), y - size * qSin(a + spread));
    p.closeSubpath();
    return p;
}

// Draws one link with the pen and brush the caller has set, its origin moved by (dx, dy) from the
// grid's centre. The save and restore pair keeps one call's shift and turn from adding to the next
// one's.
void drawChainHalf(QPainter& p, qreal dx, qreal dy) {
    p.save();
    p.translate(32 + dx, 32 + dy);
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-6, -8, 26, 16), 8, 8);
    p.restore();
}

void drawConnect(QPainter& p) {
    p.setPen(glyphPen());
    p.setBrush(Qt::NoBrush);
    // Two chain links hooked into each other.
    p.save();
    p.translate(32, 32);
    p.rotate(-45);
    // In the turned frame the links span -26 to 4 and -4 to 26, so they overlap by 8 units around
    // the centre. The corner radius of 8 is half the height, which makes the ends full half
    // circles.
    p.drawRoundedRect(QRectF(-26, -8, 30, 16), 8, 8);
    p.drawRoundedRect(QRectF(-4, -8, 30, 16), 8, 8);
    p.restore();
}

void drawDisconnect(QPainter& p) {
    p.setPen(glyphPen());
    p.setBrush(Qt::NoBrush);
    drawChainHalf(p, 7, -7);
    drawChainHalf(p, -21, 21);
    // The break between the halves.
    p.setPen(glyphPen(4));
    // The strokes come in pairs mirrored on the diagonal by swapping x and y, and the second pair
    // is the first one taken through the centre (64 - x, 64 - y). Move all four together to keep
    // the symmetry.
    p.drawLine(QPointF(18, 26), QPointF(10, 22));
    p.drawLine(QPointF(26, 18), QPointF(22, 10));
    p.drawLine(QPointF(38, 46), QPointF(42, 54));
    p.drawLine(QPointF(46, 38), QPointF(54, 42));
}

void drawCloud(QPainter& p) {
    QPainterPath cloud;
    cloud.addEllipse(QPointF(22, 38), 12, 12);
    cloud.addEllipse(QPointF(34, 28), 15, 15);
    cloud.addEllipse(QPointF(47, 38), 11, 11);
    cloud.addRoundedRect(QRectF(10, 34, 48, 16), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The parts overlap, and a painter path fills by the odd-even rule by default, which would
    // leave gaps where two of them meet. simplified() merges them into one outline first.
    p.drawPath(cloud.simplified());
}

// A device box with an arrow running into it (read: down) or out of it (write: up).
void drawTransfer(QPainter& p, bool down) {
    p.setPen(glyphPen());
    p.setBrush(Qt::NoBrush);
    QPainterPath tray;
    tray.moveTo(8, 40);
    tray.lineTo(8, 56);
    tray.lineTo(56, 56);
    tray.lineTo(56, 40);
    p.drawPath(tray);
    // The shaft stops 10 units short of the arrow's tip (36 against 46, or 14 against 4). That is
    // inside the head, so the round cap of the wide pen does not blunt the point.
    if (down)
        p.drawLine(QPointF(32, 6), QPointF(32, 36));
    else
        p.drawLine(QPointF(32, 46), QPointF(32, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(down ? arrowHead(32, 46, 90, 17) : arrowHead(32, 4, -90, 17));
}

void drawReset(QPainter& p) {
    p.setPen(glyphPen(6));
    p.setBrush(Qt::NoBrush);
    const QRectF circle(10, 10, 44, 44);
    // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock. Starting at
    // 110 and sweeping -320 ends at -210, the same as 150, which leaves a gap of 40 degrees at the
    // upper left.
    p.drawArc(circle, 110 * 16, -320 * 16);
    // Arrow head at the open end of the arc (angle 110 degrees, running counter-clockwise).
    const qreal a = qDegreesToRadians(110.0);
    // The arc's angles run counter-clockwise while y grows downward, so the sine is subtracted:
    // 110 degrees on the radius of 22 gives about (24.5, 11.3).
    const qreal x = 32 + 22 * qCos(a), y = 32 - 22 * qSin(a);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(arrowHead(x + 2, y, 200, 16));
}

void drawLoad(QPainter& p) {
    p.setPen(glyphPen(5));
    p.setBrush(Qt::NoBrush);
    QPainterPath back;
    back.moveTo(8, 52);
    back.lineTo(8, 14);
    back.lineTo(24, 14);
    back.lineTo(29, 20);
    back.lineTo(50, 20);
    back.lineTo(50, 28);
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(8, 52);
    front.lineTo(17, 30);
    front.lineTo(59, 30);
    front.lineTo(50, 52);
    front.closeSubpath();
    // The front is filled but keeps the pen of the back, so its corners are rounded too. It is
    // drawn second to cover the lower part of the back's outline.
    p.setBrush(Qt::white);
    p.drawPath(front);
}

void drawSave(QPainter& p) {
    QPainterPath disk;
    disk.moveTo(8, 8);
    disk.lineTo(48, 8);
    disk.lineTo(56, 16);
    disk.lineTo(56, 56);
    disk.lineTo(8, 56);
    disk.closeSubpath();
    QPainterPath holes;
    holes.addRect(QRectF(18, 8, 24, 15));                // shutter
    holes.addRoundedRect(QRectF(16, 34, 32, 22), 2, 2);  // label
    QPainterPath shape = disk.subtracted(holes);
    // Added only after the holes are cut: it lies wholly inside the shutter's hole, so subtracting
    // later would remove it again.
    shape.addRect(QRectF(33, 11, 6, 9));  // window in the shutter
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(shape);
}

void drawExport(QPainter& p) {
    p.setPen(glyphPen(5));
    p.setBrush(Qt::NoBrush);
    QPainterPath page;
    // The outline starts on the right edge at y = 26 and runs round to y = 46, leaving that side
    // open for the arrow to pass through.
    page.moveTo(40, 26);
    page.lineTo(40, 18);
    page.lineTo(30, 8);
    page.lineTo(8, 8);
    page.lineTo(8, 56);
    page.lineTo(40, 56);
    page.lineTo(40, 46);
    p.drawPath(page);
    p.drawLine(QPointF(30, 8), QPointF(30, 18));
    p.drawLine(QPointF(30, 18), QPointF(40, 18));
    p.drawLine(QPointF(22, 36), QPointF(48, 36));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(arrowHead(60, 36, 0, 17));
}

void drawSettings(QPainter& p) {
    QPainterPath gear;
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth; ++i) {
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-5.5, -28, 11, 14), 2, 2);
        QTransform t;
        t.translate(32, 32);
        // The transform turns a tooth about the origin first and then moves it to the centre, so
        // the eight teeth stand 45 degrees apart. Each reaches from radius 14 to 28, and its inner
        // end disappears under the disc of radius 19.
        t.rotate(i * 360.0 / kTeeth);
        gear.addPath(t.map(tooth));
    }
    gear.addEllipse(QPointF(32, 32), 19, 19);
    QPainterPath hole;
    hole.addEllipse(QPointF(32, 32), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Teeth and disc overlap, so they are merged before the hole is cut; otherwise the odd-even
    // fill would blank the overlaps.
    p.drawPath(gear.simplified().subtracted(hole));
}

// A question mark in a ring: the help of a dialog.
void drawHelp(QPainter& p) {
    p.setPen(glyphPen());
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(32, 32), 26, 26);
    QPainterPath mark;
    mark.arcMoveTo(QRectF(23, 15, 18, 18), 160);
    // Unlike drawArc, arcTo takes whole degrees. From 160 it sweeps 250 clockwise to -90, the
    // bottom of the circle at (32, 33), and the line down to y = 39 continues from there as the
    // stem.
    mark.arcTo(QRectF(23, 15, 18, 18), 160, -250);
    mark.lineTo(32, 39);
    p.drawPath(mark);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 47), 3.5, 3.5);
}

// The logo: a steel blue disc with a white communicator sending its signal.
void drawLogo(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 130, 180));
    p.drawEllipse(QPointF(32, 32), 31, 31);
    p.setBrush(QColor(95, 158, 160));
    p.drawEllipse(QPointF(32, 32), 26, 26);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(22, 34, 20, 14), 3, 3);
    p.drawEllipse(QPointF(32, 26), 3.5, 3.5);
    p.setPen(glyphPen(3.5));
    p.setBrush(Qt::NoBrush);
    // Both arcs share the centre (32, 26) of the dot and run from 40 to 140 degrees, evenly to
    // either side of straight up.
    for (int r : {9, 15}) {
        p.drawArc(QRectF(32 - r, 26 - r, 2 * r, 2 * r), 40 * 16, 100 * 16);
    }
    p.drawLine(QPointF(32, 29), QPointF(32, 34));
}

// Runs draw on a transparent square image and saves it as a PNG. The draw functions work in 64 x
// 64 grid units whatever the pixel size; a failed save is reported on stderr and returned as
// false.
bool writeIcon(const QString& folder, const QString& name, int pixels,
               const std::function<void(QPainter&)>& draw) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the grid onto the image: a factor of 2 for 128 pixels and 4.375 for 280.
    painter.scale(pixels / 64.0, pixels / 64.0);
    draw(painter);
    // Painting must be finished before the image is saved.
    painter.end();
    const QString path = folder + "/" + name + ".png";
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

QImage drawnLogo(int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / 64.0, pixels / 64.0);
    drawLogo(painter);
    return image;
}

// Writes <theme>/<size>x<size>/apps/<name>.png for each size, from the artwork at that size.
int writeThemeIcons(const QString& theme, const QString& name, char** sizes, int count,
                    const std::function<QImage(int)>& iconAt) {
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        const int pixels = QString::fromLocal8Bit(sizes[i]).toInt();
        if (pixels <= 0) {
            std::fprintf(stderr, "not an icon size: %s\n", sizes[i]);
            return 2;
        }
        const QString folder = QString("%1/%2x%2/apps").arg(theme).arg(pixels);
        const QString path = folder + "/" + name + ".png";
        QDir().mkpath(folder);
        if (!iconAt(pixels).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

// The theme icons of another program's artwork, drawn large by its own tool: each size is the
// large drawing scaled down smoothly.
int writeScaledThemeIcons(const QString& source, const QString& theme, const QString& name,
                          char** sizes, int count) {
    const QImage large(source);
    if (large.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(source));
        return 1;
    }
    return writeThemeIcons(theme, name, sizes, count, [&large](int pixels) {
        return large.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    });
}

int main(int argc, char** argv) {
    const bool theme = argc >= 5 && QByteArray(argv[1]) == "--hicolor";
    const bool scaled = argc >= 6 && QByteArray(argv[1]) == "--hicolor-from";
    if (argc != 2 && !theme && !scaled) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        std::fprintf(stderr, "       %s --hicolor <theme folder> <name> <size>...\n", argv[0]);
        std::fprintf(stderr,
                     "       %s --hicolor-from <icon.png> <theme folder> <name> <size>...\n",
                     argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const auto arg = [argv](int i) { return QString::fromLocal8Bit(argv[i]); };
    if (theme) return writeThemeIcons(arg(2), arg(3), argv + 4, argc - 4, drawnLogo);
    if (scaled) return writeScaledThemeIcons(arg(2), arg(3), arg(4), argv + 5, argc - 5);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    struct Art {
        const char* name;
        std::function<void(QPainter&)> draw;
    };
    const Art glyphs[] = {
        {"icon_connect", drawConnect},
        {"icon_disconnect", drawDisconnect},
        {"icon_cloud", drawCloud},
        {"icon_read", [](QPainter& p) { drawTransfer(p, true); }},
        {"icon_write", [](QPainter& p) { drawTransfer(p, false); }},
        {"icon_reset", drawReset},
        {"icon_load", drawLoad},
        {"icon_save", drawSave},
        {"icon_export", drawExport},
        {"icon_settings", drawSettings},
        {"icon_help", drawHelp},
    };
    bool ok = true;
    for (const Art& art : glyphs) ok = writeIcon(folder, art.name, kGlyphPixels, art.draw) && ok;
    ok = writeIcon(folder, "ostrel", 280, drawLogo) && ok;
    return ok ? 0 : 1;
}
