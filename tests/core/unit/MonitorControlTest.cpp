#include <gmock/gmock.h>

#include "../CoreFixture.h"

namespace zent::test {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::StartsWith;

class MonitorControlTest : public CoreTest {
protected:
    void SetUp() override {
        machine.system.tickCount64 = (1 * 3600 + 2 * 60 + 3) * 1000ULL;
        writeFileBytes(appFile("zentnetoff.ico"), "icon");
    }
    const core::ButtonStates& buttons() const { return core->form2.buttons; }
};

TEST_F(MonitorControlTest, StartThenStopSwitchButtonsLinesTipAndTimer) {
    view.visible = true;
    core->Command4_Click();
    EXPECT_FALSE(buttons().Command4);
    EXPECT_TRUE(buttons().Command5);
    EXPECT_FALSE(buttons().cmdOPTION);
    EXPECT_FALSE(buttons().Command6);
    EXPECT_FALSE(buttons().Command7);
    EXPECT_EQ(view.stopFocused, 1);
    EXPECT_EQ(core->form2.Timer1.interval(), 10000);
    EXPECT_TRUE(core->form2.Timer1.ticking());
    EXPECT_EQ(core->form2.Timer3.interval(), 200);
    EXPECT_EQ(core->g.TrayTip, "Zent_Quonda  －監視中－");
    EXPECT_EQ(machine.shell.trayShown.szTip, "Zent_Quonda  －監視中－");
    EXPECT_EQ(core->g.IconShown, "zentnetoff.ico");
    EXPECT_THAT(view.iconLoads, ElementsAre(appFile("zentnetoff.ico")));
    EXPECT_THAT(logLines(), ElementsAre("[2004/06/12 09:05:07]  監視を開始しました。Windows起動の経過時間 01:02:03"));

    core->Command5_Click();
    EXPECT_TRUE(buttons().Command4);
    EXPECT_FALSE(buttons().Command5);
    EXPECT_TRUE(buttons().cmdOPTION);
    EXPECT_TRUE(buttons().Command6);
    EXPECT_TRUE(buttons().Command7);
    EXPECT_FALSE(core->form2.Timer1.ticking());
    EXPECT_EQ(core->form2.Timer3.interval(), 200);  // the connection watcher keeps running
    EXPECT_EQ(core->g.TrayTip, "Zent_Quonda  －停止中－");
    EXPECT_EQ(machine.shell.trayShown.szTip, "Zent_Quonda  －停止中－");
    EXPECT_EQ(logLines().back(), "[2004/06/12 09:05:07]  監視を停止しました。");

    core->Command4_Click();
    EXPECT_TRUE(core->form2.Timer1.ticking());
    EXPECT_EQ(logLines().size(), 3u);
    EXPECT_THAT(logLines().back(), StartsWith("[2004/06/12 09:05:07]  監視を開始しました。"));
}

TEST_F(MonitorControlTest, StopFocusOnlyWhenTheWindowIsVisible) {
    view.visible = false;
    core->StartMonitoring();
    EXPECT_EQ(view.stopFocused, 0);
}

TEST_F(MonitorControlTest, PeriodsTheTimerRefusesLeaveThePreviousOne) {
    struct Case {
        const char* time;
        int interval;
        bool ticking;
    };
    // Each start follows the one before, so a refused period keeps the last accepted one.
    const Case cases[] = {{"10", 10000, true}, {"70", 10000, true}, {"-5", 10000, true},
                          {"60", 60000, true}, {"0", 0, false},     {"abc", 0, false}, {"2", 2000, true}};
    for (const auto& c : cases) {
        core->g.settings.LogInterval = c.time;
        core->StartMonitoring();
        EXPECT_EQ(core->form2.Timer1.interval(), c.interval) << c.time;
        EXPECT_EQ(core->form2.Timer1.ticking(), c.ticking) << c.time;
    }
}

TEST_F(MonitorControlTest, MissingIconFileKeepsTheWindowIconButCountsAsShown) {
    std::remove(appFile("zentnetoff.ico").c_str());
    core->g.IconShown = "zentneton.ico";
    core->Command5_Click();
    EXPECT_EQ(core->g.IconShown, "zentnetoff.ico");
    EXPECT_EQ(core->form2.windowIconFile, "");
    EXPECT_EQ(machine.shell.trayShown.iconFile, "");
}

TEST_F(MonitorControlTest, ConnectionStateFollowsTheFlagsInOrder) {
    struct Case {
        std::uint32_t flags;
        const char* text;
    };
    // Read one after the other: a reading without a kind keeps the previous kind.
    const Case cases[] = {
        {0, "接続 : ｵﾝﾗｲﾝ＞"},
        {platform::INTERNET_CONNECTION_LAN, "接続 : ｵﾝﾗｲﾝ＞LAN"},
        {0, "接続 : ｵﾝﾗｲﾝ＞LAN"},
        {platform::INTERNET_CONNECTION_LAN | platform::INTERNET_CONNECTION_PROXY, "接続 : ｵﾝﾗｲﾝ＞ﾌﾟﾛｸｼ"},
        {platform::INTERNET_CONNECTION_MODEM, "接続 : ｵﾝﾗｲﾝ＞ﾓﾃﾞﾑ"},
        {platform::INTERNET_CONNECTION_OFFLINE | platform::INTERNET_CONNECTION_LAN, "接続 : ｵﾌﾗｲﾝ"},
    };
    for (const auto& c : cases) {
        machine.inet.flags = c.flags;
        core->MonitorTick();
        EXPECT_EQ(core->form2.Label1[2], c.text) << c.flags;
    }
}

TEST_F(MonitorControlTest, LocalAddressSkipsLoopbackAndStaysEmptyWhenUnresolved) {
    core->ShowLocalIP();
    EXPECT_EQ(core->form2.Label1[4], "");
    EXPECT_EQ(machine.sockets.startups, 1);
    EXPECT_EQ(machine.sockets.cleanups, 1);

    machine.sockets.hosts["simhost"] = platform::HostEnt{"simhost", {}, 4, {{127, 0, 1, 1}, {192, 168, 3, 7}}};
    core->ShowLocalIP();
    EXPECT_EQ(core->form2.Label1[4], "ﾛｰｶﾙIP : 192.168.3.7");
}

}  // namespace
}  // namespace zent::test
