#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTreeWidget>

#include "Form2.h"
#include "MonitorCore.h"
#include "SimMachine.h"
#include "graphMove.h"
#include "TempDir.h"
#include "TextRoom.h"

namespace zent::test {
namespace {

class Form2Test : public ::testing::Test {
protected:
    Form2Test() : core(machine.platform()), window(core) { core.setView(&window); }
    TempDir dir;
    platform::sim::SimMachine machine;
    core::MonitorCore core;
    core::Form2 window;
};

TEST_F(Form2Test, ControlsStandAtTheirPlacesWithTheirCaptions) {
    struct Place {
        QWidget* widget;
        QRect pixels;
        QString caption;
    };
    const std::vector<Place> places{
        {window.cmdVER, {4, 360, 73, 25}, "TOOL(&T)"},
        {window.Command6, {84, 360, 73, 25}, "ﾛｸﾞ保存(&S)"},
        {window.Command7, {164, 360, 73, 25}, "ﾛｸﾞ読込(&L)"},
        {window.Command1, {244, 360, 73, 25}, "削除(&D)"},
        {window.Command4, {324, 360, 73, 25}, "開始(&R)"},
        {window.Command5, {404, 360, 73, 25}, "停止(&E)"},
        {window.cmdOPTION, {484, 360, 73, 25}, "ｵﾌﾟｼｮﾝ(&O)"},
        {window.Command2, {564, 360, 73, 25}, "終了(&X)"},
        {window.lblJu, {0, 0, 640, 160}, {}},
        {window.ListView5, {-1, 160, 642, 160}, {}},
        {window.graphMove2, {0, 392, 645, 37}, {}},
    };
    for (const auto& p : places) {
        EXPECT_EQ(p.widget->geometry(), placeForText(*p.widget, p.pixels)) << p.caption.toStdString();
        if (auto* button = qobject_cast<QAbstractButton*>(p.widget)) {
            EXPECT_EQ(button->text(), p.caption);
        }
    }
    // The check box stands under the caption of its frame, which may need more room than
    // designed, and above the buttons.
    const QRect check = placeForText(*window.ResolveHostchk, {8, 336, 94, 17});
    EXPECT_EQ(window.ResolveHostchk->x(), 8);
    EXPECT_GE(window.ResolveHostchk->y(), 336);
    EXPECT_EQ(window.ResolveHostchk->size(), check.size());
    EXPECT_LE(window.ResolveHostchk->geometry().bottom(), 359);
    EXPECT_EQ(window.ResolveHostchk->text(), "ホストIP表示");
    EXPECT_TRUE(window.ResolveHostchk->isChecked());
    EXPECT_FALSE(window.Command5->isEnabled());
    EXPECT_EQ(window.ListView5->columnCount(), 6);
    EXPECT_EQ(window.ListView5->headerItem()->text(0), "アプリケーション");
    // Status cells left to right: 0, 4, 1, 2, 3.
    EXPECT_LT(window.Label1[0]->geometry().x(), window.Label1[4]->geometry().x());
    EXPECT_LT(window.Label1[4]->geometry().x(), window.Label1[1]->geometry().x());
    EXPECT_LT(window.Label1[1]->geometry().x(), window.Label1[2]->geometry().x());
    EXPECT_LT(window.Label1[2]->geometry().x(), window.Label1[3]->geometry().x());
    EXPECT_EQ(window.Label1[0]->textFormat(), Qt::PlainText);
}

TEST_F(Form2Test, ShowsTheCoreStateAfterStartAndStop) {
    ASSERT_TRUE(core.Main(dir.path()));
    EXPECT_EQ(window.windowTitle(), "Zent_Quonda2 v1.00");
    EXPECT_FALSE(window.Command4->isEnabled());
    EXPECT_TRUE(window.Command5->isEnabled());
    EXPECT_FALSE(window.cmdOPTION->isEnabled());
    EXPECT_FALSE(window.Command6->isEnabled());
    EXPECT_FALSE(window.Command7->isEnabled());
    EXPECT_EQ(window.Label1[3]->text(), "ﾛｸﾞ間隔 : 10 秒");
    EXPECT_EQ(window.lblJu->model()->rowCount(), 2);
    EXPECT_EQ(window.lblJu->palette().color(QPalette::Base), QColor(Qt::white));

    window.Command5->click();
    EXPECT_TRUE(window.Command4->isEnabled());
    EXPECT_FALSE(window.Command5->isEnabled());
    EXPECT_EQ(window.lblJu->model()->rowCount(), 3);
    EXPECT_EQ(window.lblJu->model()->index(2, 0).data().toString(), "[2004/06/12 09:05:07]  監視を停止しました。");
}

TEST_F(Form2Test, ClosingHidesAndTheCoreKeepsRunning) {
    ASSERT_TRUE(core.Main(dir.path()));
    window.showWindow();
    ASSERT_TRUE(window.isVisible());
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(core.form2.Timer1.ticking());
    window.showWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.lblJu->model()->rowCount(), 2);
}

TEST_F(Form2Test, TempDirIsTheSystemsTemporaryFolder) {
    machine.system.tempPath = dir.path() + "/";
    EXPECT_EQ(window.GetTempDir(), dir.path() + "/");
}

TEST_F(Form2Test, LogViewHoldsFiftyThousandLinesAndSelectsTheLast) {
    window.showWindow();
    for (int i = 0; i < 50000; ++i) core.addLine("line " + std::to_string(i));
    window.selectLastLogLine();
    EXPECT_EQ(window.lblJu->currentIndex().row(), 49999);
    EXPECT_EQ(window.lblJu->currentIndex().data().toString(), "line 49999");
}

TEST_F(Form2Test, LogColoursFollowTheColourValues) {
    core.form2.lblJuBackColor = 0x00FF0000;  // blue in 0x00BBGGRR
    core.form2.lblJuForeColor = 0x000000FF;  // red
    window.refresh();
    EXPECT_EQ(window.lblJu->palette().color(QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(window.lblJu->palette().color(QPalette::Text), QColor(255, 0, 0));
}

}  // namespace
}  // namespace zent::test

namespace zent::test {
namespace {

TEST(Form2GraphTest, TheGraphCarriesItsStoredPropertiesAndTakesTheReceivedCounts) {
    TempDir dir;
    platform::sim::SimMachine machine;
    machine.ipHelper.table = {platform::MibIfRow{1, "lo", 0, 0, 64}, platform::MibIfRow{2, "eth0", 0, 0, 64}};
    machine.ipHelper.counters[2] = {{1000, 0}, {51000, 0}, {400000, 0}};
    core::MonitorCore core(machine.platform());
    core::Form2 window(core);
    core.setView(&window);
    ASSERT_TRUE(core.Main(dir.path()));
    window.showWindow();
    EXPECT_EQ(window.graphMove2->MaxValue(), 100000.0f);
    EXPECT_EQ(window.graphMove2->GraphColor(), 16777088);
    EXPECT_EQ(window.graphMove2->GridColor(), 16711680);
    EXPECT_EQ(window.graphMove2->BackColor(), 0);

    const std::size_t before = window.graphMove2->model().samples().size();
    core.Timer1_Timer();
    EXPECT_EQ(window.graphMove2->model().samples().size(), before);  // the first sample only records
    core.Timer1_Timer();
    core.Timer1_Timer();
    const auto& samples = window.graphMove2->model().samples();
    ASSERT_EQ(samples.size(), before + 2);
    EXPECT_EQ(samples[samples.size() - 2], 50000.0f);
    EXPECT_EQ(samples.back(), 100000.0f);
}

}  // namespace
}  // namespace zent::test
