#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QTreeWidget>

#include "../ConnectionFixture.h"
#include "Form2.h"
#include "MainWindowConnections.h"
#include "TextRoom.h"
#include "frmMENU.h"

namespace zent::test {
namespace {

using ::testing::ElementsAre;

// The main window with its connection viewer on the simulated machine, online.
class ConnectionListWidgetTest : public SimMachineTest {
protected:
    ConnectionListWidgetTest() : core(machine.platform()), window(core), connections(core, window) {
        core.setView(&window);
        core.g.AppDir = dir.path() + "/";
        core.form2.LastOnline = true;
        list = window.ListView5;
        menu = &window.menuHost();
        for (const char* program : {"zsh", "curl", "ssh"}) writeFileBytes(dir.file(program), "");
        window.show();
    }
    ~ConnectionListWidgetTest() override { menu->PopMenu.hide(); }

    // Rows 0 to 4: zsh :9, curl :80, no owner :443, ssh :40000, a listening sshd.
    void listConnections() {
        std::vector<platform::MibTcpExRow> rows{
            tcpRow(platform::MIB_TCP_STATE_ESTAB, 9, ipv4(10, 0, 0, 1), 5001, 1),
            tcpRow(platform::MIB_TCP_STATE_ESTAB, 80, ipv4(10, 0, 0, 2), 5002, 2),
            tcpRow(platform::MIB_TCP_STATE_TIME_WAIT, 443, ipv4(10, 0, 0, 3), 5003, 0),
            tcpRow(platform::MIB_TCP_STATE_CLOSE_WAIT, 40000, ipv4(10, 0, 0, 4), 5004, 4),
            tcpRow(platform::MIB_TCP_STATE_LISTEN, 22, 0, 0, 5),
        };
        owner(1, 100, "zsh", 11);
        owner(2, 200, "curl", 22);
        owner(4, 400, "ssh", 44);
        owner(5, 500, "sshd", 55);
        machine.ipHelper.tcpTable = rows;
        core.Timer3_Timer();
    }
    void owner(std::uint64_t inode, std::uint32_t pid, const std::string& program, std::uint64_t start) {
        machine.ipHelper.socketOwners[inode] = pid;
        machine.processes.socketHolders[inode] = {pid};
        machine.processes.processes[pid] = {dir.file(program), start};
    }
    std::vector<std::string> column(int c) const {
        std::vector<std::string> texts;
        for (int k = 0; k < list->topLevelItemCount(); ++k) texts.push_back(list->topLevelItem(k)->text(c).toStdString());
        return texts;
    }
    QTreeWidgetItem* rowOf(const std::string& application) const {
        for (int k = 0; k < list->topLevelItemCount(); ++k)
            if (list->topLevelItem(k)->text(0).toStdString() == application) return list->topLevelItem(k);
        return nullptr;
    }
    void mouse(QEvent::Type type, Qt::MouseButton button, QTreeWidgetItem* item) {
        const QPoint at = item ? list->visualItemRect(item).center() : QPoint(5, list->viewport()->height() - 5);
        QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), button,
                          type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &event);
    }
    void click(Qt::MouseButton button, QTreeWidgetItem* item) {
        mouse(QEvent::MouseButtonPress, button, item);
        mouse(QEvent::MouseButtonRelease, button, item);
    }
    connections::ConnectionViewer& viewer() { return connections.viewer; }

    core::MonitorCore core;
    core::Form2 window;
    connections::MainWindowConnections connections;
    QTreeWidget* list = nullptr;
    core::frmMENU* menu = nullptr;
};

TEST_F(ConnectionListWidgetTest, TheListHasSixColumnsAndCentresAllButTheFirst) {
    listConnections();
    ASSERT_EQ(list->columnCount(), 6);
    const QStringList captions{"アプリケーション", "ローカルポート", "リモートホスト", "リモートポート", "状態", "パス"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(list->headerItem()->text(c), captions[c]);
        // 1440 twips, or what the caption needs when that is more.
        EXPECT_EQ(list->header()->sectionSize(c), sectionWidthForText(*list->header(), c, 96));
        const int expected = c == 0 ? 0 : int(Qt::AlignCenter);
        EXPECT_EQ(list->headerItem()->textAlignment(c) & int(Qt::AlignHorizontal_Mask),
                  expected & int(Qt::AlignHorizontal_Mask));
        EXPECT_EQ(list->topLevelItem(0)->textAlignment(c) & int(Qt::AlignHorizontal_Mask),
                  expected & int(Qt::AlignHorizontal_Mask));
    }
}

