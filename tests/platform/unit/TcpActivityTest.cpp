#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "SockDiag.h"

namespace zent::test {
namespace {

using platform::linuxos::TcpActivity;
using platform::linuxos::tcpActivityOf;

const char* const kSockstat =
    "sockets: used 151\n"
    "TCP: inuse 7 orphan 2 tw 3 alloc 40 mem 5\n"
    "UDP: inuse 4 mem 1\n";
const char* const kSockstat6 = "TCP6: inuse 5\nUDP6: inuse 1\n";
const char* const kSnmp =
    "Ip: Forwarding DefaultTTL\nIp: 1 64\n"
    "Tcp: RtoAlgorithm RtoMin RtoMax MaxConn ActiveOpens PassiveOpens AttemptFails EstabResets CurrEstab InSegs "
    "OutSegs RetransSegs InErrs OutRsts InCsumErrors\n"
    "Tcp: 1 200 120000 -1 38 24 3 9 0 2713 1970 4 0 14 0\n"
    "Udp: InDatagrams\nUdp: 12\n";

struct ActivityCase {
    const char* name;
    std::string sockstat, sockstat6, snmp;
    std::optional<TcpActivity> expected;
};

class TcpActivityOfTexts : public ::testing::TestWithParam<ActivityCase> {};

// The counters the watcher compares between ticks, from the kernel's texts; any text
// that is not as the kernel writes it gives nothing, so the watcher falls back to counting.
TEST_P(TcpActivityOfTexts, ReadsTheCountersOrNothing) {
    const auto& c = GetParam();
    EXPECT_EQ(tcpActivityOf(c.sockstat, c.sockstat6, c.snmp), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TcpActivityOfTexts,
    ::testing::Values(
        ActivityCase{"kernelTexts", kSockstat, kSockstat6, kSnmp, TcpActivity{7, 2, 3, 5, 2713 + 1970}},
        ActivityCase{"noIpv6", kSockstat, "", kSnmp, TcpActivity{7, 2, 3, 0, 2713 + 1970}},
        ActivityCase{"noTcpLine", "sockets: used 1\nUDP: inuse 4 mem 1\n", kSockstat6, kSnmp, std::nullopt},
        ActivityCase{"tcpLineWithoutTw", "TCP: inuse 7 orphan 2 alloc 40\n", kSockstat6, kSnmp, std::nullopt},
        ActivityCase{"notANumber", "TCP: inuse 7 orphan x tw 3\n", kSockstat6, kSnmp, std::nullopt},
        ActivityCase{"cutShort", "TCP: inuse 7 orphan 2 tw", kSockstat6, kSnmp, std::nullopt},
        ActivityCase{"noTcp6Line", kSockstat, "UDP6: inuse 1\n", kSnmp, std::nullopt},
        ActivityCase{"noSegments", kSockstat, kSockstat6, "Tcp: InSegs\nTcp: 5\n", std::nullopt},
        ActivityCase{"emptySnmp", kSockstat, kSockstat6, "", std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TcpActivityOfTexts, EachCounterCounts) {
    const auto base = tcpActivityOf(kSockstat, kSockstat6, kSnmp);
    ASSERT_TRUE(base);
    for (const char* moved : {"TCP: inuse 8 orphan 2 tw 3\n", "TCP: inuse 7 orphan 3 tw 3\n", "TCP: inuse 7 orphan 2 tw 4\n"})
        EXPECT_NE(tcpActivityOf(moved, kSockstat6, kSnmp), base) << moved;
    EXPECT_NE(tcpActivityOf(kSockstat, "TCP6: inuse 6\n", kSnmp), base);
    EXPECT_EQ(tcpActivityOf("TCP: inuse 7 orphan 2 tw 3 alloc 99 mem 77\n", kSockstat6, kSnmp), base)
        << "alloc and mem count the whole machine's sockets and memory, not this namespace's rows";
}

}  // namespace
}  // namespace zent::test
