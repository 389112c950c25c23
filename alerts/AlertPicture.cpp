#include "AlertPicture.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ColorRef.h"
#include "SystemColors.h"

namespace zent::alerts {
namespace {

void paintGradient(QImage& image, const QColor& corner) {
    const int sw = image.width();
    const int sh = image.height();
    // Inside the upper right triangle the lower right vertex weighs y / SH, inside the
    // lower left one x / SW: the smaller of the two everywhere.
    // Weights in whole numbers of 1 / (SW x SH): x / SW is x x SH of them, y / SH is y x SW.
    const std::int64_t whole = static_cast<std::int64_t>(sw) * sh;
    const auto mix = [whole](int channel, std::int64_t weight) {
        return static_cast<int>(255 + ((channel - 255) * weight * 2 - whole) / (2 * whole));
    };
    for (int y = 0; y < sh; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::int64_t down = static_cast<std::int64_t>(y) * sw;
        for (int x = 0; x < sw; ++x) {
            const std::int64_t weight = std::min(static_cast<std::int64_t>(x) * sh, down);
            line[x] = qRgb(mix(corner.red(), weight), mix(corner.green(), weight), mix(corner.blue(), weight));
        }
    }
}

void drawSquareFrame(QPainter& painter, int sw, int sh, const QColor& outer, const QColor& inner) {
    painter.setPen(outer);
    painter.drawLine(sw - 1, sh - 1, sw - 1, 0);
    painter.drawLine(sw - 1, sh - 1, 0, sh - 1);
    painter.drawLine(sw - 1, 0, 0, 0);
    painter.drawLine(0, sh - 1, 0, 0);
    painter.setPen(inner);
    painter.drawLine(sw - 2, sh - 2, sw - 2, 1);
    painter.drawLine(sw - 2, sh - 2, 1, sh - 2);
    painter.drawLine(sw - 2, 1, 1, 1);
    painter.drawLine(1, sh - 2, 1, 1);
}

// An outline from (left, top) to (right, bottom), the right and bottom edges outside
// it, with a corner ellipse of the given diameter.
void drawRoundOutline(QPainter& painter, int left, int top, int right, int bottom, int diameter,
                      const QColor& colour) {
    painter.setPen(colour);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(left, top, right - left - 1, bottom - top - 1), diameter / 2.0, diameter / 2.0);
}

}  // namespace

QImage alertPicture(QSize size, std::uint8_t effectsLevel, std::int32_t backColor, bool square,
                    const QPalette& palette, qreal devicePixelRatio) {
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QImage image(QSizeF(QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.setDevicePixelRatio(ratio);
    const QColor corner = graph::resolveColorRef(backColor, palette);
    image.fill(graph::resolveColorRef(kAlertBackColor, palette));
    if (effectsLevel >= 1) paintGradient(image, corner);

    const QColor face = graph::resolveColorRef(graph::ColorRef::kButtonFace, palette);
    const int sw = size.width();
    const int sh = size.height();
    QPainter painter(&image);
    // A one-pixel line drawn at pixel x covers pixel x on a plain screen; on a scaled one
    // it would straddle two pixels, so it is drawn through their middle instead.
    if (ratio != 1.0) painter.translate(0.5, 0.5);
    if (square) {
        drawSquareFrame(painter, sw, sh, face, corner);
    } else {
        drawRoundOutline(painter, 0, 0, sw - 1, sh - 1, 20, face);
        drawRoundOutline(painter, 1, 1, sw - 2, sh - 2, 18, corner);
    }
    return image;
}

QRegion roundedWindowMask(QSize size) {
    QBitmap shape(size);
    shape.fill(Qt::color0);
    QPainter painter(&shape);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), 9.5, 9.5);
    painter.drawPath(path);
    painter.end();
    return QRegion(shape);
}

}  // namespace zent::alerts
