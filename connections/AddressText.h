#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Addresses and ports of the TCP table as text and numbers.
namespace zent::connections {

// The four bytes of addr in memory order (the address's network order), as dotted
// decimal: the bytes C0 A8 00 01 give "192.168.0.1".
std::string IpToText(std::uint32_t addr);
// The port in the low 16 bits (network byte order) in host order, 0 to 65535; the
// high 16 bits are ignored.
std::uint32_t NetToHostPort(std::uint32_t value);
// The address bytes (network order) of addr.
std::array<std::uint8_t, 4> addressBytes(std::uint32_t addr);
// The bytes of a dotted-decimal IPv4 text "a.b.c.d" (each 0 to 255); nothing for any
// other text and for 255.255.255.255, which is never looked up.
std::optional<std::array<std::uint8_t, 4>> parseLookupAddress(const std::string& text);

}  // namespace zent::connections
