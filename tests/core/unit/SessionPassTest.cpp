#include <gmock/gmock.h>
#include <stdexcept>

#include "../CoreFixture.h"
#include "LogStamp.h"

namespace zent::test {
namespace {

using ::testing::ElementsAre;
using platform::SessionInfo2;

SessionInfo2 session(std::optional<std::string> machine, std::optional<std::string> user,
                     std::optional<std::string> clientType = std::string("SMB3_11")) {
    SessionInfo2 s;
    s.sesi2_cname = std::move(machine);
    s.sesi2_username = std::move(user);
    s.sesi2_cltype_name = std::move(clientType);
    return s;
}

class SessionPassTest : public CoreTest {
protected:
    void SetUp() override {
        core->g.OSFamily = "NT";
        core->form2.lblSoJu[0] = "2048";
        core->form2.lblSoJu[1] = "100";
        writeFileBytes(appFile("zentneton.ico"), "i");
        writeFileBytes(appFile("zentnetdie.ico"), "i");
        writeFileBytes(appFile("zentnetoff.ico"), "i");
    }
    void pass() { core->RefreshSessions("SERVER"); }
    std::vector<std::string> rows(const std::vector<core::SessionRow>& list) const {
        std::vector<std::string> out;
        for (const auto& r : list) out.push_back(r.machine + "/" + r.user);
        return out;
    }
    static core::MachineList list(const char* state, std::vector<std::string> entries) {
        core::MachineList l;
        l[0] = state;
        for (std::size_t i = 0; i < entries.size(); ++i) l[i + 1] = entries[i];
        return l;
    }
};

TEST_F(SessionPassTest, SessionLinesListsTipCountAndServerCell) {
    machine.netApi.sessions = {session("A", "taro"), session("B", "hana", std::nullopt)};
    pass();
    EXPECT_THAT(logLines(),
                ElementsAre("[2004/06/12 09:05:07]  PC : A USER : taro OS : SMB3_11 送信 : 100 バイト 受信 : 2.00 KB",
                            "[2004/06/12 09:05:07]  PC : B USER : hana OS :  送信 : 100 バイト 受信 : 2.00 KB"));
    EXPECT_THAT(rows(core->form2.ListView2), ElementsAre("A/taro", "B/hana"));
    EXPECT_TRUE(core->form2.ListView1.empty());
    EXPECT_EQ(core->g.TrayTip, "[A][B]");
    EXPECT_EQ(machine.shell.trayShown.szTip, "[A][B]");
    EXPECT_EQ(core->form2.Label1[1], "接続数 : 2");
    EXPECT_EQ(core->form2.Label1[0], "ｻｰﾊﾞ : SERVER");
    EXPECT_EQ(core->g.IconWanted, "zentneton.ico");
    EXPECT_EQ(core->g.IconShown, "zentneton.ico");
    EXPECT_EQ(machine.shell.trayShown.iconFile, appFile("zentneton.ico"));
    EXPECT_EQ(core->form2.Timer2.interval(), 0);
}

TEST_F(SessionPassTest, SessionsWithoutAUserAreNotCountedAndNoSessionGivesTheTrafficLine) {
    machine.netApi.sessions = {session("A", ""), session("B", std::nullopt)};
    core->g.TrayTip = "old";
    pass();
    EXPECT_TRUE(logLines().empty());
    EXPECT_EQ(core->form2.Label1[1], "接続数 : 0");
    EXPECT_EQ(core->g.IconWanted, "zentnetoff.ico");
    EXPECT_EQ(core->g.TrayTip, "Zent_Quonda  －監視中－");
    EXPECT_TRUE(core->form2.ListView2.empty());

    machine.netApi.sessions.clear();
    pass();
    EXPECT_THAT(logLines(), ElementsAre("[2004/06/12 09:05:07]  送信 : 100 バイト  受信 : 2.00 KB"));

    // Nothing received this tick, or the "packet" setting off: no line.
    core->form2.lblSoJu[0] = "0";
    pass();
    core->form2.lblSoJu[0] = "5";
    core->g.settings.PacketFlag = 0;
    pass();
    EXPECT_EQ(logLines().size(), 1u);
}

struct ListCase {
    const char* name;
    std::vector<std::string> deny;   // empty: disabled
    std::vector<std::string> allow;  // empty: disabled
    const char* denyState;
    const char* allowState;
    std::vector<std::string> violations;  // "deny" or "allow", in order
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class SessionListTable : public SessionPassTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(SessionListTable, QueuesWhatBreaksAnEnabledList) {
    const ListCase& c = GetParam();
    core->g.DenyList = list(c.denyState, c.deny);
    core->g.AllowList = list(c.allowState, c.allow);
    machine.netApi.sessions = {session("PC1", "taro")};
    pass();
    std::vector<std::string> found;
    for (const auto& line : logLines()) {
        if (line.find("アクセス拒否違反の為､PC1に対して切断処理を実行しました｡") != std::string::npos) found.push_back("deny");
        if (line.find("アクセス許可違反の為､PC1に対して切断処理を実行しました｡") != std::string::npos) found.push_back("allow");
    }
    EXPECT_EQ(found, c.violations);
    EXPECT_EQ(core->form2.ListView1.size(), c.violations.size());
    for (const auto& row : core->form2.ListView1) EXPECT_EQ(row.machine + "/" + row.user, "PC1/taro");
    EXPECT_EQ(core->form2.Timer2.interval(), c.violations.empty() ? 0 : 100);
    EXPECT_EQ(core->g.IconWanted, c.violations.empty() ? "zentneton.ico" : "zentnetdie.ico");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionListTable,
    ::testing::Values(
        ListCase{"denyNames", {"PC1"}, {}, "OK", "NG", {"deny"}},
        ListCase{"denyOther", {"PC2"}, {}, "OK", "NG", {}},
        ListCase{"denyDisabled", {"PC1"}, {}, "NG", "NG", {}},
        ListCase{"denyLowerOk", {"PC1"}, {}, "ok", "NG", {}},
        ListCase{"denyCaseDiffers", {"pc1"}, {}, "OK", "NG", {}},
        ListCase{"denyLaterRow", {"", "X", "PC1"}, {}, "OK", "NG", {"deny"}},
        ListCase{"allowNames", {}, {"PC1"}, "NG", "OK", {}},
        ListCase{"allowMissing", {}, {"PC2"}, "NG", "OK", {"allow"}},
        ListCase{"allowAllEmpty", {}, {}, "NG", "OK", {"allow"}},
        ListCase{"allowCaseDiffers", {}, {"pc1"}, "NG", "OK", {"allow"}},
        ListCase{"bothDenyNotAllowed", {"PC1"}, {"PC2"}, "OK", "OK", {"deny", "allow"}},
        ListCase{"bothOnBoth", {"PC1"}, {"PC1"}, "OK", "OK", {"deny"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SessionPassTest, EmptyListEntriesNeverMatchAnEmptyMachineName) {
    core->g.DenyList = list("OK", {});
    core->g.AllowList = list("OK", {});
    machine.netApi.sessions = {session("", "taro")};
    pass();
    // Not on the deny list, so only the allow list is broken.
    ASSERT_EQ(core->form2.ListView1.size(), 1u);
    EXPECT_EQ(core->form2.ListView1[0].machine, "");
}

TEST_F(SessionPassTest, PagesAreFollowedThroughTheResumeHandleAndFailuresEndTheEnumeration) {
    platform::SessionEnumPage first{platform::ERROR_MORE_DATA, {session("A", "u1")}, 1, 3};
    platform::SessionEnumPage second{platform::ERROR_MORE_DATA, {session("B", "u2")}, 1, 3};
    platform::SessionEnumPage last{platform::NERR_Success, {session("C", "u3")}, 1, 3};
    machine.netApi.sessionPages = {first, second, last};
    pass();
    EXPECT_THAT(rows(core->form2.ListView2), ElementsAre("A/u1", "B/u2", "C/u3"));
    EXPECT_THAT(machine.netApi.sessionResumeHandlesSeen, ElementsAre(0u, 1u, 2u));
    EXPECT_EQ(machine.pump.yields, 3);

    // A failing call ends it: the sessions before it count, its own records are not read.
    machine.netApi.sessionPages = {first, {platform::ERROR_ACCESS_DENIED, {session("X", "x")}, 1, 1}};
    pass();
    EXPECT_THAT(rows(core->form2.ListView2), ElementsAre("A/u1"));
    EXPECT_EQ(core->form2.Label1[1], "接続数 : 1");

    // A server that keeps saying "more" without records does not spin.
    machine.netApi.sessionPages.clear();
    for (int i = 0; i < 5; ++i) machine.netApi.sessionPages.push_back({platform::ERROR_MORE_DATA, {}, 0, 9});
    pass();
    EXPECT_EQ(machine.netApi.sessionPages.size(), 4u);

    // Entries read beyond the records delivered are not trusted.
    machine.netApi.sessionPages = {{platform::NERR_Success, {session("A", "u1")}, 5, 5}};
    pass();
    EXPECT_EQ(core->form2.ListView2.size(), 1u);
}

TEST_F(SessionPassTest, ServerDownKeepsTheProgramGoing) {
    machine.netApi.sessionStatus = platform::ERROR_ACCESS_DENIED;
    pass();
    EXPECT_EQ(core->form2.Label1[1], "接続数 : 0");
    EXPECT_EQ(core->g.TrayTip, "Zent_Quonda  －監視中－");
    EXPECT_THAT(logLines(), ElementsAre("[2004/06/12 09:05:07]  共有セッションを取得できませんでした（エラーNo.5）。"));
}

// One pass: the server's status, whether it lists a session, and the lines the pass adds.
struct UnreadStep {
    std::uint32_t status;
    bool session;
    std::vector<std::string> lines;
};

TEST_F(SessionPassTest, AnUnreadableSessionListIsLoggedOncePerRunOfFailedReads) {
    const std::string stamp = "[2004/06/12 09:05:07]";
    const std::string denied = stamp + "  共有セッションを取得できませんでした（エラーNo.5）。";
    const std::string seen = stamp + "  PC : A USER : taro OS : SMB3_11 送信 : 100 バイト 受信 : 2.00 KB";
    const std::string traffic = stamp + "  送信 : 100 バイト  受信 : 2.00 KB";
    const std::vector<UnreadStep> steps{
        {platform::ERROR_ACCESS_DENIED, false, {denied}},
        {platform::ERROR_ACCESS_DENIED, false, {}},
        {platform::ERROR_ACCESS_DENIED, true, {}},
        {platform::NERR_Success, true, {seen}},  // a read ends the run
        {platform::ERROR_ACCESS_DENIED, false, {denied}},
        {platform::NERR_Success, false, {traffic}},
        {platform::NERR_ServiceNotInstalled, false, {stamp + "  共有セッションを取得できませんでした（エラーNo.2184）。"}},
        {platform::ERROR_TIMEOUT, false, {}},
    };
    std::size_t logged = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("pass " + std::to_string(i + 1));
        const UnreadStep& step = steps[i];
        machine.netApi.sessionStatus = step.status;
        machine.netApi.sessions.clear();
        if (step.session) machine.netApi.sessions = {session("A", "taro")};
        pass();
        const auto lines = logLines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(logged), lines.end()), step.lines);
        logged = lines.size();
        // A failed read counts no session, as the pass says.
        const bool read = step.status == platform::NERR_Success;
        EXPECT_EQ(core->form2.Label1[1], read && step.session ? "接続数 : 1" : "接続数 : 0");
        EXPECT_EQ(core->g.IconWanted, read && step.session ? "zentneton.ico" : "zentnetoff.ico");
        EXPECT_EQ(core->form2.Label1[0], "ｻｰﾊﾞ : SERVER");
    }
}

TEST_F(SessionPassTest, AReadThatFailsAfterAPageIsLoggedAfterThatPagesSessions) {
    machine.netApi.sessionPages = {{platform::ERROR_MORE_DATA, {session("A", "u1")}, 1, 2},
                                   {platform::ERROR_ACCESS_DENIED, {}, 0, 0}};
    pass();
    EXPECT_THAT(logLines(),
                ElementsAre("[2004/06/12 09:05:07]  PC : A USER : u1 OS : SMB3_11 送信 : 100 バイト 受信 : 2.00 KB",
                            "[2004/06/12 09:05:07]  共有セッションを取得できませんでした（エラーNo.5）。"));
    EXPECT_EQ(core->form2.Label1[1], "接続数 : 1");
}

TEST_F(SessionPassTest, CutQueueIsCutOnEveryTickUntilTheNextPassAndNamesItsOwnRows) {
    core->g.DenyList = list("OK", {"PC1", "PC2"});
    core->g.AllowList = list("OK", {"PC2"});
    machine.netApi.sessions = {session("PC1", "taro"), session("PC2", "hana"), session("", "ghost")};
    machine.netApi.deleteStatus = [](const std::string&, const std::string&) { return platform::NERR_Success; };
    pass();
    EXPECT_THAT(rows(core->form2.ListView1), ElementsAre("PC1/taro", "PC1/taro", "PC2/hana", "/ghost"));
    core->Timer2_Timer();
    core->Timer2_Timer();
    std::vector<std::string> calls;
    for (const auto& c : machine.netApi.deleteCalls) calls.push_back(c.uncClientName + "/" + c.userName);
    // Every row is cut, the one without a machine name too, on every tick.
    EXPECT_THAT(calls, ElementsAre("\\\\PC1/taro", "\\\\PC1/taro", "\\\\PC2/hana", "\\\\/ghost", "\\\\PC1/taro",
                                   "\\\\PC1/taro", "\\\\PC2/hana", "\\\\/ghost"));
    EXPECT_EQ(machine.netApi.deleteRounds, 2);
    EXPECT_EQ(core->form2.ListView1.size(), 4u);
    EXPECT_EQ(core->form2.Timer2.interval(), 100);

    // The next pass empties the queue and stops the cutter when nothing breaks a list.
    machine.netApi.sessions = {session("OK1", "x")};
    core->g.AllowList = list("OK", {"OK1"});
    pass();
    EXPECT_TRUE(core->form2.ListView1.empty());
    EXPECT_EQ(core->form2.Timer2.interval(), 0);
    machine.netApi.deleteCalls.clear();
    core->Timer2_Timer();
    EXPECT_TRUE(machine.netApi.deleteCalls.empty());
}

TEST_F(SessionPassTest, EverySessionLoggedAsCutIsCut) {
    core->g.DenyList = list("OK", {"BAD", "192.0.2.9"});
    core->g.AllowList = list("OK", {"GOOD", "BAD"});
    machine.netApi.sessions = {session("GOOD", "a"), session("BAD", "b"),       session("", "c"),
                               session("192.0.2.9", "d"), session("OTHER", "e"), session("GOOD", "f")};
    machine.netApi.sessions[2].sesi2_cname.reset();  // a null name, as a server may give it
    pass();
    core->Timer2_Timer();

    std::vector<std::string> loggedAsCut;
    for (const auto& line : logLines()) {
        const auto end = line.find("に対して切断処理を実行しました｡");
        if (end == std::string::npos) continue;
        const auto start = line.find("違反の為､") + std::string("違反の為､").size();
        loggedAsCut.push_back(line.substr(start, end - start));
    }
    EXPECT_THAT(loggedAsCut, ElementsAre("BAD", "", "192.0.2.9", "192.0.2.9", "OTHER"));
    std::vector<std::string> left;
    for (const auto& s : machine.netApi.sessions) left.push_back(s.sesi2_cname.value_or("") + "/" + *s.sesi2_username);
    EXPECT_THAT(left, ElementsAre("GOOD/a", "GOOD/f"));
}

TEST_F(SessionPassTest, AFailingDeleteNeitherStopsTheRoundNorTheCutter) {
    core->g.DenyList = list("OK", {"PC1", "PC2"});
    machine.netApi.sessions = {session("PC1", "taro"), session("PC2", "hana")};
    pass();
    int calls = 0;
    machine.netApi.deleteStatus = [&](const std::string& client, const std::string&) -> std::uint32_t {
        ++calls;
        if (client == "\\\\PC1") throw std::runtime_error("worker failed");
        return platform::NERR_Success;
    };
    EXPECT_NO_THROW(core->Timer2_Timer());
    EXPECT_EQ(calls, 2);
    // The next tick runs again: the round is not left marked as under way.
    EXPECT_NO_THROW(core->Timer2_Timer());
    EXPECT_EQ(calls, 4);
}

TEST_F(SessionPassTest, MoreThan255SessionsAreAllCountedAndCut) {
    core->g.AllowList = list("OK", {"NOBODY"});
    for (int i = 0; i < 300; ++i) machine.netApi.sessions.push_back(session("PC" + std::to_string(i), "u"));
    int popups = 0;
    core->raisePopup = [&](const std::string&) { ++popups; };
    core->MonitorTick();
    EXPECT_EQ(core->form2.Label1[1], "接続数 : 300");
    EXPECT_EQ(core->form2.ListView1.size(), 300u);
    EXPECT_EQ(popups, 300);
    core->Timer2_Timer();
    EXPECT_EQ(machine.netApi.deleteCalls.size(), 300u);
}

TEST_F(SessionPassTest, ControlCharactersCannotForgeLogLines) {
    machine.netApi.sessions = {session("EVIL\r\n[2004/06/12 09:05:07]  PC : FAKE", "u\tser", "SMB\n2")};
    pass();
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines()[0].find('\n'), std::string::npos);
    EXPECT_EQ(logLines()[0].find('\r'), std::string::npos);
    EXPECT_EQ(logLines()[0].find('\t'), std::string::npos);
    EXPECT_EQ(core->g.TrayTip.find('\n'), std::string::npos);
    // The queue keeps the name as the server gave it, so the cut names the real session.
    EXPECT_EQ(core->form2.ListView2[0].machine, "EVIL\r\n[2004/06/12 09:05:07]  PC : FAKE");
}

TEST_F(SessionPassTest, BeepsOncePerSessionWhenSetTo) {
    core->g.settings.BeepFlag = 1;
    machine.netApi.sessions = {session("A", "a"), session("B", "b"), session("C", "")};
    pass();
    EXPECT_EQ(machine.shell.beeps, 2);
}

TEST_F(SessionPassTest, PopupsComeWhenTheCountChangesAndWindowIsOn) {
    std::vector<std::string> popups;
    core->raisePopup = [&](const std::string& text) { popups.push_back(text); };
    machine.netApi.sessions = {session("A", "taro"), session("B", "hana")};
    core->MonitorTick();
    EXPECT_THAT(popups, ElementsAre("[マシン名]\r\nA\r\n[ユーザ名]\r\ntaro\r\n", "[マシン名]\r\nB\r\n[ユーザ名]\r\nhana\r\n"));
    core->MonitorTick();
    EXPECT_EQ(popups.size(), 2u);
    machine.netApi.sessions = {session("B", "hana")};
    core->MonitorTick();
    EXPECT_EQ(popups.size(), 3u);
    machine.netApi.sessions.clear();
    core->MonitorTick();
    EXPECT_EQ(popups.size(), 3u);
    EXPECT_EQ(core->LastPopupCount, 0u);

    core->g.settings.WindowFlag = 0;
    machine.netApi.sessions = {session("A", "taro")};
    core->MonitorTick();
    EXPECT_EQ(popups.size(), 3u);
    EXPECT_EQ(core->LastPopupCount, 0u);
}

TEST_F(SessionPassTest, APopupThatCannotBeRaisedDoesNotKeepTheNextBack) {
    std::vector<std::string> raised;
    core->raisePopup = [&](const std::string& text) {
        raised.push_back(text);
        if (raised.size() == 1) throw std::overflow_error("refused");
    };
    machine.netApi.sessions = {session("A", "taro"), session("B", "hana"), session("C", "jiro")};
    EXPECT_NO_THROW(core->MonitorTick());
    EXPECT_EQ(raised.size(), 3u);
    EXPECT_EQ(core->LastPopupCount, 3u);
}

TEST_F(SessionPassTest, PopupsShowNamesFromOtherMachinesOnOneLineEach) {
    std::vector<std::string> popups;
    core->raisePopup = [&](const std::string& text) { popups.push_back(text); };
    machine.netApi.sessions = {session("EVIL\r\n[ユーザ名]", "u\tser\x1b")};
    core->MonitorTick();
    EXPECT_THAT(popups, ElementsAre("[マシン名]\r\nEVIL  [ユーザ名]\r\n[ユーザ名]\r\nu ser \r\n"));
}

TEST_F(SessionPassTest, WindowsMePathLogsAndTipsButListsAndCutsNothing) {
    core->g.OSFamily = "";
    core->g.DenyList = list("OK", {"A"});
    platform::SessionInfo50 a;
    a.sesi50_cname = "A";
    a.sesi50_username = "taro";
    a.sesi50_time = 3725;
    platform::SessionInfo50 b;  // null texts
    machine.netApi.level50Results = {{0, {a, b}, 2, 120}};
    pass();
    EXPECT_THAT(logLines(), ElementsAre("[2004/06/12 09:05:07] PC名 : A USER名 : taro 時間 : 01:02:05 送信数 : 100 バイト 受信数 : 2.00 KB",
                                        "[2004/06/12 09:05:07] PC名 :  USER名 :  時間 : 00:00:00 送信数 : 100 バイト 受信数 : 2.00 KB"));
    EXPECT_EQ(core->form2.Label1[1], "接続数 : 120");
    EXPECT_EQ(core->g.TrayTip, "[A][]");
    EXPECT_TRUE(core->form2.ListView1.empty());
    EXPECT_TRUE(core->form2.ListView2.empty());
    EXPECT_EQ(machine.netApi.level50Calls[0].second, 2600);
    EXPECT_EQ(machine.pump.yields, 0);

    machine.netApi.level50Results = {{0, {}, 0, 0}};
    pass();
    EXPECT_EQ(logLines().back(), "[2004/06/12 09:05:07] 送信数 : 100 バイト 受信数 : 2.00 KB");
}

TEST_F(SessionPassTest, TheTipKeeps64BytesAndNeverSplitsACharacter) {
    std::vector<SessionInfo2> many;
    for (int i = 0; i < 10; ++i) many.push_back(session("マシン" + std::to_string(i), "u"));
    machine.netApi.sessions = many;
    pass();
    const std::string& tip = machine.shell.trayShown.szTip;
    EXPECT_LE(tip.size(), 64u);
    EXPECT_GT(tip.size(), 56u);
    EXPECT_EQ(platform::sanitizeUtf8(tip), tip);
    EXPECT_EQ(core->g.TrayTip.substr(0, tip.size()), tip);
}

TEST_F(SessionPassTest, MissingIconFileLeavesTheIconButTheTipStillChanges) {
    std::remove(appFile("zentneton.ico").c_str());
    core->g.IconShown = "zentnetoff.ico";
    machine.netApi.sessions = {session("A", "a")};
    pass();
    EXPECT_EQ(core->g.IconShown, "zentneton.ico");
    EXPECT_EQ(machine.shell.trayShown.iconFile, "");
    EXPECT_EQ(machine.shell.trayShown.szTip, "[A]");
}

TEST_F(SessionPassTest, ATickThatFallsDueInsideATickIsDropped) {
    machine.netApi.sessions = {session("A", "a")};
    int nested = 0;
    machine.pump.hook = [&] {
        ++nested;
        core->Timer1_Timer();
    };
    core->Timer1_Timer();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(logLines().size(), 1u);
}

}  // namespace
}  // namespace zent::test

