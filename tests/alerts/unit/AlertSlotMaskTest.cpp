#include <gmock/gmock.h>

#include <vector>

#include "AlertSlotMask.h"

namespace zent::alerts {
namespace {

using ::testing::ElementsAre;

TEST(AlertSlotMaskTest, NinePopupsTakeSlotsOneToEightAndTheNinthSharesEight) {
    AlertSlotMask mask;
    std::vector<std::int32_t> slots;
    for (int i = 0; i < 9; ++i) slots.push_back(mask.take());
    EXPECT_THAT(slots, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 8));
    EXPECT_EQ(mask.bits(), 0x7F);

    mask.release(3);
    EXPECT_EQ(mask.take(), 3);
    // Releasing the overflow slot, or a slot that is no slot, changes nothing.
    for (const std::int32_t noBit : {8, 0, -1, 9, 40}) mask.release(noBit);
    EXPECT_EQ(mask.bits(), 0x7F);
    EXPECT_EQ(mask.take(), 8);
}

TEST(AlertSlotMaskTest, TheLowestFreeSlotIsTakenFirst) {
    AlertSlotMask mask;
    for (int i = 0; i < 5; ++i) mask.take();
    mask.release(4);
    mask.release(2);
    EXPECT_EQ(mask.take(), 2);
    EXPECT_EQ(mask.take(), 4);
    EXPECT_EQ(mask.take(), 6);
}

}  // namespace
}  // namespace zent::alerts
