#include "GraphRenderer.h"

#include "LineClip.h"
#include "SystemColors.h"

#include <QLine>
#include <QPainter>
#include <QVector>
#include <algorithm>
#include <cmath>

namespace zent::graph {

namespace {

struct Interior {
    int left;
    int top;
    int width;
    int height;
};

Interior interiorOf(const GraphScene& scene) {
    return Interior{scene.border, scene.border, std::max(0, scene.pictureWidth - 2 * scene.border),
                    std::max(0, scene.pictureHeight - 2 * scene.border)};
}

bool hasExtent(float extent) { return std::isfinite(extent) && extent != 0.0f; }

// Fractional interior pixels along one axis.
double toPixels(double units, int pixels, float extent) { return units * pixels / static_cast<double>(extent); }

std::optional<long long> pixelOf(double units, int pixels, float extent) {
    if (pixels <= 0 || !hasExtent(extent) || !std::isfinite(units)) return std::nullopt;
    const double position = std::floor(toPixels(units, pixels, extent));
    // Far outside the interior only the side matters; keep the number in range.
    if (position < -1.0) return -1;
    if (position > pixels) return pixels;
    return static_cast<long long>(position);
}

void drawGrid(QPainter& painter, const GraphScene& scene, const Interior& area, const QColor& color) {
    long long last = -1;
    for (const std::int16_t y : scene.horizontalLines) {
        const auto row = pixelOf(y, area.height, scene.height);
        if (!row || *row < 0 || *row >= area.height || *row == last) continue;
        last = *row;
        painter.fillRect(area.left, area.top + static_cast<int>(*row), area.width, 1, color);
    }
    last = -1;
    for (const std::int16_t x : scene.verticalLines) {
        const auto column = pixelOf(x, area.width, scene.width);
        if (!column || *column < 0 || *column >= area.width || *column == last) continue;
        last = *column;
        painter.fillRect(area.left + static_cast<int>(*column), area.top, 1, area.height, color);
    }
}

void drawSamples(QPainter& painter, const GraphScene& scene, const Interior& area, const QColor& color) {
    // Ends are cut to a rectangle a pixel wider than the interior, so the whole numbers
    // stay small; the painter's clip cuts the rest at the interior's edges.
    const ClipRect bounds{-1.0, -1.0, area.width + 1.0, area.height + 1.0};
    QVector<QLine> lines;
    lines.reserve(static_cast<qsizetype>(scene.segments.size()));
    for (const GraphSegment& segment : scene.segments) {
        double x1 = toPixels(segment.x1, area.width, scene.width);
        double y1 = toPixels(segment.y1, area.height, scene.height);
        double x2 = toPixels(segment.x2, area.width, scene.width);
        double y2 = toPixels(segment.y2, area.height, scene.height);
        if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) continue;
        if (!clipLine(x1, y1, x2, y2, bounds)) continue;
        lines.append(QLine(area.left + static_cast<int>(std::floor(x1)), area.top + static_cast<int>(std::floor(y1)),
                           area.left + static_cast<int>(std::floor(x2)), area.top + static_cast<int>(std::floor(y2))));
    }
    if (lines.isEmpty()) return;
    painter.save();
    painter.setClipRect(area.left, area.top, area.width, area.height);
    painter.setPen(QPen(color, 0));
    painter.drawLines(lines);
    painter.restore();
}

// The sunken frame of border style 1: two pixels, shadow above and left, light below and
// right.
void drawFrame(QPainter& painter, const GraphScene& scene, const QPalette& palette) {
    const int w = scene.pictureWidth;
    const int h = scene.pictureHeight;
    if (w < 2 * scene.border || h < 2 * scene.border) return;
    const auto ring = [&](int inset, const QColor& topLeft, const QColor& bottomRight) {
        const int right = w - 1 - inset;
        const int bottom = h - 1 - inset;
        painter.fillRect(inset, inset, right - inset + 1, 1, topLeft);
        painter.fillRect(inset, inset, 1, bottom - inset + 1, topLeft);
        painter.fillRect(inset, bottom, right - inset + 1, 1, bottomRight);
        painter.fillRect(right, inset, 1, bottom - inset + 1, bottomRight);
    };
    ring(0, palette.color(QPalette::Dark), palette.color(QPalette::Light));
    ring(1, palette.color(QPalette::Shadow), palette.color(QPalette::Midlight));
}

}  // namespace

std::optional<long long> GraphRenderer::column(const GraphScene& scene, double x) {
    return pixelOf(x, interiorOf(scene).width, scene.width);
}

std::optional<long long> GraphRenderer::row(const GraphScene& scene, double y) {
    return pixelOf(y, interiorOf(scene).height, scene.height);
}

void GraphRenderer::render(const GraphScene& scene, const QPalette& palette, QImage& image) {
    const QSize size(scene.pictureWidth, scene.pictureHeight);
    if (image.size() != size || image.format() != QImage::Format_RGB32) {
        image = QImage(size, QImage::Format_RGB32);
    }
    if (image.isNull()) return;
    image.fill(resolveColorRef(scene.backColor, palette));

    const Interior area = interiorOf(scene);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (area.width > 0 && area.height > 0 && hasExtent(scene.width) && hasExtent(scene.height)) {
        drawGrid(painter, scene, area, resolveColorRef(scene.gridColor, palette));
        drawSamples(painter, scene, area, resolveColorRef(scene.graphColor, palette));
    }
    if (scene.borderStyle == 1) drawFrame(painter, scene, palette);
}

}  // namespace zent::graph
