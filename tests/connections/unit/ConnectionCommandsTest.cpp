#include <gmock/gmock.h>

#include <set>

#include "../ConnectionFixture.h"

namespace zent::test {
namespace {

using ::testing::ElementsAre;

constexpr int kLeft = 1, kRight = 2, kMiddle = 4;

// Programs whose files exist, so their names are what the file system reports.
class ConnectionCommandsTest : public ConnectionTest {
protected:
    ConnectionCommandsTest() {
        writeFileBytes(dir.file("ssh"), "");
        writeFileBytes(dir.file("curl"), "");
        ownedBy(1, 100, dir.file("ssh"), 11);
        ownedBy(2, 200, dir.file("curl"), 22);
        tickWith(establishedRows(3));  // rows 0 (ssh), 1 (curl), 2 (no owner)
    }
    void rightClick(int tag) {
        viewer.ListView5_ItemClick(tag);
        viewer.ListView5_MouseUp(kRight, true);
    }
};

TEST_F(ConnectionCommandsTest, OnlyARightReleaseOverASelectedRowPopsUpTheMenu) {
    viewer.ListView5_ItemClick(0);
    viewer.ListView5_MouseUp(kLeft, true);
    viewer.ListView5_MouseUp(kMiddle, true);
    viewer.ListView5_MouseUp(kRight, false);
    EXPECT_TRUE(view.menus.empty());
    viewer.ListView5_MouseUp(kRight, true);
    ASSERT_EQ(view.menus.size(), 1u);
    EXPECT_EQ(view.menus[0].closeConnection, "切断する : ssh");
    EXPECT_EQ(view.menus[0].closeProgram, "アプリケーションを閉じる : ssh");
    EXPECT_TRUE(view.menus[0].closeProgramEnabled);
}

TEST_F(ConnectionCommandsTest, TheSelectionIsTheClickedRecord) {
    viewer.ListView5_ItemClick(1);
    EXPECT_EQ(viewer.TVHost, static_cast<std::int32_t>(ipv4(10, 0, 0, 1)));
    EXPECT_EQ(viewer.TVPath, dir.file("curl"));
    EXPECT_EQ(viewer.TVTAG, 1);
    EXPECT_EQ(viewer.TVPI, 200);
    // A tag outside TcpRows keeps the rest of the selection.
    viewer.ListView5_ItemClick(2001);
    EXPECT_EQ(viewer.TVTAG, 2001);
    EXPECT_EQ(viewer.TVPath, dir.file("curl"));
    EXPECT_EQ(viewer.TVPI, 200);
}

TEST_F(ConnectionCommandsTest, ResultsNameTheProgramInTheirMessage) {
    struct Case {
        const char* name;
        int tag;
        bool close;  // else terminate
        std::function<void()> arrange;
        std::string menuProgram;  // after " : "
        bool programEnabled;
        std::string message;
    };
    const std::vector<Case> cases{
        {"closed", 0, true, [] {}, "ssh", true, " アプリケーション：ssh の切断処理に成功しました。"},
        {"close refused", 0, true,
         [this] { machine.ipHelper.setTcpResult = [](const platform::MibTcpRow&) { return platform::ERROR_ACCESS_DENIED; }; },
         "ssh", true, " アプリケーション：ssh の切断処理に失敗しました。"},
        {"closed, no program", 2, true, [] {}, "Unknown", false, " アプリケーション：Unknown の切断処理に成功しました。"},
        {"terminated", 1, false, [] {}, "curl", true, " アプリケーション：curlの終了処理に成功しました。"},
        {"terminate of a process that is gone", 1, false, [this] { machine.processes.processes.erase(200); }, "curl",
         true, " アプリケーション：curl の終了処理に失敗しました。"},
        {"the program file deleted since the list was built", 0, true, [this] { std::remove(dir.file("ssh").c_str()); },
         "", true, " アプリケーション： の切断処理に成功しました。"},
    };
    for (const auto& c : cases) {
        machine.shell.messageBoxes.clear();
        view.menus.clear();
        machine.ipHelper.setTcpResult = nullptr;
        c.arrange();
        rightClick(c.tag);
        ASSERT_EQ(view.menus.size(), 1u) << c.name;
        EXPECT_EQ(view.menus[0].closeConnection, "切断する : " + c.menuProgram) << c.name;
        EXPECT_EQ(view.menus[0].closeProgram, "アプリケーションを閉じる : " + c.menuProgram) << c.name;
        EXPECT_EQ(view.menus[0].closeProgramEnabled, c.programEnabled) << c.name;
        if (c.close) viewer.CloseConnection_Click();
        else viewer.CloseProgram_Click();
        ASSERT_EQ(machine.shell.messageBoxes.size(), 1u) << c.name;
        EXPECT_EQ(machine.shell.messageBoxes[0].text, c.message) << c.name;
        EXPECT_EQ(machine.shell.messageBoxes[0].title, "Zent_Quonda2") << c.name;
        EXPECT_EQ(machine.shell.messageBoxes[0].style, platform::MB_OK) << c.name;
    }
}

TEST_F(ConnectionCommandsTest, CommandsActOnTheRowThePopupNamedAfterARebuildMovedTheRecords) {
    viewer.ListView5_ItemClick(1);  // curl's connection, cookie 1002, started at 22
    // A rebuild meanwhile puts other connections at every index.
    auto others = establishedRows(4);
    for (auto& row : others) {
        row.cookie += 500;
        row.dwLocalPort = netPort(50000);
    }
    machine.ipHelper.socketOwners = {{1, 300}, {2, 300}, {3, 300}, {4, 300}};
    machine.processes.processes[300] = {dir.file("ssh"), 33};
    tickWith(others);
    ASSERT_EQ(viewer.table.TcpRows[1].ProcessId, 300);

    viewer.ListView5_MouseUp(kRight, true);
    EXPECT_EQ(view.menus.back().closeConnection, "切断する : curl");
    viewer.ListView5_ItemClick(3);  // a click after the popup opened changes nothing for it
    viewer.CloseConnection_Click();
    ASSERT_EQ(machine.ipHelper.setTcpCalls.size(), 1u);
    EXPECT_EQ(machine.ipHelper.setTcpCalls[0].cookie, 1002u);
    EXPECT_EQ(machine.ipHelper.setTcpCalls[0].dwLocalPort, netPort(40001));
    viewer.CloseProgram_Click();
    EXPECT_THAT(machine.processes.terminateCalls, ElementsAre(std::pair<std::uint32_t, std::uint64_t>{200, 22}));
    EXPECT_EQ(machine.processes.processes.count(300), 1u);
}

TEST_F(ConnectionCommandsTest, ATargetThatWasReplacedIsReportedAsAFailure) {
    // The platform knows connections by their cookie, processes by their start time.
    machine.ipHelper.setTcpResult = [](const platform::MibTcpRow& row) {
        return row.cookie == 1001u ? platform::NERR_Success : platform::ERROR_FILE_NOT_FOUND;
    };
    rightClick(0);
    machine.processes.processes[100].startTime = 99;  // pid 100 now names another process
    machine.ipHelper.tcpTable[0].cookie = 7777;        // a newer connection on the same ports
    viewer.CloseProgram_Click();
    machine.ipHelper.setTcpResult = [](const platform::MibTcpRow& row) {
        return row.cookie == 7777u ? platform::NERR_Success : platform::ERROR_FILE_NOT_FOUND;
    };
    viewer.CloseConnection_Click();
    EXPECT_THAT(messageTexts(), ElementsAre(" アプリケーション：ssh の終了処理に失敗しました。",
                                            " アプリケーション：ssh の切断処理に失敗しました。"));
    EXPECT_EQ(machine.processes.processes.count(100), 1u);
}

// curl's row was listed while process 200 held the socket; by the time the command
// runs, 200 may have let go of it (its child 250 keeps the connection).
TEST_F(ConnectionCommandsTest, TerminateEndsTheProcessThatHoldsTheConnectionWhenTheCommandRuns) {
    struct Case {
        const char* how;
        std::set<std::uint32_t> holders;  // of the row's socket, when the command runs
        std::string message;
        std::set<std::uint32_t> left;     // of the processes 90, 200, 250
    };
    const std::string succeeded = " アプリケーション：curlの終了処理に成功しました。";
    const std::string failed = " アプリケーション：curl の終了処理に失敗しました。";
    const Case cases[] = {
        {"still held by the process listed", {200, 250}, succeeded, {90, 250}},
        {"let go of; a child running curl keeps it", {250}, succeeded, {90, 200}},
        {"let go of; only another program holds it", {90}, failed, {90, 200, 250}},
        {"let go of; nobody holds it", {}, failed, {90, 200, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        machine.processes.processes = {{90, {dir.file("ssh"), 9}}, {200, {dir.file("curl"), 22}}, {250, {dir.file("curl"), 25}}};
        machine.processes.socketHolders = {{2, c.holders}};
        machine.shell.messageBoxes.clear();
        rightClick(1);
        viewer.CloseProgram_Click();
        EXPECT_THAT(messageTexts(), ElementsAre(c.message));
        std::set<std::uint32_t> left;
        for (const auto& [pid, image] : machine.processes.processes) left.insert(pid);
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(ConnectionCommandsTest, WithoutAClickedRecordTheCommandsAskNothing) {
    viewer.ListView5_ItemClick(2001);
    viewer.ListView5_MouseUp(kRight, true);
    ASSERT_EQ(view.menus.size(), 1u);
    EXPECT_EQ(view.menus[0].closeConnection, "切断する : Unknown");
    EXPECT_FALSE(view.menus[0].closeProgramEnabled);
    viewer.CloseConnection_Click();
    viewer.CloseProgram_Click();
    EXPECT_TRUE(machine.ipHelper.setTcpCalls.empty());
    EXPECT_TRUE(machine.processes.terminateCalls.empty());
    EXPECT_THAT(messageTexts(), ElementsAre(" アプリケーション：Unknown の切断処理に失敗しました。",
                                            " アプリケーション：Unknown の終了処理に失敗しました。"));
}

}  // namespace
}  // namespace zent::test
