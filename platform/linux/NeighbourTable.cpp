#include "NeighbourTable.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace zent::platform::linuxos {
namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned long kEntryComplete = 0x2;  // ATF_COM
constexpr std::size_t kMaxHardwareBytes = 8;

std::optional<std::vector<std::uint8_t>> parseHardwareAddress(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    std::istringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ':')) {
        if (part.size() != 2 || bytes.size() == kMaxHardwareBytes) return std::nullopt;
        char* end = nullptr;
        const unsigned long value = std::strtoul(part.c_str(), &end, 16);
        if (end != part.c_str() + 2) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

// The table of the calling thread's namespace: /proc/self/net follows the
// process's first thread, which may stand in another namespace.
std::string readArpTable() {
    for (const char* path : {"/proc/thread-self/net/arp", "/proc/self/net/arp"}) {
        std::ifstream file(path);
        if (!file) continue;
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    return {};
}

// The hardware address of this machine's interface that holds address.
std::optional<std::vector<std::uint8_t>> ownInterfaceAddress(std::uint32_t address) {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return std::nullopt;
    std::string owner;
    for (const ifaddrs* it = list; it != nullptr && owner.empty(); it = it->ifa_next) {
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET || (it->ifa_flags & IFF_LOOPBACK)) continue;
        sockaddr_in sin{};
        std::memcpy(&sin, it->ifa_addr, sizeof sin);
        if (sin.sin_addr.s_addr == address) owner = it->ifa_name;
    }
    std::optional<std::vector<std::uint8_t>> found;
    for (const ifaddrs* it = list; it != nullptr && !owner.empty() && !found; it = it->ifa_next) {
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_PACKET || owner != it->ifa_name) continue;
        sockaddr_ll link{};
        std::memcpy(&link, it->ifa_addr, sizeof link);
        const std::size_t length = std::min<std::size_t>(link.sll_halen, sizeof link.sll_addr);
        if (length != 0) found = std::vector<std::uint8_t>(link.sll_addr, link.sll_addr + length);
    }
    ::freeifaddrs(list);
    return found;
}

bool sendProbe(std::uint32_t address) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(9);  // discard
    target.sin_addr.s_addr = address;
    const bool sent = ::sendto(fd, "", 0, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0;
    ::close(fd);
    return sent;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> findNeighbour(const std::string& arpTable, std::uint32_t address) {
    std::istringstream lines(arpTable);
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string ip, type, flagsText, hardware;
        if (!(fields >> ip >> type >> flagsText >> hardware)) continue;
        in_addr in{};
        if (::inet_pton(AF_INET, ip.c_str(), &in) != 1 || in.s_addr != address) continue;
        const unsigned long flags = std::strtoul(flagsText.c_str(), nullptr, 16);
        if ((flags & kEntryComplete) == 0) continue;
        if (auto bytes = parseHardwareAddress(hardware)) return bytes;
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> resolveHardwareAddress(std::uint32_t address,
                                                                std::chrono::milliseconds limit) {
    if (auto own = ownInterfaceAddress(address)) return own;
    if (auto known = findNeighbour(readArpTable(), address)) return known;
    if (!sendProbe(address)) return std::nullopt;
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (auto found = findNeighbour(readArpTable(), address)) return found;
    }
    return std::nullopt;
}

}  // namespace zent::platform::linuxos
