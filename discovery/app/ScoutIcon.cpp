/*
 * Paints the program's icon with QPainter and offers it as a QIcon in six sizes. All lengths are
 * fractions of the requested size, so the same drawing serves each of them. scoutIcon() makes
 * pixmaps and so needs a running QGuiApplication.
 */
#include "ScoutIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace ostrel::scout {

QImage drawScoutIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the area around the tile must be cleared first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // A rounded tile in steel blue.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 130, 180));
    // A margin of 0.04 on each side and a width of 0.92 add up to the full size; at 64 pixels the
    // margin is 2.56.
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.18, s * 0.18);
    // Three devices on a line: the network being searched.
    p.setBrush(QColor(255, 255, 255, 150));
    // The centres lie at 0.22, 0.50 and 0.78 of the width; the line below joins the outer two.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(s * (0.22 + 0.28 * i), s * 0.82), s * 0.07, s * 0.07);
    QPen line(QColor(255, 255, 255, 150), s * 0.03);
    p.setPen(line);
    p.drawLine(QPointF(s * 0.22, s * 0.82), QPointF(s * 0.78, s * 0.82));
    // The magnifier.
    QPen ring(Qt::white, s * 0.08);
    ring.setCapStyle(Qt::RoundCap);
    p.setPen(ring);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QPointF(s * 0.44, s * 0.40), s * 0.20, s * 0.20);
    p.drawLine(QPointF(s * 0.59, s * 0.55), QPointF(s * 0.72, s * 0.66));
    return image;
}

QIcon scoutIcon() {
    QIcon icon;
    // Each size is painted on its own, which keeps small icons sharper than scaling down the
    // largest.
    for (int size : {16, 24, 32, 48, 64, 256})
        icon.addPixmap(QPixmap::fromImage(drawScoutIcon(size)));
    return icon;
}

}  // namespace ostrel::scout
