#pragma once
#include <cstdint>

namespace zent::alerts {

// The stacking slots of the popups (`AlertSlotMask`). Bit n-1 set means slot n (1 to 7)
// is taken. Slot 8 is the overflow slot: it has no bit, and any number of popups may
// hold it at once.
class AlertSlotMask {
public:
    static constexpr std::int32_t kOverflowSlot = 8;

    // `ReserveSlot(true)`: the lowest free slot 1 to 7, now taken; 8 when all are taken.
    std::int32_t take();
    // `ReserveSlot(false)`: frees slot 1 to 7; any other slot changes nothing.
    void release(std::int32_t slot);

    std::int32_t bits() const { return bits_; }

    // The one mask that all popups of the process share.
    static AlertSlotMask& shared();

private:
    std::int32_t bits_ = 0;
};

}  // namespace zent::alerts
