#include "LinuxSockets.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "RunAside.h"

namespace zent::platform::linuxos {
namespace {

using Address = std::array<std::uint8_t, 4>;

Address toAddress(const in_addr& in) {
    Address a{};
    std::memcpy(a.data(), &in.s_addr, 4);
    return a;
}

bool isLoopback(const Address& a) { return a[0] == 127; }

std::optional<HostEnt> resolve(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0 || list == nullptr) return std::nullopt;
    HostEnt host;
    host.h_name = list->ai_canonname ? list->ai_canonname : name;
    for (const addrinfo* it = list; it != nullptr; it = it->ai_next) {
        if (it->ai_family != AF_INET || it->ai_addrlen < sizeof(sockaddr_in)) continue;
        sockaddr_in sin{};
        std::memcpy(&sin, it->ai_addr, sizeof sin);
        const Address a = toAddress(sin.sin_addr);
        if (std::find(host.h_addr_list.begin(), host.h_addr_list.end(), a) == host.h_addr_list.end())
            host.h_addr_list.push_back(a);
    }
    ::freeaddrinfo(list);
    if (host.h_addr_list.empty()) return std::nullopt;
    return host;
}

std::vector<Address> interfaceAddresses() {
    std::vector<Address> found;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return found;
    for (const ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET) continue;
        if (!(it->ifa_flags & IFF_UP) || (it->ifa_flags & IFF_LOOPBACK)) continue;
        sockaddr_in sin{};
        std::memcpy(&sin, it->ifa_addr, sizeof sin);
        found.push_back(toAddress(sin.sin_addr));
    }
    ::freeifaddrs(list);
    return found;
}

std::string localHostName() {
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0) return {};
    return buffer;
}

}  // namespace

int LinuxSockets::WSAStartup(std::uint16_t) { return 0; }
int LinuxSockets::WSACleanup() { return 0; }

std::optional<std::string> LinuxSockets::gethostname() {
    std::string name = localHostName();
    if (name.empty()) return std::nullopt;
    return name;
}

std::optional<HostEnt> LinuxSockets::gethostbyname(const std::string& name) {
    if (name.empty()) return std::nullopt;
    auto host = runAside(pump_, [name] { return resolve(name); });
    if (name != localHostName()) return host;
    // This machine's own name: like the platform it stands for, answer with the
    // addresses of its interfaces, not the loopback alias that /etc/hosts gives it.
    HostEnt own = host.value_or(HostEnt{name, {}, 4, {}});
    std::erase_if(own.h_addr_list, isLoopback);
    for (const auto& a : interfaceAddresses())
        if (std::find(own.h_addr_list.begin(), own.h_addr_list.end(), a) == own.h_addr_list.end())
            own.h_addr_list.push_back(a);
    if (own.h_addr_list.empty()) return host;
    return own;
}

std::optional<HostEnt> LinuxSockets::gethostbyaddr(const Address& address) {
    return runAside(pump_, [address]() -> std::optional<HostEnt> {
        const ReverseLookup answer = lookUpAddress(address);
        if (answer.error != 0) return std::nullopt;
        return HostEnt{answer.name, {}, 4, {address}};
    });
}

void LinuxSockets::startReverseLookup(const std::array<std::uint8_t, 4>& address,
                                      std::function<void(const ReverseLookup&)> done) {
    reverseLookups_.start(address, std::move(done));
}

}  // namespace zent::platform::linuxos
