#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zent::platform::linuxos {

// The hardware address that the kernel's neighbour table (ARP) holds for an IPv4
// address (network byte order): a complete entry of the table text that
// /proc/net/arp gives, or nothing.
std::optional<std::vector<std::uint8_t>> findNeighbour(const std::string& arpTable, std::uint32_t address);

// The hardware address of an IPv4 address (network byte order) on the LAN, as the
// calling thread's network namespace sees it: this machine's own interface for one
// of its addresses; else the neighbour table's entry, after one UDP datagram to the
// address (the discard port) has made the kernel ask for it; nothing when no
// answer came within limit.
std::optional<std::vector<std::uint8_t>> resolveHardwareAddress(std::uint32_t address,
                                                                std::chrono::milliseconds limit);

}  // namespace zent::platform::linuxos
