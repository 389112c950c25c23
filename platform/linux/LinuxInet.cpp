#include "LinuxInet.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "KeptFile.h"

namespace zent::platform::linuxos {
namespace {

constexpr unsigned long kRouteUp = 0x0001;
constexpr unsigned long kRouteReject = 0x0200;
constexpr unsigned long kInterfaceUp = 0x1;
constexpr int kArphrdPpp = 512;

// The blank-separated fields of a line, as many as fit.
template <std::size_t N>
std::size_t splitFields(std::string_view line, std::array<std::string_view, N>& fields) {
    std::size_t count = 0;
    while (count < N) {
        const auto begin = line.find_first_not_of(" \t");
        if (begin == std::string_view::npos) break;
        line.remove_prefix(begin);
        const auto end = line.find_first_of(" \t");
        fields[count++] = line.substr(0, end);
        if (end == std::string_view::npos) break;
        line.remove_prefix(end);
    }
    return count;
}

unsigned long hexNumber(std::string_view text) {
    unsigned long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return value;
}

// Calls each with every line of text.
template <class Each>
void forEachLine(std::string_view text, Each&& each) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        each(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

// The files that tell whether the machine is online, read at every watcher tick.
class LinuxInet::StateFiles {
public:
    explicit StateFiles(const std::string& root)
        : root_(root), v4Routes_(root + "/proc/net/route"), v6Routes_(root + "/proc/net/ipv6_route") {}

    // Interfaces that carry an IPv4 or IPv6 default route.
    std::set<std::string> defaultRouteInterfaces() {
        std::set<std::string> names;
        if (const auto text = v4Routes_.read()) {
            bool header = true;
            forEachLine(*text, [&](std::string_view line) {
                if (std::exchange(header, false)) return;
                std::array<std::string_view, 8> f;  // iface dest gateway flags refcnt use metric mask
                if (splitFields(line, f) < f.size()) return;
                const unsigned long flags = hexNumber(f[3]);
                if (f[1] == "00000000" && f[7] == "00000000" && (flags & kRouteUp) && !(flags & kRouteReject))
                    names.emplace(f[0]);
            });
        }
        if (const auto text = v6Routes_.read()) {
            forEachLine(*text, [&](std::string_view line) {
                std::array<std::string_view, 10> f;  // dest len src len next metric ref use flags iface
                if (splitFields(line, f) < f.size()) return;
                const unsigned long flags = hexNumber(f[8]);
                if (f[0] == std::string_view("00000000000000000000000000000000") && f[1] == "00" &&
                    (flags & kRouteUp) && !(flags & kRouteReject) && f[9] != "lo")
                    names.emplace(f[9]);
            });
        }
        return names;
    }

    bool interfaceIsUp(const std::string& iface) {
        const std::string flags = firstLine(iface, "flags");
        return !flags.empty() && (std::strtoul(flags.c_str(), nullptr, 16) & kInterfaceUp);
    }

    bool interfaceIsModem(const std::string& iface) {
        const std::string type = firstLine(iface, "type");
        if (!type.empty() && std::atoi(type.c_str()) == kArphrdPpp) return true;
        bool wwan = false;
        if (const auto text = interfaceFile(iface, "uevent").read())
            forEachLine(*text, [&](std::string_view line) { wwan = wwan || line == "DEVTYPE=wwan"; });
        return wwan || iface.rfind("ppp", 0) == 0 || iface.rfind("wwan", 0) == 0;
    }

private:
    static constexpr std::size_t kMostInterfaceFiles = 64;

    KeptFile& interfaceFile(const std::string& iface, const char* name) {
        const std::string path = root_ + "/sys/class/net/" + iface + "/" + name;
        auto found = interfaceFiles_.find(path);
        if (found == interfaceFiles_.end()) {
            // Interfaces come and go: files of gone ones are not kept for ever.
            if (interfaceFiles_.size() >= kMostInterfaceFiles) interfaceFiles_.clear();
            found = interfaceFiles_.try_emplace(path, path).first;
        }
        return found->second;
    }

    std::string firstLine(const std::string& iface, const char* name) {
        const auto text = interfaceFile(iface, name).read();
        if (!text) return {};
        return std::string(text->substr(0, text->find('\n')));
    }

    std::string root_;
    KeptFile v4Routes_;
    KeptFile v6Routes_;
    std::map<std::string, KeptFile> interfaceFiles_;
};


LinuxInet::LinuxInet(std::string root, EnvLookup env) : root_(std::move(root)), env_(std::move(env)) {
    if (!env_) env_ = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
}

bool LinuxInet::InternetGetConnectedState(std::uint32_t& flags, std::uint32_t /*reserved*/) {
    flags = 0;
    if (!files_) files_ = std::make_shared<StateFiles>(root_);
    for (const auto& iface : files_->defaultRouteInterfaces()) {
        if (!files_->interfaceIsUp(iface)) continue;
        flags |= files_->interfaceIsModem(iface) ? INTERNET_CONNECTION_MODEM : INTERNET_CONNECTION_LAN;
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
