#include "MachineAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QString>
#include <algorithm>
#include <cstring>
#include <sstream>

#include "ChildProcess.h"
#include "NetbiosName.h"

namespace zent::platform::linuxos {
namespace {

using Address = std::array<std::uint8_t, 4>;

// A broadcast query waits about a second for answers; the limit leaves room for a
// slow start.
constexpr ChildLimits kNmblookupLimits{std::chrono::milliseconds(5000), 64u << 10};

void addOnce(std::vector<Address>& list, const Address& address) {
    if (std::find(list.begin(), list.end(), address) == list.end()) list.push_back(address);
}

std::vector<Address> resolverAddresses(const std::string& name) {
    std::vector<Address> found;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0) return found;
    for (const addrinfo* it = list; it != nullptr; it = it->ai_next) {
        if (it->ai_family != AF_INET || it->ai_addrlen < sizeof(sockaddr_in)) continue;
        sockaddr_in sin{};
        std::memcpy(&sin, it->ai_addr, sizeof sin);
        Address address{};
        std::memcpy(address.data(), &sin.sin_addr.s_addr, 4);
        if (address[0] != 127) addOnce(found, address);
    }
    ::freeaddrinfo(list);
    return found;
}

bool sameName(const std::string& a, const std::string& b) {
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::vector<std::string> nmblookupArguments(const std::string& name, const std::string& conf) {
    std::vector<std::string> argv{"nmblookup"};
    if (!conf.empty()) argv.push_back("--configfile=" + conf);
    argv.push_back("--");
    argv.push_back(name);
    return argv;
}

std::vector<Address> parseNmblookupAnswer(const std::string& output, const std::string& name) {
    std::vector<Address> found;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        const std::string addressText = line.substr(0, blank);
        const std::string answered = line.substr(blank + 1);
        const std::string suffix = "<00>";
        if (answered.size() <= suffix.size() || answered.compare(answered.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        if (!sameName(answered.substr(0, answered.size() - suffix.size()), name) || !isIpv4Text(addressText)) continue;
        in_addr in{};
        if (::inet_pton(AF_INET, addressText.c_str(), &in) != 1) continue;
        Address address{};
        std::memcpy(address.data(), &in.s_addr, 4);
        addOnce(found, address);
    }
    return found;
}

std::optional<HostEnt> lookupMachineAddress(const std::string& name, const std::string& conf) {
    if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
    std::vector<Address> addresses = resolverAddresses(name);
    // A NetBIOS query carries a NetBIOS name only; '#' would name a record type.
    if (addresses.empty() && isNetbiosName(name) && name.find('#') == std::string::npos) {
        const ChildResult run = runChild(nmblookupArguments(name, conf), kNmblookupLimits);
        if (run.exitedWith(0)) addresses = parseNmblookupAnswer(run.out, name);
    }
    if (addresses.empty()) return std::nullopt;
    return HostEnt{name, {}, 4, std::move(addresses)};
}

}  // namespace zent::platform::linuxos
