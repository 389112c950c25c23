#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Inet.h"
#include "LinuxInet.h"
#include "TempDir.h"

namespace zent::test {
namespace {

using platform::INTERNET_CONNECTION_CONFIGURED;
using platform::INTERNET_CONNECTION_LAN;
using platform::INTERNET_CONNECTION_MODEM;
using platform::INTERNET_CONNECTION_OFFLINE;
using platform::INTERNET_CONNECTION_PROXY;
using platform::linuxos::LinuxInet;

const char* const kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// A line of /proc/net/route.
std::string v4Route(const std::string& iface, const char* dest, const char* flags, const char* mask) {
    return iface + "\t" + dest + "\t0101A8C0\t" + flags + "\t0\t0\t100\t" + mask + "\t0\t0\t0\n";
}
std::string v4Default(const std::string& iface) { return v4Route(iface, "00000000", "0003", "00000000"); }

// A line of /proc/net/ipv6_route.
std::string v6Route(const std::string& iface, const std::string& dest, const char* len, const char* flags) {
    return dest + " " + len + " 00000000000000000000000000000000 00 fe800000000000000000000000000001 00000400 "
           "00000001 00000000 " + flags + " " + iface + "\n";
}
std::string v6Default(const std::string& iface) { return v6Route(iface, std::string(32, '0'), "00", "00450003"); }

struct Interface {
    std::string name;
    const char* flags;  // sysfs flags, e.g. "0x1003" (up) or "0x1002" (down)
    int type;           // ARPHRD_*: 1 Ethernet, 512 PPP
    const char* devtype = "";
};

struct InetCase {
    const char* name;
    std::vector<Interface> interfaces;
    std::string route;      // lines after the header of /proc/net/route
    std::string ipv6Route;  // whole /proc/net/ipv6_route
    std::map<std::string, std::string> env;
    bool online;
    std::uint32_t flags;
};
void PrintTo(const InetCase& c, std::ostream* os) { *os << c.name; }

constexpr auto kOnline = INTERNET_CONNECTION_CONFIGURED;

class LinuxInetTable : public ::testing::TestWithParam<InetCase> {};

TEST_P(LinuxInetTable, ReportsTheConnectionKind) {
    const InetCase& c = GetParam();
    TempDir root;
    std::filesystem::create_directories(root.file("proc/net"));
    writeFileBytes(root.file("proc/net/route"), kRouteHeader + c.route);
    writeFileBytes(root.file("proc/net/ipv6_route"), c.ipv6Route);
    for (const Interface& i : c.interfaces) {
        const std::string dir = root.file("sys/class/net/" + i.name);
        std::filesystem::create_directories(dir);
        writeFileBytes(dir + "/flags", std::string(i.flags) + "\n");
        writeFileBytes(dir + "/type", std::to_string(i.type) + "\n");
        writeFileBytes(dir + "/uevent", "INTERFACE=" + i.name + "\nIFINDEX=3\n" +
                                            (*i.devtype ? "DEVTYPE=" + std::string(i.devtype) + "\n" : ""));
    }
    LinuxInet inet(root.path(), [&](const char* name) {
        const auto it = c.env.find(name);
        return it == c.env.end() ? std::string() : it->second;
    });
    std::uint32_t flags = 0xFFFF;
    EXPECT_EQ(inet.InternetGetConnectedState(flags, 0), c.online);
    EXPECT_EQ(flags, c.flags);
}

const Interface kEth{"eth0", "0x1003", 1};
const Interface kEthDown{"eth0", "0x1002", 1};
const Interface kPpp{"ppp0", "0x10d1", 512};
const Interface kWwan{"wwan0", "0x1091", 1};
const Interface kModemByName{"wwp0s20u4", "0x1003", 1, "wwan"};

INSTANTIATE_TEST_SUITE_P(
    Cases, LinuxInetTable,
    ::testing::Values(
        InetCase{"ethernetDefaultRouteIsLan", {kEth}, v4Default("eth0"), "", {}, true,
                 INTERNET_CONNECTION_LAN | kOnline},
        InetCase{"pppIsModem", {kPpp}, v4Default("ppp0"), "", {}, true, INTERNET_CONNECTION_MODEM | kOnline},
        InetCase{"wwanIsModem", {kWwan}, v4Default("wwan0"), "", {}, true, INTERNET_CONNECTION_MODEM | kOnline},
        InetCase{"wwanDeviceTypeIsModem", {kModemByName}, v4Default("wwp0s20u4"), "", {}, true,
                 INTERNET_CONNECTION_MODEM | kOnline},
        InetCase{"interfaceDownIsOffline", {kEthDown}, v4Default("eth0"), "", {}, false,
                 INTERNET_CONNECTION_OFFLINE},
        InetCase{"noRouteIsOffline", {kEth}, "", "", {}, false, INTERNET_CONNECTION_OFFLINE},
        InetCase{"onlyANetworkRouteIsOffline", {kEth}, v4Route("eth0", "0001A8C0", "0001", "00FFFFFF"), "", {},
                 false, INTERNET_CONNECTION_OFFLINE},
        InetCase{"rejectRouteIsOffline", {kEth}, v4Route("eth0", "00000000", "0201", "00000000"), "", {}, false,
                 INTERNET_CONNECTION_OFFLINE},
        InetCase{"routeOverAMissingInterfaceIsOffline", {}, v4Default("eth9"), "", {}, false,
                 INTERNET_CONNECTION_OFFLINE},
        InetCase{"ipv6DefaultRouteIsLan", {kEth}, "", v6Default("eth0"), {}, true,
                 INTERNET_CONNECTION_LAN | kOnline},
        InetCase{"ipv6LoopbackRejectRouteIsOffline", {}, "", v6Route("lo", std::string(32, '0'), "00", "00200200"),
                 {}, false, INTERNET_CONNECTION_OFFLINE},
        InetCase{"oneUpOfTwoDefaultRoutes", {kEthDown, kPpp}, v4Default("eth0") + v4Default("ppp0"), "", {}, true,
                 INTERNET_CONNECTION_MODEM | kOnline},
        InetCase{"lanAndModemTogether", {kEth, kPpp}, v4Default("eth0") + v4Default("ppp0"), "", {}, true,
                 INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_MODEM | kOnline},
        InetCase{"proxyAddsTheProxyFlag", {kEth}, v4Default("eth0"), "", {{"http_proxy", "http://proxy:3128"}},
                 true, INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_PROXY | kOnline},
        InetCase{"upperCaseProxyVariable", {kEth}, v4Default("eth0"), "", {{"HTTPS_PROXY", "http://p:8080"}}, true,
                 INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_PROXY | kOnline},
        InetCase{"emptyProxyVariableIsNoProxy", {kEth}, v4Default("eth0"), "", {{"http_proxy", ""}}, true,
                 INTERNET_CONNECTION_LAN | kOnline},
        InetCase{"proxyWhileOfflineStaysOffline", {kEthDown}, v4Default("eth0"), "", {{"http_proxy", "http://p"}},
                 false, INTERNET_CONNECTION_OFFLINE},
        InetCase{"garbledRouteLinesArePassedOver", {kEth}, "eth0\t00000000\nnot a route\n\x01\x02\n", "zz\n", {},
                 false, INTERNET_CONNECTION_OFFLINE}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(LinuxInet, MissingProcFilesMeanOffline) {
    TempDir root;
    LinuxInet inet(root.path(), [](const char*) { return std::string("http://proxy"); });
    std::uint32_t flags = 0;
    EXPECT_FALSE(inet.InternetGetConnectedState(flags, 0));
    EXPECT_EQ(flags, INTERNET_CONNECTION_OFFLINE);
}

}  // namespace
}  // namespace zent::test
