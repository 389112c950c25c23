#include "LinuxInet.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace zent::platform::linuxos {
namespace {

constexpr unsigned long kRouteUp = 0x0001;
constexpr unsigned long kRouteReject = 0x0200;
constexpr unsigned long kInterfaceUp = 0x1;
constexpr int kArphrdPpp = 512;

std::string readFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Interfaces that carry an IPv4 or IPv6 default route.
std::set<std::string> defaultRouteInterfaces(const std::string& root) {
    std::set<std::string> names;
    std::ifstream v4(root + "/proc/net/route");
    std::string line;
    std::getline(v4, line);  // header
    while (std::getline(v4, line)) {
        std::istringstream fields(line);
        std::string iface, dest, gateway, flagsText, refcnt, use, metric, mask;
        if (!(fields >> iface >> dest >> gateway >> flagsText >> refcnt >> use >> metric >> mask)) continue;
        const unsigned long flags = std::strtoul(flagsText.c_str(), nullptr, 16);
        if (dest == "00000000" && mask == "00000000" && (flags & kRouteUp) && !(flags & kRouteReject))
            names.insert(iface);
    }
    std::ifstream v6(root + "/proc/net/ipv6_route");
    while (std::getline(v6, line)) {
        std::istringstream fields(line);
        std::string dest, destLen, src, srcLen, next, metric, ref, use, flagsText, iface;
        if (!(fields >> dest >> destLen >> src >> srcLen >> next >> metric >> ref >> use >> flagsText >> iface))
            continue;
        const unsigned long flags = std::strtoul(flagsText.c_str(), nullptr, 16);
        if (dest == std::string(32, '0') && destLen == "00" && (flags & kRouteUp) && !(flags & kRouteReject) &&
            iface != "lo")
            names.insert(iface);
    }
    return names;
}

bool interfaceIsUp(const std::string& root, const std::string& iface) {
    const std::string flags = readFirstLine(root + "/sys/class/net/" + iface + "/flags");
    return !flags.empty() && (std::strtoul(flags.c_str(), nullptr, 16) & kInterfaceUp);
}

bool interfaceIsModem(const std::string& root, const std::string& iface) {
    const std::string type = readFirstLine(root + "/sys/class/net/" + iface + "/type");
    if (!type.empty() && std::atoi(type.c_str()) == kArphrdPpp) return true;
    std::ifstream uevent(root + "/sys/class/net/" + iface + "/uevent");
    std::string line;
    while (std::getline(uevent, line))
        if (line == "DEVTYPE=wwan") return true;
    return iface.rfind("ppp", 0) == 0 || iface.rfind("wwan", 0) == 0;
}

}  // namespace

LinuxInet::LinuxInet(std::string root, EnvLookup env) : root_(std::move(root)), env_(std::move(env)) {
    if (!env_) env_ = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
}

bool LinuxInet::InternetGetConnectedState(std::uint32_t& flags, std::uint32_t /*reserved*/) {
    flags = 0;
    for (const auto& iface : defaultRouteInterfaces(root_)) {
        if (!interfaceIsUp(root_, iface)) continue;
        flags |= interfaceIsModem(root_, iface) ? INTERNET_CONNECTION_MODEM : INTERNET_CONNECTION_LAN;
    }
    if (flags == 0) {
        flags = INTERNET_CONNECTION_OFFLINE;
        return false;
    }
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        if (!env_(name).empty()) {
            flags |= INTERNET_CONNECTION_PROXY;
            break;
        }
    }
    flags |= INTERNET_CONNECTION_CONFIGURED;
    return true;
}

}  // namespace zent::platform::linuxos
