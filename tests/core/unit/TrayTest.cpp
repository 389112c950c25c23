#include "../CoreFixture.h"

namespace zent::test {
namespace {

class TrayTest : public CoreTest {
protected:
    void SetUp() override { ASSERT_TRUE(core->Main(dir.path())); }
};

TEST_F(TrayTest, MouseOnTheIconShowsTheWindowOrTheMenu) {
    int optionsClosed = 0;
    core->closeOptionsDialog = [&] { ++optionsClosed; };

    machine.shell.mouseOnTray(platform::WM_RBUTTONDOWN);
    EXPECT_EQ(view.trayMenus, 1);  // hidden: the menu comes

    machine.shell.mouseOnTray(platform::WM_LBUTTONDOWN);
    EXPECT_EQ(optionsClosed, 1);
    EXPECT_FALSE(view.visible);

    machine.shell.mouseOnTray(platform::WM_LBUTTONDBLCLK);
    EXPECT_TRUE(view.visible);

    machine.shell.mouseOnTray(platform::WM_RBUTTONDOWN);
    EXPECT_EQ(view.trayMenus, 1);  // visible: nothing

    machine.shell.mouseOnTray(platform::WM_MOUSEMOVE);
    EXPECT_EQ(optionsClosed, 1);
}

TEST_F(TrayTest, ExitRemovesTheIconAndAShellRestartGetsItBack) {
    machine.shell.trayPresent = false;  // the shell lost it
    core->AddTrayIcon();
    EXPECT_TRUE(machine.shell.trayPresent);
    core->ExitProgram();
    EXPECT_FALSE(machine.shell.trayPresent);
    EXPECT_EQ(machine.shell.trayCalls.back().first, platform::NIM_DELETE);
    EXPECT_EQ(machine.shell.trayCalls.back().second.uFlags, 5u);

    // A pass still under way when the exit ended things does not bring the icon back.
    core->RefreshSessions("SERVER");
    EXPECT_FALSE(machine.shell.trayPresent);
}

}  // namespace
}  // namespace zent::test
