#include <gtest/gtest.h>

#include <unistd.h>

#include "AddressText.h"
#include "../ConnectionFixture.h"
#include "ConnectionListRow.h"
#include "FileNameFromPath.h"
#include "HostNameCheck.h"
#include "TcpStateName.h"

namespace zent::test {
namespace {

using namespace connections;

TEST(ConnectionTextTest, AddressesAreTheirBytesInMemoryOrder) {
    EXPECT_EQ(IpToText(ipv4(127, 0, 0, 1)), "127.0.0.1");
    EXPECT_EQ(IpToText(ipv4(192, 168, 0, 1)), "192.168.0.1");
    EXPECT_EQ(IpToText(0), "0.0.0.0");
    EXPECT_EQ(IpToText(ipv4(255, 255, 255, 255)), "255.255.255.255");
}

TEST(ConnectionTextTest, PortsAreTheLow16BitsSwappedIntoHostOrder) {
    const std::uint8_t bytes[4] = {0x00, 0x50, 0xAB, 0xCD};  // 00 50 in memory, junk above
    std::uint32_t field = 0;
    std::memcpy(&field, bytes, 4);
    EXPECT_EQ(NetToHostPort(field), 80u);
    EXPECT_EQ(NetToHostPort(netPort(65535)), 65535u);
    EXPECT_EQ(NetToHostPort(0), 0u);
}

TEST(ConnectionTextTest, StateNamesComeFromAnExactTextComparison) {
    const std::vector<std::pair<std::string, std::string>> table{
        {"0", "UNKNOWN"},     {"1", "CLOSED"},     {"2", "LISTENING"},  {"3", "SYN_SENT"},  {"4", "SYN_RCVD"},
        {"5", "ESTABLISHED"}, {"6", "FIN_WAIT1"},  {"7", "FIN_WAIT2"},  {"8", "CLOSE_WAIT"}, {"9", "CLOSING"},
        {"10", "LAST_ACK"},   {"11", "TIME_WAIT"}, {"12", "DELETE_TCB"}, {"13", ""},          {"05", ""},
        {"", ""},             {" 5", ""},          {"5 ", ""},
    };
    for (const auto& [state, name] : table) EXPECT_EQ(TcpStateName(state), name) << '"' << state << '"';
}

TEST(ConnectionTextTest, OnlyDottedQuadsAreLookedUp) {
    using Bytes = std::array<std::uint8_t, 4>;
    EXPECT_EQ(parseLookupAddress("10.1.2.3"), (Bytes{10, 1, 2, 3}));
    EXPECT_EQ(parseLookupAddress("0.0.0.0"), (Bytes{0, 0, 0, 0}));
    for (const char* text : {"255.255.255.255", "256.1.1.1", "1.2.3", "1.2.3.4.5", "a.b.c.d", "", "1.2.3.4 ", "1..2.3",
                             "0001.2.3.4"})
        EXPECT_FALSE(parseLookupAddress(text)) << text;
}

TEST(ConnectionTextTest, HostNamesArePlainHostNameCharactersOnly) {
    for (const char* name : {"www.example.com", "host-1", "a_b.lan", "x", "192-168-0-1.isp.example."})
        EXPECT_TRUE(isPlainHostName(name)) << name;
    for (const std::string& name : {std::string(""), std::string("evil,name"), std::string("two\r\nlines"),
                                   std::string("tab\there"), std::string("spa ce"), std::string("ホスト"),
                                   std::string("nul\0x", 5), std::string(254, 'a'), std::string("<b>x</b>")})
        EXPECT_FALSE(isPlainHostName(name)) << name;
}

TEST(ConnectionTextTest, RowTextsOfARecord) {
    TcpRow record;
    record.Path = "/usr/lib/firefox/firefox-bin";
    record.LocalPort = netPort(51000);
    record.RemoteAddr = ipv4(93, 184, 216, 34);
    record.RemotePort = netPort(443);
    record.State = "5";
    struct Case {
        const char* name;
        std::string path;
        std::string state;
        bool showAddress;
        std::array<std::string, 6> cells;
    };
    const std::vector<Case> cases{
        {"a known program, addresses shown", record.Path, "5", true,
         {"firefox-bin", "51000", "93.184.216.34", "443", "ESTABLISHED", "/usr/lib/firefox/firefox-bin"}},
        {"host names wanted", record.Path, "11", false,
         {"firefox-bin", "51000", "読込み中...", "443", "TIME_WAIT", "/usr/lib/firefox/firefox-bin"}},
        {"no path", "", "5", true, {"Unknown", "51000", "93.184.216.34", "443", "ESTABLISHED", ""}},
        {"a path without a slash", "prog", "3", true, {"prog", "51000", "93.184.216.34", "443", "SYN_SENT", "prog"}},
        {"Japanese characters", "/opt/アプリ/監視ツール", "5", true,
         {"監視ツール", "51000", "93.184.216.34", "443", "ESTABLISHED", "/opt/アプリ/監視ツール"}},
    };
    for (const auto& c : cases) {
        TcpRow r = record;
        r.Path = c.path;
        r.State = c.state;
        const auto row = listRowFor(r, 17, c.showAddress);
        EXPECT_EQ(row.cells(), c.cells) << c.name;
        EXPECT_EQ(row.tag, 17) << c.name;
    }
}

TEST(ConnectionTextTest, TheFileNameIsWhatTheFileSystemHolds) {
    TempDir dir;
    writeFileBytes(dir.file("Prog.Bin"), "x");
    ASSERT_EQ(::symlink("Prog.Bin", dir.file("link").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", dir.file("dangling").c_str()), 0);
    EXPECT_EQ(GetFileNameFromPath(""), "Unknown");
    EXPECT_EQ(GetFileNameFromPath(dir.file("Prog.Bin")), "Prog.Bin");
    EXPECT_EQ(GetFileNameFromPath(dir.file("link")), "link");
    EXPECT_EQ(GetFileNameFromPath(dir.file("dangling")), "dangling");
    EXPECT_EQ(GetFileNameFromPath(dir.file("gone")), "");      // deleted meanwhile
    EXPECT_EQ(GetFileNameFromPath(dir.file("prog.bin")), "");  // letter case counts
}

}  // namespace
}  // namespace zent::test
