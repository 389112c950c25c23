#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LinuxIpHelper.h"
#include "NetnsLab.h"
#include "Status.h"

namespace zent::test {
namespace {

using platform::MibIfRow;
using platform::NERR_Success;
using platform::linuxos::LinuxIpHelper;

// A veth pair made inside a namespace of the test's own ("near"); the counter test
// moves one end into a second namespace ("far") so that traffic between the two
// addresses really crosses the pair instead of the loopback path.
const char* const kNear = "zent-near";
const char* const kFar = "zent-far";
const char* const kAlias = "Zent near end ①";
const char* const kNearAddress = "10.213.37.1";
const char* const kFarAddress = "10.213.37.2";

class LinuxIpHelperReal : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = NetnsLab::whyUnavailable(); !why.empty()) ZENT_REAL_TEST_CANNOT_RUN(why);
        std::string error;
        near_ = lab_.add("", error);
        if (near_.empty()) ZENT_REAL_TEST_CANNOT_RUN("cannot make a network namespace: " + error);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"-n", near_, "link", "add", kNear, "type", "veth", "peer", "name", kFar},
              {"-n", near_, "link", "set", "dev", kNear, "alias", kAlias}}) {
            error = NetnsLab::ip(args);
            if (!error.empty()) ZENT_REAL_TEST_CANNOT_RUN("cannot make the veth pair: " + error);
        }
    }

    NetnsLab lab_;
    std::string near_;
};

const MibIfRow* findRow(const std::vector<MibIfRow>& table, std::uint32_t index) {
    const auto it = std::find_if(table.begin(), table.end(), [&](const MibIfRow& r) { return r.dwIndex == index; });
    return it == table.end() ? nullptr : &*it;
}

TEST_F(LinuxIpHelperReal, TableListsBothEndsSortedByIndexWithTheAlias) {
    runOnThread([&] {
        ASSERT_TRUE(enterNetns(near_));
        const std::uint32_t lo = ::if_nametoindex("lo");
        const std::uint32_t nearIndex = ::if_nametoindex(kNear);
        const std::uint32_t farIndex = ::if_nametoindex(kFar);
        ASSERT_NE(nearIndex, 0u);
        ASSERT_NE(farIndex, 0u);

        LinuxIpHelper helper;
        std::vector<MibIfRow> table;
        ASSERT_EQ(helper.GetIfTable(table, true), NERR_Success);
        std::vector<std::uint32_t> indices;
        for (const auto& row : table) indices.push_back(row.dwIndex);
        std::vector<std::uint32_t> expected{lo, nearIndex, farIndex};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(indices, expected);  // exactly the namespace's three links, by index

        const MibIfRow* nearRow = findRow(table, nearIndex);
        const MibIfRow* farRow = findRow(table, farIndex);
        const MibIfRow* loRow = findRow(table, lo);
        ASSERT_TRUE(nearRow && farRow && loRow);
        EXPECT_EQ(nearRow->description, kAlias);
        EXPECT_EQ(farRow->description, kFar);
        EXPECT_EQ(loRow->description, "lo");
        for (const auto& row : table) EXPECT_EQ(row.counterBits, 64u) << row.description;

        // Unsorted, the same rows come back.
        std::vector<MibIfRow> unsorted;
        ASSERT_EQ(helper.GetIfTable(unsorted, false), NERR_Success);
        std::vector<std::uint32_t> unsortedIndices;
        for (const auto& row : unsorted) unsortedIndices.push_back(row.dwIndex);
        std::sort(unsortedIndices.begin(), unsortedIndices.end());
        EXPECT_EQ(unsortedIndices, expected);

        // An entry read follows the alias as it changes, and falls back to the name.
        MibIfRow row;
        row.dwIndex = nearIndex;
        ASSERT_EQ(helper.GetIfEntry(row), NERR_Success);
        EXPECT_EQ(row.description, kAlias);
        ASSERT_EQ(NetnsLab::ip({"-n", near_, "link", "set", "dev", kNear, "alias", ""}), "");
        ASSERT_EQ(helper.GetIfEntry(row), NERR_Success);
        EXPECT_EQ(row.description, kNear);
    });
}

// A UDP socket bound to address:port in the calling thread's namespace; -1 on failure.
int boundUdpSocket(const char* address, std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &local.sin_addr);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends count datagrams of size bytes from one socket to the other, each waited for
// at the receiver, so every byte has crossed the pair when this returns. Returns the
// payload bytes received.
std::uint64_t sendAcross(int from, int to, const char* toAddress, std::uint16_t toPort, int count, std::size_t size) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(toPort);
    ::inet_pton(AF_INET, toAddress, &target.sin_addr);
    const std::vector<char> payload(size, 'z');
    std::vector<char> buffer(size + 1);
    std::uint64_t received = 0;
    for (int i = 0; i < count; ++i) {
        if (::sendto(from, payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                     sizeof target) != static_cast<ssize_t>(size))
            break;
        pollfd waiting{to, POLLIN, 0};
        if (::poll(&waiting, 1, 3000) != 1) break;
        const ssize_t n = ::recv(to, buffer.data(), buffer.size(), 0);
        if (n <= 0) break;
        received += static_cast<std::uint64_t>(n);
    }
    return received;
}

