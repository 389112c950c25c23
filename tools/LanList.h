#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The lines of the LAN machine list, each ended by CR LF, and the texts in them.
namespace zent::tools {

// At most this many domains and workgroups are listed.
inline constexpr std::size_t kMaxDomains = 100;

// Text from other machines as it is shown: valid UTF-8, control characters (and
// the invisible and bidirectional format characters) replaced by blanks.
std::string shownText(const std::string& fromNetwork);
// The text before the first NUL.
std::string textBeforeNul(const std::string& text);

std::string providerLine();                         // "Microsoft Windows Network"
std::string domainLine(const std::string& domain);  // "【" domain "】"
// A machine's name: its remote name without the first two characters (the two
// backslashes that begin a server's name).
std::string machineNameOf(const std::string& remoteName);
// What follows a machine's name on its line: "," ip "," mac and the line end.
std::string machineLineEnd(const std::string& ip, const std::string& mac);

// Dotted decimal text of the four bytes of an IPv4 address, in memory order.
std::string AddressCharsToText(const std::array<std::uint8_t, 4>& bytes);
// The MAC text of an ARP answer: each byte as two upper-case hexadecimal digits,
// joined by ":"; "(SendARP call failed)" for a failed request, an empty answer, or
// one whose first four bytes are all zero.
std::string macText(std::uint32_t status, const std::vector<std::uint8_t>& address);
// The address that an ARP request goes to for an IPv4 text (network byte order,
// as inet_addr gives it); 0 means none.
std::uint32_t arpTarget(const std::string& ip);

}  // namespace zent::tools
