#include "LanList.h"

#include <arpa/inet.h>

#include "Codepage.h"
#include "LogStamp.h"
#include "Mpr.h"
#include "Status.h"
#include "ToolTexts.h"

namespace zent::tools {
namespace {

constexpr const char* kLineEnd = "\r\n";

}  // namespace

std::string shownText(const std::string& fromNetwork) {
    return core::plainLogText(platform::sanitizeUtf8(fromNetwork));
}

std::string textBeforeNul(const std::string& text) { return text.substr(0, text.find('\0')); }

std::string providerLine() { return std::string(platform::kWindowsNetworkProvider) + kLineEnd; }

std::string domainLine(const std::string& domain) {
    return texts::DomainOpen + shownText(domain) + texts::DomainClose + kLineEnd;
}

std::string machineNameOf(const std::string& remoteName) {
    // Two characters: whole UTF-8 sequences, not bytes.
    std::size_t at = 0;
    for (int dropped = 0; dropped < 2 && at < remoteName.size(); ++dropped) {
        ++at;
        while (at < remoteName.size() && (static_cast<unsigned char>(remoteName[at]) & 0xC0) == 0x80) ++at;
    }
    return remoteName.substr(at);
}

std::string machineLineEnd(const std::string& ip, const std::string& mac) { return "," + ip + "," + mac + kLineEnd; }

std::string AddressCharsToText(const std::array<std::uint8_t, 4>& bytes) {
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
           std::to_string(bytes[3]);
}

std::string macText(std::uint32_t status, const std::vector<std::uint8_t>& address) {
    const bool leadingZeros = address.size() >= 4 && address[0] == 0 && address[1] == 0 && address[2] == 0 && address[3] == 0;
    if (status != platform::NERR_Success || address.empty() || leadingZeros) return texts::ArpFailed;
    static const char* const hex = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : address) {
        if (!text.empty()) text += ':';
        text += hex[byte >> 4];
        text += hex[byte & 0x0F];
    }
    return text;
}

std::uint32_t arpTarget(const std::string& ip) { return ::inet_addr(ip.c_str()); }

}  // namespace zent::tools
