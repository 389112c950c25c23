#include <gmock/gmock.h>

#include <QLabel>

#include "../../core/CoreFixture.h"
#include "AlertWidgetFixture.h"
#include "MonitorAlerts.h"

namespace zent::alerts::test {
namespace {

using ::testing::ElementsAre;

platform::SessionInfo2 session(const char* machine, const char* user) {
    platform::SessionInfo2 s;
    s.sesi2_cname = machine;
    s.sesi2_username = user;
    s.sesi2_cltype_name = "SMB3_11";
    return s;
}

// The monitor core on the simulated machine raising real popups through the driver.
class MonitorAlertsTest : public AlertWidgetTest {
protected:
    void SetUp() override {
        core = std::make_unique<core::MonitorCore>(machine.platform());
        core->setView(&view);
        core->g.AppDir = dir.path() + "/";
        core->g.OSFamily = "NT";
        core->raisePopup = monitorAlertHook(context());
    }
    void TearDown() override {
        core.reset();  // the driver goes with the hook
        AlertWidgetTest::TearDown();
    }
    // The live popups' texts, by slot.
    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        std::vector<frmAlertWindow*> all;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<frmAlertWindow*>(w); p && !p->isUnloaded()) all.push_back(p);
        std::stable_sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->Slot() < b->Slot(); });
        for (auto* p : all) texts.push_back(std::to_string(p->Slot()) + ":" + p->lblMessage->text().toStdString());
        return texts;
    }

    zent::test::TempDir dir;
    zent::test::FakeView view;
    std::unique_ptr<core::MonitorCore> core;
};

TEST_F(MonitorAlertsTest, ThreeSessionsAtOnceRaiseThreePopupsInListOrder) {
    machine.netApi.sessions = {session("KEIRI-PC", "taro"), session("SOUMU-PC", "hana"), session("EIGYO-PC", "jiro")};
    core->MonitorTick();
    EXPECT_THAT(shown(), ElementsAre("1:【 Zent Monitor 】\n[マシン名]\nKEIRI-PC\n[ユーザ名]\ntaro\n",
                                     "2:【 Zent Monitor 】\n[マシン名]\nSOUMU-PC\n[ユーザ名]\nhana\n",
                                     "3:【 Zent Monitor 】\n[マシン名]\nEIGYO-PC\n[ユーザ名]\njiro\n"));
    // The same count again raises none.
    core->MonitorTick();
    EXPECT_EQ(shown().size(), 3u);
    // They close by themselves, and their slots are free again.
    tick(600);
    settle();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(slotMask.bits(), 0);
}

TEST_F(MonitorAlertsTest, NoPopupsWhenWindowIsOff) {
    core->g.settings.WindowFlag = 0;
    machine.netApi.sessions = {session("KEIRI-PC", "taro")};
    core->MonitorTick();
    EXPECT_TRUE(shown().empty());
}

TEST_F(MonitorAlertsTest, NamesFromOtherMachinesCannotAddLinesToThePopup) {
    machine.netApi.sessions = {session("EVIL\r\n[ユーザ名]\r\nadmin", "u")};
    core->MonitorTick();
    EXPECT_THAT(shown(), ElementsAre("1:【 Zent Monitor 】\n[マシン名]\nEVIL  [ユーザ名]  admin\n[ユーザ名]\nu\n"));
}

}  // namespace
}  // namespace zent::alerts::test
