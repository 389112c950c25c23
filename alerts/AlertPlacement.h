#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

#include "ScaleMode.h"

namespace zent::alerts {

// One screen as the popups see it: its whole area and its work area (the area that
// panels leave free), in the desktop's pixels, its twips per pixel, and the device
// pixels per desktop pixel that a popup's picture is drawn with.
struct ScreenArea {
    QRect geometry;
    QRect available;
    graph::TwipsPerPixel twipsPerPixel;
    qreal devicePixelRatio = 1.0;

    // The primary screen, twips from its logical DPI; a 1024 x 768 screen at 96 dpi
    // when there is none.
    static ScreenArea primary();
};

// Where popups stand on their screen, in twips from the screen's own top left corner,
// so a screen left of or above the first one still gets them at its lower right.
struct AlertPlacement {
    static constexpr std::int32_t kWidth = 2400;   // twips
    static constexpr std::int32_t kHeight = 1600;  // twips

    graph::TwipsPerPixel twipsPerPixel;
    QPoint origin;                     // the screen's top left corner on the desktop, pixels
    std::int32_t workAreaBottom = 0;   // `WorkAreaBottom`: the work area's bottom edge
    std::int32_t workAreaRight = 0;    // its right edge
    std::int32_t screenHeight = 0;     // the whole screen

    // The work area's right and bottom edges are the first pixels outside it.
    static AlertPlacement forScreen(const ScreenArea& screen);

    // The left edge that lines the popup's right side up with the work area's right edge.
    std::int32_t left() const { return workAreaRight - kWidth; }
    // The popup's size and its place on the desktop for a top edge, in pixels.
    QSize windowSize() const;
    QRect windowRect(std::int32_t top) const;
};

}  // namespace zent::alerts
