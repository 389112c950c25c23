#pragma once
#include <QColor>
#include <QPalette>
#include <cstdint>

namespace zent::graph {

// The colour a COLORREF stands for: a plain 0x00BBGGRR colour, or a system colour taken
// from the palette's matching role (0x8000000F, the face of buttons, is the Button role).
// A value that is neither is drawn with its low 24 bits as a plain colour.
QColor resolveColorRef(std::int32_t value, const QPalette& palette);

}  // namespace zent::graph