TEST_F(ConnectionListWidgetTest, RowsAreSortedByProgramAndEachKeepsItsOwnRecord) {
    listConnections();
    EXPECT_THAT(column(0), ElementsAre("Unknown", "curl", "ssh", "zsh"));
    EXPECT_THAT(column(1), ElementsAre("443", "80", "40000", "9"));
    EXPECT_THAT(column(2), ElementsAre("10.0.0.3", "10.0.0.2", "10.0.0.4", "10.0.0.1"));
    EXPECT_THAT(column(3), ElementsAre("5003", "5002", "5004", "5001"));
    EXPECT_THAT(column(4), ElementsAre("TIME_WAIT", "ESTABLISHED", "CLOSE_WAIT", "ESTABLISHED"));
    EXPECT_THAT(column(5), ElementsAre("", dir.file("curl"), dir.file("ssh"), dir.file("zsh")));
    // A click on a caption sorts by that column; ports sort by their value.
    list->header()->setSortIndicator(1, Qt::AscendingOrder);
    EXPECT_THAT(column(1), ElementsAre("9", "80", "443", "40000"));
    // The next rebuild keeps the user's order.
    machine.ipHelper.tcpTable.pop_back();
    core.Timer3_Timer();
    EXPECT_THAT(column(1), ElementsAre("9", "80", "443", "40000"));
    EXPECT_TRUE(list->updatesEnabled());
}

TEST_F(ConnectionListWidgetTest, EachRowShowsItsProgramsIconAndRowsWithoutAPathTheQuestionMark) {
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString(dir.file("curl.png"))));
    machine.shell.programIcons[dir.file("curl")] = {"", dir.file("curl.png")};
    machine.shell.programIcons[dir.file("ssh")] = {"no-such-theme-icon-here", ""};
    listConnections();
    auto& icons = connections.list.icons();
    EXPECT_EQ(rowOf("Unknown")->icon(0).cacheKey(), icons.questionIcon().cacheKey());
    EXPECT_FALSE(icons.questionIcon().pixmap(16).isNull());
    EXPECT_EQ(rowOf("curl")->icon(0).pixmap(16).toImage().pixelColor(8, 8), QColor(255, 0, 0));
    EXPECT_EQ(rowOf("ssh")->icon(0).cacheKey(), icons.genericIcon().cacheKey());  // a theme without that icon
    EXPECT_EQ(rowOf("zsh")->icon(0).cacheKey(), icons.genericIcon().cacheKey());  // the desktop knows no icon
    EXPECT_FALSE(icons.genericIcon().isNull());
    // Icons are asked for once per path.
    machine.ipHelper.tcpTable.pop_back();
    core.Timer3_Timer();
    EXPECT_EQ(machine.shell.iconCalls.size(), 3u);
    EXPECT_EQ(rowOf("curl")->icon(0).pixmap(16).toImage().pixelColor(8, 8), QColor(255, 0, 0));
}

TEST_F(ConnectionListWidgetTest, TheListNeitherRepaintsNorSortsWhileItIsRebuilt) {
    machine.pump.processQtEvents = true;
    viewer().yieldEvery = {};  // a yield at every row
    int yields = 0;
    machine.pump.hook = [&] {
        ++yields;
        EXPECT_FALSE(list->updatesEnabled());
        EXPECT_FALSE(list->isSortingEnabled());
    };
    listConnections();
    machine.pump.hook = nullptr;
    EXPECT_GE(yields, 8);
    EXPECT_TRUE(list->updatesEnabled());
    EXPECT_TRUE(list->isSortingEnabled());
}

TEST_F(ConnectionListWidgetTest, AStrangeProgramNameShowsOnOneLineAndAsItIs) {
    const std::string odd = dir.file("R&D\ntool");
    writeFileBytes(odd, "");
    listConnections();
    machine.processes.processes[200].path = odd;
    machine.ipHelper.tcpTable.pop_back();
    core.Timer3_Timer();
    QTreeWidgetItem* row = rowOf("R&D tool");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(5).toStdString(), dir.file("R&D tool"));
    EXPECT_EQ(machine.shell.iconCalls.back(), odd);  // the icon of the path as found
    click(Qt::RightButton, row);
    EXPECT_EQ(menu->CloseConnection->text(), "切断する : R&&D tool");  // shown as "R&D tool"
    EXPECT_EQ(menu->CloseProgram->text(), "アプリケーションを閉じる : R&&D tool");
}

