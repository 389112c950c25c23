#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "QtEventPump.h"
#include "SimMachine.h"

namespace zent::test {
namespace {

// The work waits for a timer that only the UI thread's loop can fire: it ends
// only when the pump keeps that loop running meanwhile.
TEST(QtEventPumpTest, RunAsideRunsTheWorkOffTheUiThreadWhileTheLoopRuns) {
    platform::linuxos::QtEventPump pump;
    std::atomic<bool> timerFired{false};
    QTimer::singleShot(0, [&] { timerFired = true; });
    std::thread::id workThread;
    bool sawTimer = false;
    pump.runAside([&] {
        workThread = std::this_thread::get_id();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!timerFired && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawTimer = timerFired;
    });
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_TRUE(sawTimer);
}

// Work for the top level runs at once outside every wait; inside nested waits it
// is held until the outermost has ended, and then runs from the event loop.
TEST(QtEventPumpTest, TopLevelWorkWaitsForTheOutermostWaitToEnd) {
    platform::linuxos::QtEventPump pump;
    std::vector<std::string> order;
    pump.runAtTopLevel([&] { order.push_back("at once"); });
    QTimer::singleShot(0, [&] {
        pump.runAside([&] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
        order.push_back("inner wait ended");
        pump.runAtTopLevel([&] { order.push_back("held"); });
    });
    pump.runAside([&] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    order.push_back("outer wait ended");
    for (int n = 0; n < 20 && order.size() < 4; ++n) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(order, (std::vector<std::string>{"at once", "inner wait ended", "outer wait ended", "held"}));
}

TEST(SimEventPumpTest, RunAsideYieldsOnceThenRunsTheWorkInline) {
    platform::sim::SimEventPump pump;
    std::vector<std::string> order;
    pump.hook = [&] { order.push_back("yield"); };
    pump.runAside([&] { order.push_back("work"); });
    EXPECT_EQ(order, (std::vector<std::string>{"yield", "work"}));
    EXPECT_EQ(pump.asideRuns, 1);
    EXPECT_EQ(pump.yields, 1);
}

}  // namespace
}  // namespace zent::test
