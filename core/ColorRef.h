#pragma once
#include <QColor>
#include <cstdint>

namespace zent::core {

// A colour value 0x00BBGGRR as a QColor; values with the high bit set name a
// system colour by its index and are mapped onto the palette.
QColor colorFromColorRef(std::int32_t value);

}  // namespace zent::core
