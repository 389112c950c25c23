#include "AlertPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace zent::alerts {
namespace {

std::int32_t toTwips(int pixels, double twipsPerPixel) {
    return static_cast<std::int32_t>(std::lround(pixels * twipsPerPixel));
}

int toPixels(std::int32_t twips, double twipsPerPixel) {
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}

}  // namespace

ScreenArea ScreenArea::primary() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        const QRect fallback(0, 0, 1024, 768);
        return ScreenArea{fallback, fallback, graph::TwipsPerPixel{}};
    }
    return ScreenArea{screen->geometry(), screen->availableGeometry(),
                      graph::TwipsPerPixel::fromDpi(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()),
                      screen->devicePixelRatio()};
}

AlertPlacement AlertPlacement::forScreen(const ScreenArea& screen) {
    AlertPlacement p;
    p.twipsPerPixel = screen.twipsPerPixel;
    p.origin = screen.geometry.topLeft();
    // QRect's right() and bottom() are the last pixels inside; the edges lie one further.
    const int right = screen.available.x() + screen.available.width() - p.origin.x();
    const int bottom = screen.available.y() + screen.available.height() - p.origin.y();
    p.workAreaRight = toTwips(right, p.twipsPerPixel.x);
    p.workAreaBottom = toTwips(bottom, p.twipsPerPixel.y);
    p.screenHeight = toTwips(screen.geometry.height(), p.twipsPerPixel.y);
    return p;
}

QSize AlertPlacement::windowSize() const {
    return QSize(toPixels(kWidth, twipsPerPixel.x), toPixels(kHeight, twipsPerPixel.y));
}

QRect AlertPlacement::windowRect(std::int32_t top) const {
    return QRect(QPoint(origin.x() + toPixels(left(), twipsPerPixel.x), origin.y() + toPixels(top, twipsPerPixel.y)),
                 windowSize());
}

}  // namespace zent::alerts
