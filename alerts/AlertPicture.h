#pragma once
#include <QImage>
#include <QPalette>
#include <QRegion>
#include <QSize>
#include <cstdint>

namespace zent::alerts {

// The popup's back colour where no gradient is painted (COLORREF &H00FFFFC0).
inline constexpr std::int32_t kAlertBackColor = 0x00FFFFC0;

// The popup's kept picture, SW x SH pixels: the back colour; with an effects level of
// 1 or more the gradient from white at the top and left edges to backColor at the lower
// right corner (`PaintGradient`: two triangles, (0,0)-(SW,0)-(SW,SH) and
// (0,0)-(SW,SH)-(0,SH)); then the frame. square: two straight frames, the outer one in
// the button face colour and the inner one in backColor. Otherwise two rounded
// outlines in the same colours, with corner ellipses of 20 and 18 pixels.
// backColor may be a system colour (0x800000nn), taken from the palette.
// devicePixelRatio: the picture holds that many device pixels per pixel of size, so it
// is as sharp as the screen (the gradient is worked out per device pixel, the frames
// keep their widths in pixels of size).
QImage alertPicture(QSize size, std::uint8_t effectsLevel, std::int32_t backColor, bool square,
                    const QPalette& palette, qreal devicePixelRatio = 1.0);

// The rounded window's shape: SW x SH with corner ellipses of 19 x 19 pixels.
QRegion roundedWindowMask(QSize size);

}  // namespace zent::alerts
