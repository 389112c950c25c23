#include <gmock/gmock.h>

#include <arpa/inet.h>

#include "PortCheckRun.h"
#include "SimMachine.h"

namespace zent::tools {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using ::testing::StartsWith;

platform::MibTcpExRow tcpRow(std::uint32_t state, std::uint16_t port) {
    platform::MibTcpExRow row;
    row.dwState = state;
    row.dwLocalPort = htons(port);
    return row;
}

// A run on the simulated machine, on a clock that the test moves.
class PortCheckRunTest : public ::testing::Test {
protected:
    PortCheckRun makeRun(std::function<Clock::time_point()> clock) {
        return PortCheckRun(machine.sockets, machine.ipHelper, std::move(clock));
    }
    struct Outcome {
        std::string appended;
        std::vector<std::string> statuses;
        int steps = 0;
    };
    static Outcome runToEnd(PortCheckRun& run) {
        Outcome outcome;
        while (!run.finished()) {
            const auto step = run.step();
            ++outcome.steps;
            outcome.appended += step.appended;
            if (step.status) outcome.statuses.push_back(*step.status);
        }
        return outcome;
    }

    platform::sim::SimMachine machine;
    Clock::time_point now{};
};

TEST_F(PortCheckRunTest, ListsThePortsInUseInOrderAndEndsWithTheSeconds) {
    machine.sockets.portsInUse = {65535, 22, 1, 8080};
    machine.sockets.listenErrors = {{80, platform::WSAEACCES},    // the TCP table listens on it: in use
                                    {81, platform::WSAEACCES},    // no listener: free
                                    {139, platform::WSAEACCES},   // only a connection: free
                                    {443, platform::WSAEACCES},   // a dual-stack IPv6 listener: in use
                                    {9000, platform::WSAEMFILE},  // out of sockets: not "in use"
                                    {9001, platform::WSAEINVAL}};
    machine.ipHelper.tcpTable = {tcpRow(platform::MIB_TCP_STATE_LISTEN, 80),
                                 tcpRow(platform::MIB_TCP_STATE_ESTAB, 139)};
    machine.ipHelper.dualStackListeners = {443};
    // 83.456 seconds pass between the first look at the clock and the others.
    bool first = true;
    PortCheckRun run = makeRun([&] {
        const auto at = first ? Clock::time_point{} : Clock::time_point{} + 83456ms;
        first = false;
        return at;
    });
    const Outcome outcome = runToEnd(run);
    EXPECT_EQ(outcome.appended, "1\r\n22\r\n80\r\n443\r\n8080\r\n65535\r\n");
    ASSERT_FALSE(outcome.statuses.empty());
    EXPECT_EQ(outcome.statuses.back(), "完了しました。83.46 秒");
    EXPECT_EQ(machine.sockets.listenTests, 65535u);
    // Read once, as it is then, at the first port that needed it.
    EXPECT_EQ(machine.ipHelper.currentTcpFetchCalls, 1);
    EXPECT_EQ(machine.ipHelper.tcpFetchCalls, 0);
}

TEST_F(PortCheckRunTest, AWholeNumberOfSecondsHasNoDecimals) {
    int looks = 0;
    PortCheckRun run = makeRun([&] { return Clock::time_point{} + (looks++ == 0 ? 0s : 90s); });
    EXPECT_EQ(runToEnd(run).statuses.back(), "完了しました。90 秒");
}

TEST_F(PortCheckRunTest, NoPortInUseEndsWithAnEmptyList) {
    PortCheckRun run = makeRun([&] { return now; });
    const Outcome outcome = runToEnd(run);
    EXPECT_EQ(outcome.appended, "");
    EXPECT_THAT(outcome.statuses.back(), StartsWith("完了しました。"));
    EXPECT_EQ(machine.ipHelper.tcpFetchCalls, 0);
}

TEST_F(PortCheckRunTest, SlicesKeepToTheirTimeAndTheStatusChangesAtMostThirtyTimesASecond) {
    // Every look at the clock takes 1 ms: a slice is over after a few looks.
    PortCheckRun run = makeRun([&] { return now += 1ms; });
    const Outcome outcome = runToEnd(run);
    const auto elapsed = now - Clock::time_point{};
    const auto limit = elapsed / PortCheckRun::kStatusEvery + 2;
    EXPECT_GT(outcome.steps, 100);
    EXPECT_LE(static_cast<long long>(outcome.statuses.size()), static_cast<long long>(limit));
    // Each names the last port tested, rising, and the last one is the end.
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i + 1 < outcome.statuses.size(); ++i) {
        const std::string& status = outcome.statuses[i];
        ASSERT_THAT(status, StartsWith("ﾎﾟｰﾄﾁｪｯｸ中です。"));
        const auto port = static_cast<std::uint32_t>(std::stoul(status.substr(std::string("ﾎﾟｰﾄﾁｪｯｸ中です。").size())));
        EXPECT_GT(port, previous);
        previous = port;
    }
    EXPECT_THAT(outcome.statuses.back(), StartsWith("完了しました。"));
}

TEST_F(PortCheckRunTest, StartedTextComesBeforeTheFirstSlice) {
    EXPECT_EQ(PortCheckRun::startedText(), "開始しました。");
    EXPECT_EQ(PortCheckRun::checkingText(443), "ﾎﾟｰﾄﾁｪｯｸ中です。443");
    EXPECT_EQ(PortCheckRun::completedText(1500ms), "完了しました。1.5 秒");
}

}  // namespace
}  // namespace zent::tools
