#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Sockets.h"

namespace zent::platform::linuxos {

// The IPv4 addresses of a LAN machine's name: the resolver's (getaddrinfo) without
// loopback addresses, which no other machine has (a hosts file gives one for this
// machine's own name); when none is left, the answer of a NetBIOS name query
// (nmblookup, reading conf when it is not empty). Blocks until both have answered
// or given up.
std::optional<HostEnt> lookupMachineAddress(const std::string& name, const std::string& conf);

// The argument vector of the NetBIOS name query for a checked NetBIOS name.
std::vector<std::string> nmblookupArguments(const std::string& name, const std::string& conf);
// The addresses of nmblookup's answer lines ("10.0.0.5 NAME<00>") for name, in
// order, each once; other lines are passed over.
std::vector<std::array<std::uint8_t, 4>> parseNmblookupAnswer(const std::string& output, const std::string& name);

}  // namespace zent::platform::linuxos