TEST_F(LinuxIpHelperReal, CountersMoveByAtLeastTheBytesSent) {
    std::string error;
    const std::string far = lab_.add("-far", error);
    ASSERT_FALSE(far.empty()) << error;

    std::uint32_t farIndexInNear = 0;
    runOnThread([&] {
        ASSERT_TRUE(enterNetns(near_));
        farIndexInNear = ::if_nametoindex(kFar);
    });
    ASSERT_NE(farIndexInNear, 0u);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-n", near_, "link", "set", "dev", kFar, "netns", far},
          {"-n", near_, "addr", "add", std::string(kNearAddress) + "/30", "dev", kNear},
          {"-n", far, "addr", "add", std::string(kFarAddress) + "/30", "dev", kFar},
          {"-n", near_, "link", "set", "dev", kNear, "up"},
          {"-n", far, "link", "set", "dev", kFar, "up"}})
        ASSERT_EQ(NetnsLab::ip(args), "");

    runOnThread([&] {
        // Sockets and a helper in each namespace: each keeps the namespace it was made in.
        ASSERT_TRUE(enterNetns(far));
        LinuxIpHelper farHelper;
        std::vector<MibIfRow> farTable;
        ASSERT_EQ(farHelper.GetIfTable(farTable, true), NERR_Success);
        const std::uint32_t farIndex = ::if_nametoindex(kFar);
        ASSERT_NE(findRow(farTable, farIndex), nullptr);
        const int farSocket = boundUdpSocket(kFarAddress, 40001);
        ASSERT_GE(farSocket, 0);

        ASSERT_TRUE(enterNetns(near_));
        LinuxIpHelper nearHelper;
        const std::uint32_t nearIndex = ::if_nametoindex(kNear);
        const int nearSocket = boundUdpSocket(kNearAddress, 40002);
        ASSERT_GE(nearSocket, 0);

        // The end that left this namespace cannot be read here any more.
        MibIfRow gone;
        gone.dwIndex = farIndexInNear;
        EXPECT_EQ(nearHelper.GetIfEntry(gone), platform::ERROR_INVALID_PARAMETER);

        MibIfRow nearBefore, farBefore;
        nearBefore.dwIndex = nearIndex;
        farBefore.dwIndex = farIndex;
        ASSERT_EQ(nearHelper.GetIfEntry(nearBefore), NERR_Success);
        ASSERT_EQ(farHelper.GetIfEntry(farBefore), NERR_Success);

        // Ten times more one way than the other, so in and out cannot be mistaken for each other.
        constexpr std::uint64_t kOut = 40 * 1400;
        constexpr std::uint64_t kBack = 8 * 700;
        EXPECT_EQ(sendAcross(nearSocket, farSocket, kFarAddress, 40001, 40, 1400), kOut);
        EXPECT_EQ(sendAcross(farSocket, nearSocket, kNearAddress, 40002, 8, 700), kBack);
        ::close(nearSocket);
        ::close(farSocket);

        MibIfRow nearAfter = nearBefore, farAfter = farBefore;
        ASSERT_EQ(nearHelper.GetIfEntry(nearAfter), NERR_Success);
        ASSERT_EQ(farHelper.GetIfEntry(farAfter), NERR_Success);
        EXPECT_EQ(nearAfter.counterBits, 64u);
        EXPECT_EQ(nearAfter.description, kAlias);
        EXPECT_EQ(farAfter.description, kFar);
        EXPECT_GE(nearAfter.outOctets - nearBefore.outOctets, kOut);
        EXPECT_GE(nearAfter.inOctets - nearBefore.inOctets, kBack);
        EXPECT_GE(farAfter.inOctets - farBefore.inOctets, kOut);
        EXPECT_GE(farAfter.outOctets - farBefore.outOctets, kBack);
        // The way back carried a tenth: a swap of in and out would show here.
        EXPECT_LT(nearAfter.inOctets - nearBefore.inOctets, kOut);
        EXPECT_LT(farAfter.outOctets - farBefore.outOctets, kOut);
    });
}

TEST_F(LinuxIpHelperReal, EntryOfAnIndexThatDoesNotExistFails) {
    runOnThread([&] {
        ASSERT_TRUE(enterNetns(near_));
        LinuxIpHelper helper;
        for (const std::uint32_t index : {0u, 999999u, 0x80000000u, 0xFFFFFFFFu}) {
            MibIfRow row;
            row.dwIndex = index;
            row.description = "kept";
            EXPECT_EQ(helper.GetIfEntry(row), platform::ERROR_INVALID_PARAMETER) << index;
            EXPECT_EQ(row.description, "kept") << index;
        }
        // The helper still answers after the failures.
        MibIfRow lo;
        lo.dwIndex = ::if_nametoindex("lo");
        EXPECT_EQ(helper.GetIfEntry(lo), NERR_Success);
        EXPECT_EQ(lo.description, "lo");
    });
}

}  // namespace
}  // namespace zent::test
