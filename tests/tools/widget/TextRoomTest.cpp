#include <gmock/gmock.h>

#include "SimMachine.h"
#include "TextRoom.h"
#include "ToolWindowHost.h"
#include "frmMACHINE.h"

namespace zent::tools {
namespace {

// Every label, button, caption and tab of the tool window, on all four pages, shows
// its whole text with the fonts that setup installs.
TEST(ToolWindowTextRoomTest, EveryTextOfTheFourPagesHasTheRoomItNeeds) {
    platform::sim::SimMachine machine;
    ToolWindowHost host(machine.platform(), [] { return std::string("SIMHOST"); });
    host.show();
    ASSERT_NE(host.window(), nullptr);
    EXPECT_THAT(test::textsWithoutRoom(*host.window()), ::testing::IsEmpty());
}

}  // namespace
}  // namespace zent::tools
