#include <gmock/gmock.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "GlobalAddress.h"
#include "SimMachine.h"
#include "ToolWindowHost.h"
#include "frmMACHINE.h"

namespace zent::tools {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::StartsWith;

// The tool window on the simulated machine, opened through its host as the main
// window and the tray menu open it.
class frmMACHINETest : public ::testing::Test {
protected:
    frmMACHINETest() : host(machine.platform(), [this] { return computerName; }) { host.show(); }

    frmMACHINE& window() {
        frmMACHINE* open = host.window();
        if (open == nullptr) throw std::logic_error("the tool window is not open");
        return *open;
    }
    // Lets Qt run (timers, deferred deletes) and the machine answer, until done or a limit.
    void runUntil(const std::function<bool()>& done, int limitMs = 20000) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < limitMs) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            machine.pump.yield();
        }
    }
    void closeAndSettle() {
        QPointer<frmMACHINE> old = &window();
        window().Unload();
        runUntil([&] { return old.isNull(); });
    }
    // Each listen test takes a few microseconds, as a real one does.
    void slowListenTests() {
        machine.sockets.duringListenTest = [](std::uint16_t) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(5);
            while (std::chrono::steady_clock::now() < until) {
            }
        };
    }
    std::vector<std::string> boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : machine.shell.messageBoxes) texts.push_back(box.text);
        return texts;
    }

    platform::sim::SimMachine machine;
    std::string computerName = "SIMHOST";
    ToolWindowHost host;
};

