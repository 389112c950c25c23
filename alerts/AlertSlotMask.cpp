#include "AlertSlotMask.h"

namespace zent::alerts {

std::int32_t AlertSlotMask::take() {
    for (std::int32_t slot = 1; slot < kOverflowSlot; ++slot) {
        const std::int32_t bit = 1 << (slot - 1);
        if ((bits_ & bit) == 0) {
            bits_ |= bit;
            return slot;
        }
    }
    return kOverflowSlot;
}

void AlertSlotMask::release(std::int32_t slot) {
    if (slot >= 1 && slot < kOverflowSlot) bits_ &= ~(1 << (slot - 1));
}

AlertSlotMask& AlertSlotMask::shared() {
    static AlertSlotMask mask;
    return mask;
}

}  // namespace zent::alerts
