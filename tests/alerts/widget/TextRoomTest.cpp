#include <gmock/gmock.h>

#include "AlertWidgetFixture.h"
#include "TextRoom.h"

namespace zent::alerts::test {
namespace {

// The text of a monitor popup stands whole inside the popup with the fonts that setup
// installs, for a machine name of the full NetBIOS length as Windows names them.
class PopupTextRoomTest : public AlertWidgetTest {};

TEST_F(PopupTextRoomTest, AMonitorPopupsTextHasTheRoomItNeeds) {
    frmAlertWindow* p = popup();
    p->DisplayMessage("【 Zent Monitor 】\r\n[マシン名]\r\nDESKTOP-7QK2M9X\r\n[ユーザ名]\r\nadministrator\r\n", 4, false, true,
                      true, kDriverBlue);
    EXPECT_THAT(zent::test::textsWithoutRoom(*p), ::testing::IsEmpty());
}

}  // namespace
}  // namespace zent::alerts::test