TEST_F(frmMACHINETest, OpensOnTheMessengerTabWithItsFourTabsAndControls) {
    frmMACHINE& w = window();
    EXPECT_EQ(w.windowTitle(), "TOOL@ZENT");
    EXPECT_EQ(w.size(), QSize(414, 185));
    ASSERT_EQ(w.SSTab1->count(), 4);
    EXPECT_EQ(w.SSTab1->tabText(0), "メッセンジャ");
    EXPECT_EQ(w.SSTab1->tabText(1), "ポートチェック");
    EXPECT_EQ(w.SSTab1->tabText(2), "グローバルIP");
    EXPECT_EQ(w.SSTab1->tabText(3), "LANマシン");
    EXPECT_EQ(w.SSTab1->currentIndex(), 0);
    EXPECT_EQ(w.SSTab1->geometry(), QRect(8, 4, 399, 175));

    struct Caption {
        QWidget* widget;
        QString text;
    };
    const std::vector<Caption> captions{
        {w.Frame3, "PC名もしくはIPアドレスを入力して送信ボタンを押してください"},
        {w.Label1, "相手先(PC名／IPアドレス)"},
        {w.Label2, "送信元"},
        {w.Label3, "メッセージ内容"},
        {w.Command1, "送信"},
        {w.Frame2, "オープン状態ポートチェック"},
        {w.cmdScan, "チェック開始"},
        {w.Frame1, "グローバルIPアドレス取得"},
        {w.cmdGET, "取得"},
        {w.Frame4, "LAN環境内のマシン名、IPアドレス一覧を取得できます"},
        {w.Command2, "調査開始"},
        {w.Command3, "キャンセル"},
        {w.Command4, "キャンセル"},
        {w.Command5, "キャンセル"},
        {w.Command6, "キャンセル"},
    };
    for (const auto& c : captions) {
        QString shown;
        if (auto* box = qobject_cast<QGroupBox*>(c.widget)) shown = box->title();
        if (auto* label = qobject_cast<QLabel*>(c.widget)) shown = label->text();
        if (auto* button = qobject_cast<QPushButton*>(c.widget)) shown = button->text();
        EXPECT_EQ(shown, c.text);
    }
    // Each tab's action button and its cancel button, 1335 x 315 twips.
    for (QPushButton* button : {w.Command1, w.cmdScan, w.cmdGET, w.Command2})
        EXPECT_EQ(button->geometry(), QRect(300, 120, 89, 21));
    for (QPushButton* button : {w.Command3, w.Command4, w.Command5, w.Command6})
        EXPECT_EQ(button->geometry(), QRect(204, 120, 89, 21));

    EXPECT_EQ(w.Text7->text(), "SIMHOST");
    EXPECT_TRUE(w.Text7->isReadOnly());
    EXPECT_TRUE(w.Text5->text().isEmpty());
    EXPECT_TRUE(w.Text6->toPlainText().isEmpty());
    for (QLineEdit* bound : {w.Text1, w.Text2}) {
        EXPECT_TRUE(bound->isReadOnly());
        EXPECT_FALSE(bound->isEnabled());
        EXPECT_EQ(bound->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }
    EXPECT_EQ(w.Text1->text(), "1");
    EXPECT_EQ(w.Text2->text(), "65535");
    EXPECT_DOUBLE_EQ(w.Text5->font().pointSizeF(), 11.25);
}

TEST_F(frmMACHINETest, SendShowsTheResultAndKeepsTheButtonOffMeanwhile) {
    struct Case {
        std::uint32_t status;
        const char* box;
    };
    const Case cases[] = {{platform::NERR_Success, "送信が成功しました。"},
                          {platform::NERR_NameNotFound, "PC名もしくはIPアドレスを確認してください。"},
                          {platform::NERR_NetworkError, "送信に失敗しました。"}};
    frmMACHINE& w = window();
    w.Text5->setText("KEIRI-PC");
    w.Text6->setPlainText("会議です\n3時から");
    bool enabledDuringSend = true;
    machine.netApi.duringMessageSend = [&] { enabledDuringSend = w.Command1->isEnabled(); };
    for (const Case& c : cases) {
        machine.shell.messageBoxes.clear();
        machine.netApi.messageStatus = c.status;
        bool enabledDuringBox = true;
        machine.shell.onMessageBox = [&](const platform::sim::MessageBoxCall&) { enabledDuringBox = w.Command1->isEnabled(); };
        w.Command1->click();
        EXPECT_FALSE(enabledDuringSend);
        EXPECT_TRUE(machine.shell.messageBoxes.empty());  // the status comes later
        EXPECT_FALSE(w.Command1->isEnabled());
        runUntil([&] { return w.Command1->isEnabled(); });
        EXPECT_FALSE(enabledDuringBox);
        EXPECT_TRUE(w.Command1->isEnabled());
        ASSERT_EQ(machine.shell.messageBoxes.size(), 1u);
        EXPECT_EQ(machine.shell.messageBoxes[0].text, c.box);
        EXPECT_EQ(machine.shell.messageBoxes[0].title, "Zent_Quonda2");
        EXPECT_EQ(machine.shell.messageBoxes[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    // Lines end in CR LF, as a multi-line box holds them.
    EXPECT_THAT(machine.netApi.messageCalls.back(), ElementsAre("", "KEIRI-PC", "SIMHOST", "会議です\r\n3時から"));
}

TEST_F(frmMACHINETest, ARecipientThatIsNoNameIsRefusedWithoutASend) {
    window().Text5->setText("bad/name");
    window().Command1->click();
    EXPECT_TRUE(machine.netApi.messageCalls.empty());
    EXPECT_THAT(boxes(), ElementsAre("PC名もしくはIPアドレスを確認してください。"));
}

TEST_F(frmMACHINETest, TheMessageHoldsFiftyCharacters) {
    window().Text6->setPlainText(QString(60, QChar(u'あ')));
    EXPECT_EQ(window().Text6->toPlainText(), QString(50, QChar(u'あ')));
}

// The message box takes at the cursor only what fits in 50 units as sent (a line
// break is CR LF, two), as a box with a maximum length does.
TEST_F(frmMACHINETest, TheMessageBoxRefusesAtTheCursorWhatWouldGoPastFiftyUnitsAsSent) {
    const QString pair = QString::fromUtf8("😀");
    const QString full(50, QChar(u'x'));
    const QString x48(48, QChar(u'x'));
    const QString x49(49, QChar(u'x'));
    const QString digits = "0123456789012345678901234567890123456789012345";  // 46
    enum class Input { Type, Enter, Paste, Compose };
    struct Case {
        const char* what;
        QString before;
        int cursor;
        int selected;  // characters selected after the cursor
        Input input;
        QString given;
        QString after;
        int cursorAfter;
    };
    const Case cases[] = {
        {"typing at the start of a full box", full, 0, 0, Input::Type, "a", full, 0},
        {"typing in the middle of a full box", full, 20, 0, Input::Type, "ab", full, 20},
        {"typing over a selection", full, 10, 2, Input::Type, "abc", full.left(10) + "ab" + full.mid(12), 12},
        {"a paste in the middle", digits, 20, 0, Input::Paste, "ABCDEFGH",
         digits.left(20) + "ABCD" + digits.mid(20), 24},
        {"a paste over a selection", full, 5, 3, Input::Paste, "123456", full.left(5) + "123" + full.mid(8), 8},
        {"a pasted line break counts two", digits, 46, 0, Input::Paste, "A\r\nBC", digits + "A\nB", 49},
        {"Enter in the last two units", x48, 48, 0, Input::Enter, "", x48 + "\n", 49},
        {"Enter in the last unit", x49, 0, 0, Input::Enter, "", x49, 0},
        {"a composed text", digits, 0, 0, Input::Compose, "会議室です", "会議室で" + digits, 4},
        {"a character of two units in the last one", x49, 49, 0, Input::Compose, pair, x49, 49},
    };
    for (const Case& c : cases) {
        QPlainTextEdit* box = window().Text6;
        box->setPlainText(c.before);
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(c.cursor);
        cursor.setPosition(c.cursor + c.selected, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
        switch (c.input) {
            case Input::Type:
                QTest::keyClicks(box, c.given);
                break;
            case Input::Enter:
                QTest::keyClick(box, Qt::Key_Return);
                break;
            case Input::Paste:
                QGuiApplication::clipboard()->setText(c.given);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                break;
            case Input::Compose: {
                QInputMethodEvent composed;
                composed.setCommitString(c.given);
                QCoreApplication::sendEvent(box, &composed);
                break;
            }
        }
        EXPECT_EQ(box->toPlainText().toStdString(), c.after.toStdString()) << c.what;
        EXPECT_EQ(box->textCursor().position(), c.cursorAfter) << c.what;
    }
}

TEST_F(frmMACHINETest, WhatTheMessageBoxRefusedLeavesItsUndoAsItWas) {
    QPlainTextEdit* box = window().Text6;
    QTest::keyClicks(box, "hello ");
    QGuiApplication::clipboard()->setText(QString(60, QChar(u'y')));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    const QString full = "hello " + QString(44, QChar(u'y'));
    ASSERT_EQ(box->toPlainText().toStdString(), full.toStdString());
    box->moveCursor(QTextCursor::Start);
    QTest::keyClicks(box, "z");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->toPlainText().toStdString(), full.toStdString());
    // The refused keys left no step behind: undo takes back the paste, redo brings it again.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->toPlainText().toStdString(), "hello ");
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(box->toPlainText().toStdString(), full.toStdString());
}

TEST_F(frmMACHINETest, ClosingDuringASendShowsNoBoxAndTheWindowGoes) {
    frmMACHINE& open = window();
    QPointer<frmMACHINE> w = &open;
    open.Text5->setText("KEIRI-PC");
    machine.netApi.duringMessageSend = [&] { open.Command3->click(); };
    open.Command1->click();
    EXPECT_TRUE(machine.shell.messageBoxes.empty());
    EXPECT_EQ(host.window(), nullptr);
    runUntil([&] { return w.isNull(); });
    EXPECT_TRUE(w.isNull());
}

TEST_F(frmMACHINETest, PortCheckListsThePortsInUseAndEndsWithTheSeconds) {
    machine.sockets.portsInUse = {7, 9, 65535};
    frmMACHINE& w = window();
    w.Text4->setPlainText("old");
    w.cmdScan->click();
    EXPECT_EQ(w.Text3->text(), "開始しました。");
    EXPECT_TRUE(w.Text4->toPlainText().isEmpty());
    EXPECT_EQ(machine.sockets.listenTests, 0u);  // the check starts once the event loop has had its turn
    EXPECT_TRUE(w.cmdScan->isEnabled());
    runUntil([&] { return !w.portCheckRunning(); });
    EXPECT_EQ(w.Text4->toPlainText(), "7\n9\n65535\n");
    EXPECT_THAT(w.Text3->text().toStdString(), StartsWith("完了しました。"));
    EXPECT_THAT(w.Text3->text().toStdString(), EndsWith(" 秒"));
}

TEST_F(frmMACHINETest, ASecondPressDuringACheckIsIgnored) {
    machine.sockets.portsInUse = {5};
    slowListenTests();
    frmMACHINE& w = window();
    w.cmdScan->click();
    runUntil([&] { return machine.sockets.listenTests > 100; });
    ASSERT_TRUE(w.portCheckRunning());
    w.cmdScan->click();
    EXPECT_EQ(w.Text4->toPlainText(), "5\n");  // not emptied: the check went on
    runUntil([&] { return !w.portCheckRunning(); });
    EXPECT_EQ(machine.sockets.listenTests, 65535u);
}

TEST_F(frmMACHINETest, ClosingStopsTheCheck) {
    slowListenTests();
    frmMACHINE& w = window();
    w.cmdScan->click();
    runUntil([&] { return machine.sockets.listenTests > 0; });
    closeAndSettle();
    const auto tested = machine.sockets.listenTests;
    for (int n = 0; n < 50; ++n) QCoreApplication::processEvents();
    EXPECT_EQ(machine.sockets.listenTests, tested);
    EXPECT_LT(tested, 65535u);
}

TEST_F(frmMACHINETest, GlobalAddressShowsThePageAndAFailureKeepsTheText) {
    frmMACHINE& w = window();
    machine.inet.pages[kAddressEchoPage] = {true, 200, "203.0.113.7\n", {}};
    machine.inet.fetchDelayYields = 2;
    w.cmdGET->click();
    EXPECT_FALSE(w.cmdGET->isEnabled());
    runUntil([&] { return w.cmdGET->isEnabled(); });
    EXPECT_EQ(w.TextIP->text(), "203.0.113.7 ");
    machine.inet.pages[kAddressEchoPage] = {false, 0, {}, "no answer in time"};
    w.cmdGET->click();
    runUntil([&] { return w.cmdGET->isEnabled(); });
    EXPECT_EQ(w.TextIP->text(), "203.0.113.7 ");
    EXPECT_TRUE(machine.shell.messageBoxes.empty());
}

TEST_F(frmMACHINETest, ClosingDuringAFetchCancelsIt) {
    machine.inet.pages[kAddressEchoPage] = {true, 200, "203.0.113.7", {}};
    machine.inet.fetchDelayYields = 1000;
    window().cmdGET->click();
    closeAndSettle();
    EXPECT_EQ(machine.inet.cancelledFetches.size(), 1u);
    EXPECT_EQ(machine.inet.fetchAnswers.size(), 0u);
}

TEST_F(frmMACHINETest, LanSurveyWritesItsLinesAndItsStatus) {
    machine.mpr.topLevel = {platform::sim::SimMpr::domainEntry("WORKGROUP")};
    machine.mpr.domainMachines["WORKGROUP"] = {platform::sim::SimMpr::machineEntry("KEIRI-PC")};
    machine.sockets.machines["KEIRI-PC"] = platform::HostEnt{"", {}, 4, {{192, 168, 0, 5}}};
    machine.ipHelper.neighbours[0x0500A8C0] = {0x00, 0x1A, 0x2B, 0x0C, 0x0D, 0xFF};
    machine.mpr.openDelayYields = 2;
    frmMACHINE& w = window();
    w.Text8->setPlainText("old");
    w.Command2->click();
    EXPECT_FALSE(w.Command2->isEnabled());
    EXPECT_EQ(w.Text9->text(), "調査中です。");
    EXPECT_EQ(w.Text8->toPlainText(), "Microsoft Windows Network\n");
    runUntil([&] { return w.Command2->isEnabled(); });
    EXPECT_EQ(w.Text8->toPlainText(), "Microsoft Windows Network\n【WORKGROUP】\nKEIRI-PC,192.168.0.5,00:1A:2B:0C:0D:FF\n");
    EXPECT_EQ(w.Text9->text(), "完了しました。");
}

TEST_F(frmMACHINETest, ALongSurveyLineWrapsAndTheListScrollsOnlyUpAndDown) {
    // A name without blanks that is wider than the box is broken where the box ends.
    const std::string longName = "KEIRI-PC-NO-" + std::string(80, 'X');
    machine.mpr.topLevel = {platform::sim::SimMpr::domainEntry("WORKGROUP")};
    machine.mpr.domainMachines["WORKGROUP"] = {platform::sim::SimMpr::machineEntry(longName)};
    frmMACHINE& w = window();
    w.SSTab1->setCurrentIndex(3);
    w.Command2->click();
    runUntil([&] { return w.Command2->isEnabled(); });
    ASSERT_EQ(w.Text8->toPlainText().toStdString(), "Microsoft Windows Network\n【WORKGROUP】\n" + longName + ",,\n");
    QCoreApplication::processEvents();
    const QTextBlock line = w.Text8->document()->findBlockByNumber(2);
    ASSERT_NE(line.layout(), nullptr);
    EXPECT_GT(line.layout()->lineCount(), 1);
    EXPECT_EQ(w.Text8->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(w.Text8->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(w.Text8->verticalScrollBar()->isVisible());
}

TEST_F(frmMACHINETest, ClosingDuringTheSurveyEndsItWithoutWriting) {
    machine.mpr.topLevel = {platform::sim::SimMpr::domainEntry("WORKGROUP")};
    machine.mpr.domainMachines["WORKGROUP"] = {platform::sim::SimMpr::machineEntry("PC1")};
    machine.sockets.machineDelayYields = 1000;
    window().Command2->click();
    runUntil([&] { return !machine.sockets.machineLookupCalls.empty(); });
    closeAndSettle();
    EXPECT_EQ(machine.mpr.enumerations.openCount(), 0u);
    machine.deliverToolAnswers(true);  // the late answer finds no window
    EXPECT_TRUE(machine.ipHelper.arpCalls.empty());
}

TEST_F(frmMACHINETest, OpeningAgainWhileOpenShowsTheSameWindow) {
    frmMACHINE& first = window();
    first.SSTab1->setCurrentIndex(2);
    host.show();
    EXPECT_EQ(host.window(), &first);
    EXPECT_EQ(first.SSTab1->currentIndex(), 2);
}

TEST_F(frmMACHINETest, OpeningAfterACloseMakesAFreshWindow) {
    window().Text5->setText("KEIRI-PC");
    window().Text6->setPlainText("hello");
    window().TextIP->setText("203.0.113.7");
    window().SSTab1->setCurrentIndex(3);
    closeAndSettle();
    EXPECT_EQ(host.window(), nullptr);
    computerName = "RENAMED";
    host.show();
    ASSERT_NE(host.window(), nullptr);
    EXPECT_TRUE(window().Text5->text().isEmpty());
    EXPECT_TRUE(window().Text6->toPlainText().isEmpty());
    EXPECT_TRUE(window().TextIP->text().isEmpty());
    EXPECT_EQ(window().SSTab1->currentIndex(), 0);
    EXPECT_EQ(window().Text7->text(), "RENAMED");
}

TEST_F(frmMACHINETest, TheCloseBoxUnloadsLikeCancel) {
    QPointer<frmMACHINE> w = &window();
    window().close();
    EXPECT_EQ(host.window(), nullptr);
    runUntil([&] { return w.isNull(); });
    EXPECT_TRUE(w.isNull());
}

}  // namespace
}  // namespace zent::tools