TEST_F(ConnectionListWidgetTest, ARightClickPopsUpBothCommandsNamingTheProgram) {
    listConnections();
    click(Qt::LeftButton, rowOf("curl"));
    EXPECT_FALSE(menu->PopMenu.isVisible());
    click(Qt::RightButton, rowOf("ssh"));
    ASSERT_TRUE(menu->PopMenu.isVisible());
    EXPECT_EQ(menu->PopMenu.title(), "PopMenu");
    ASSERT_EQ(menu->PopMenu.actions().size(), 2);
    EXPECT_EQ(menu->PopMenu.actions()[0]->text(), "切断する : ssh");
    EXPECT_EQ(menu->PopMenu.actions()[1]->text(), "アプリケーションを閉じる : ssh");
    EXPECT_TRUE(menu->CloseProgram->isEnabled());
    menu->PopMenu.hide();

    click(Qt::RightButton, rowOf("Unknown"));
    ASSERT_TRUE(menu->PopMenu.isVisible());
    EXPECT_EQ(menu->CloseConnection->text(), "切断する : Unknown");
    EXPECT_EQ(menu->CloseProgram->text(), "アプリケーションを閉じる : Unknown");
    EXPECT_FALSE(menu->CloseProgram->isEnabled());
}

TEST_F(ConnectionListWidgetTest, NoMenuWithoutASelectedRow) {
    EXPECT_EQ(menu->CloseConnection->text(), "切断する");  // as designed, until it first pops up
    EXPECT_EQ(menu->CloseProgram->text(), "アプリケーションを閉じる");
    listConnections();
    click(Qt::RightButton, nullptr);  // below the rows
    EXPECT_FALSE(menu->PopMenu.isVisible());
    EXPECT_EQ(list->currentItem(), nullptr);
}

TEST_F(ConnectionListWidgetTest, TheChosenCommandRunsAfterTheMenuAndReportsInAMessageBox) {
    listConnections();
    click(Qt::RightButton, rowOf("curl"));
    menu->CloseConnection->trigger();
    EXPECT_TRUE(machine.ipHelper.setTcpCalls.empty());  // not inside the menu
    QApplication::processEvents();
    ASSERT_EQ(machine.ipHelper.setTcpCalls.size(), 1u);
    EXPECT_EQ(machine.ipHelper.setTcpCalls[0].cookie, 1002u);

    click(Qt::RightButton, rowOf("zsh"));
    menu->CloseProgram->trigger();
    QApplication::processEvents();
    EXPECT_THAT(machine.processes.terminateCalls, ElementsAre(std::pair<std::uint32_t, std::uint64_t>{100, 11}));
    EXPECT_THAT(messageTexts(), ElementsAre(" アプリケーション：curl の切断処理に成功しました。",
                                            " アプリケーション：zshの終了処理に成功しました。"));
    EXPECT_EQ(machine.shell.messageBoxes[1].title, "Zent_Quonda2");
    // The list stays as it was until the watcher sees the count change.
    EXPECT_EQ(list->topLevelItemCount(), 4);
}

TEST_F(ConnectionListWidgetTest, UncheckingTheBoxShowsHostNamesAsTheyCome) {
    machine.sockets.lookupAnswers[{10, 0, 0, 2}] = {0, "web.lan"};
    machine.sockets.lookupDelayYields[{10, 0, 0, 2}] = 1000;
    listConnections();
    window.ResolveHostchk->click();
    EXPECT_FALSE(window.ResolveHostchk->isChecked());
    EXPECT_EQ(rowOf("curl")->text(2), "読込み中...");
    machine.sockets.deliverLookups(true);
    EXPECT_EQ(rowOf("curl")->text(2), "web.lan");
    EXPECT_EQ(rowOf("zsh")->text(2), "10.0.0.1");
    window.ResolveHostchk->click();
    EXPECT_EQ(rowOf("curl")->text(2), "10.0.0.2");
}

TEST_F(ConnectionListWidgetTest, OfflineEmptiesAndDisablesTheList) {
    listConnections();
    machine.inet.online = false;
    core.Timer3_Timer();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_FALSE(list->isEnabled());
    machine.inet.online = true;
    core.Timer3_Timer();
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

}  // namespace
}  // namespace zent::test
namespace zent::test {
namespace {

// The main window as the program builds it, its connection list included: every
// caption, and the sort arrow beside the one the list is sorted by, has its room,
// whichever column the list is sorted by.
TEST_F(ConnectionListWidgetTest, EveryTextOfTheMainWindowHasTheRoomItNeedsWhicheverColumnSorts) {
    listConnections();
    for (int sorted : {0, 1, 2, 3, 4, 5, 0}) {
        SCOPED_TRACE("sorted by column " + std::to_string(sorted));
        list->sortByColumn(sorted, Qt::AscendingOrder);
        EXPECT_THAT(textsWithoutRoom(window), ::testing::IsEmpty());
        // A column gives the arrow's room back when the arrow leaves it.
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(list->header()->sectionSize(c), sectionWidthForText(*list->header(), c, 96)) << c;
    }
}

}  // namespace
}  // namespace zent::test