namespace zent::test {
namespace {

TEST_F(SessionPassTest, StopWhileThePassWaitsOnTheServerIsNotUndoneByIt) {
    core->g.DenyList = list("OK", {"A"});
    machine.netApi.sessions = {session("A", "taro")};
    machine.netApi.openFiles = {platform::FileInfo3{0, 0, 0, std::string("/srv/x"), std::string("taro")}};
    core->Command4_Click();
    const std::size_t linesAfterStart = logLines().size();
    machine.pump.hook = [&] {
        machine.pump.hook = nullptr;
        core->Command5_Click();  // the user presses Stop while smbstatus runs
    };
    core->Timer1_Timer();
    EXPECT_EQ(core->g.TrayTip, "Zent_Quonda  －停止中－");
    EXPECT_EQ(machine.shell.trayShown.szTip, "Zent_Quonda  －停止中－");
    EXPECT_EQ(core->g.IconShown, "zentnetoff.ico");
    EXPECT_TRUE(core->form2.ListView1.empty());
    EXPECT_EQ(core->form2.Timer2.interval(), 0);
    // Only the stop line came; no session, violation or open-file line.
    ASSERT_EQ(logLines().size(), linesAfterStart + 1);
    EXPECT_EQ(logLines().back(), "[2004/06/12 09:05:07]  監視を停止しました。");
}

TEST_F(SessionPassTest, APageThatBringsTheWholeTotalEndsTheCalls) {
    machine.netApi.sessionPages = {{platform::ERROR_MORE_DATA, {session("A", "u1")}, 1, 1},
                                   {platform::NERR_Success, {session("B", "u2")}, 1, 1}};
    pass();
    EXPECT_THAT(rows(core->form2.ListView2), ElementsAre("A/u1"));
    EXPECT_EQ(machine.netApi.sessionPages.size(), 1u);
}

TEST(PlainLogTextTest, ControlsSeparatorsAndFormatCharactersBecomeBlanks) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\nb\tc\x7f" "d", "a  b c d"},
        {"x\xC2\x85y\xE2\x80\xA8z\xE2\x80\xA9", "x y z "},
        // A right-to-left override must not make "PC" + U+202E + "exe" read as another name.
        {"PC\xE2\x80\xAE" "exe", "PC exe"},
        {"\xE2\x80\x8B\xE2\x80\x8F\xE2\x80\xAA\xE2\x81\xA0\xE2\x81\xA9\xEF\xBB\xBF", "      "},
        // Neighbours of those ranges stay.
        {"\xE2\x80\x8A\xE2\x80\x90\xE2\x80\xAF\xE2\x81\x9F\xE2\x81\xAA",
         "\xE2\x80\x8A\xE2\x80\x90\xE2\x80\xAF\xE2\x81\x9F\xE2\x81\xAA"},
        {"ﾌｧｲﾙ é 名前", "ﾌｧｲﾙ é 名前"},
        // Bytes that are not UTF-8 pass as they came; a cut sequence is not read past the end.
        {"a\xFF" "b\xE2\x80", "a\xFF" "b\xE2\x80"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(core::plainLogText(in), out) << in;
}

}  // namespace
}  // namespace zent::test
