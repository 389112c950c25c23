#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <thread>

#include "AnswerLater.h"
#include "QtEventPump.h"
#include "RunAside.h"
#include "SimMachine.h"
#include "Status.h"
#include "frmMACHINE.h"

namespace zent::tools {
namespace {

using namespace std::chrono_literals;

// A recipient whose answer takes 200 ms, on a worker, as smbclient's does.
// The server's side is not asked for here.
class SlowRecipientNetApi final : public platform::NetApi {
public:
    platform::SessionEnumPage NetSessionEnum2(std::uint32_t, std::uint32_t&) override { return {}; }
    platform::SessionEnum50Result NetSessionEnum50(const std::string&, std::uint16_t) override { return {}; }
    platform::FileEnumPage NetFileEnum3(const std::string&, const std::string&, std::uint32_t,
                                        std::uint32_t&) override {
        return {};
    }
    std::uint32_t NetSessionDel(const std::string&, const std::string&) override { return platform::NERR_Success; }
    std::uint32_t NetMessageBufferSend(const std::string&, const std::string&, const std::string&,
                                       const std::string&) override {
        return platform::linuxos::runAside(*pump, [] {
            std::this_thread::sleep_for(200ms);
            return platform::NERR_Success;
        });
    }
    void startMessageBufferSend(const std::string&, const std::string&, const std::string&, const std::string&,
                                std::function<void(std::uint32_t)> done) override {
        platform::linuxos::answerLater<std::uint32_t>(
            [] {
                std::this_thread::sleep_for(200ms);
                return platform::NERR_Success;
            },
            std::move(done));
    }
    platform::EventPump* pump = nullptr;
};

// The tool window on the real event pump, its waits on real workers. A click on
// "送信" comes during a session read, a call of 1 s that the UI thread waits for
// while it yields; the send's box then stays open 8 s. The read must come back
// as soon as its own call has, not when the box is closed.
TEST(frmMACHINESendWaitTest, ABoxOfASendClickedDuringASessionReadDoesNotHoldTheRead) {
    platform::sim::SimMachine machine;
    platform::linuxos::QtEventPump pump;
    SlowRecipientNetApi netApi;
    netApi.pump = &pump;
    platform::Platform platform = machine.platform();
    platform.pump = &pump;
    platform.netApi = &netApi;
    frmMACHINE window(platform, "SIMHOST");
    window.show();
    window.Text5->setText("KEIRI-PC");

    QElapsedTimer clock;
    clock.start();
    qint64 boxOpenedAt = -1;
    qint64 boxClosedAt = -1;
    machine.shell.onMessageBox = [&](const platform::sim::MessageBoxCall&) {
        boxOpenedAt = clock.elapsed();
        QEventLoop box;  // as a modal box's own loop runs while it is shown
        QTimer::singleShot(8000, &box, &QEventLoop::quit);
        box.exec();
        boxClosedAt = clock.elapsed();
    };
    bool clicked = false;
    QTimer::singleShot(100, &window, [&] {
        clicked = true;
        window.Command1->click();
    });
    platform::linuxos::runAside(pump, [] { std::this_thread::sleep_for(1s); });
    const qint64 readTook = clock.elapsed();
    EXPECT_TRUE(clicked);
    EXPECT_LT(readTook, 1500);
    EXPECT_EQ(boxOpenedAt, -1);  // not inside the read

    QElapsedTimer limit;
    limit.start();
    while (boxClosedAt < 0 && limit.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(machine.shell.messageBoxes.size(), 1u);
    EXPECT_EQ(machine.shell.messageBoxes[0].text, "送信が成功しました。");
    EXPECT_GE(boxOpenedAt, readTook);
    EXPECT_TRUE(window.Command1->isEnabled());
}

}  // namespace
}  // namespace zent::tools
