#include <gmock/gmock.h>

#include <optional>

#include "Messenger.h"
#include "SimMachine.h"
#include "Status.h"

namespace zent::tools {
namespace {

using ::testing::ElementsAre;

TEST(MessengerTest, EachStatusHasItsMessageBoxText) {
    struct Case {
        std::uint32_t status;
        const char* text;
    };
    const Case cases[] = {
        {platform::NERR_Success, "送信が成功しました。"},
        {platform::NERR_NameNotFound, "PC名もしくはIPアドレスを確認してください。"},
        {platform::NERR_NetworkError, "送信に失敗しました。"},
        {platform::ERROR_ACCESS_DENIED, "送信に失敗しました。"},
        {platform::NERR_ServiceNotInstalled, "送信に失敗しました。"},
    };
    for (const Case& c : cases) EXPECT_STREQ(messengerResultText(c.status), c.text) << c.status;
}

// The status of a send, once the machine has answered; nothing while it has not.
std::optional<std::uint32_t> sent(platform::sim::SimMachine& machine, const std::string& recipient,
                                  const std::string& text) {
    std::optional<std::uint32_t> status;
    startMessengerSend(machine.netApi, recipient, "SIMHOST", text, [&](std::uint32_t got) { status = got; });
    machine.deliverToolAnswers(true);
    return status;
}

TEST(MessengerTest, ANameOrAnAddressIsSentFromTheLocalComputerAsTyped) {
    platform::sim::SimMachine machine;
    for (const char* recipient : {"KEIRI-PC", "192.168.0.7", "経理ＰＣ"}) {
        machine.netApi.messageStatus = platform::NERR_Success;
        EXPECT_EQ(sent(machine, recipient, "お疲れさまです\r\n2行目"), platform::NERR_Success);
        EXPECT_THAT(machine.netApi.messageCalls.back(),
                    ElementsAre("", recipient, "SIMHOST", "お疲れさまです\r\n2行目"));
    }
    machine.netApi.messageStatus = platform::NERR_NetworkError;
    EXPECT_EQ(sent(machine, "KEIRI-PC", ""), platform::NERR_NetworkError);
}

TEST(MessengerTest, TheStatusComesWhenTheMachineAnswers) {
    platform::sim::SimMachine machine;
    machine.netApi.messageDelayYields = 1;
    std::optional<std::uint32_t> status;
    startMessengerSend(machine.netApi, "KEIRI-PC", "SIMHOST", "hello", [&](std::uint32_t got) { status = got; });
    EXPECT_FALSE(status.has_value());
    machine.pump.yield();
    EXPECT_FALSE(status.has_value());
    machine.pump.yield();
    EXPECT_EQ(status, platform::NERR_Success);
}

TEST(MessengerTest, ARecipientThatIsNoNameNorAddressIsNotFoundWithoutASend) {
    platform::sim::SimMachine machine;
    for (const char* recipient : {"", "TOO-LONG-A-NAME-1", "a/b", "a\\b", "a:b", "a*", "a?", "a\"b", "a<b", "a>b",
                                  "a|b", "-M", "PC\n1"}) {
        EXPECT_EQ(sent(machine, recipient, "hello"), platform::NERR_NameNotFound) << recipient;
    }
    EXPECT_TRUE(machine.netApi.messageCalls.empty());
}

TEST(MessengerTest, ALineBreakTakesTwoUnitsAsItIsSent) {
    EXPECT_EQ(sentUnits(""), 0);
    EXPECT_EQ(sentUnits("会議です"), 4);
    EXPECT_EQ(sentUnits("会議\n3時"), 6);
    EXPECT_EQ(sentUnits(QString::fromUtf8("😀")), 2);
    EXPECT_EQ(heldText(QString::fromUtf8("a\r\nb\rc\nd\u2029e\u2028f")).toStdString(), "a\nb\nc\nd\ne\nf");
}

TEST(MessengerTest, OnlyTheStartThatFitsTheRoomIsTakenAndNeverHalfAPair) {
    const QString pair = QString::fromUtf8("😀");
    ASSERT_EQ(pair.size(), 2);
    struct Case {
        QString inserted;
        qsizetype room;
        QString taken;
    };
    const Case cases[] = {
        {"abc", 3, "abc"},
        {"abcdef", 3, "abc"},
        {"abc", 0, ""},
        {"abc", -2, ""},
        {"a\nb", 3, "a\n"},
        {"a\nb", 2, "a"},      // the line break does not fit whole
        {"a\r\nb", 4, "a\nb"},  // CR LF is one line break
        {"x" + pair, 2, "x"},
        {"x" + pair + "y", 3, "x" + pair},
        {QString(60, QChar(u'あ')), 50, QString(50, QChar(u'あ'))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittingPart(c.inserted, c.room).toStdString(), c.taken.toStdString())
            << c.inserted.toStdString() << " in " << c.room;
}

}  // namespace
}  // namespace zent::tools
