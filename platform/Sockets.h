#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Host names and addresses.
namespace zent::platform {

struct HostEnt {
    std::string h_name;
    std::vector<std::string> h_aliases;
    int h_length = 4;
    std::vector<std::array<std::uint8_t, 4>> h_addr_list;
};

class Sockets {
public:
    virtual ~Sockets() = default;
    // Returns 0 on success, like the library start it stands for.
    virtual int WSAStartup(std::uint16_t version) = 0;
    virtual int WSACleanup() = 0;
    virtual std::optional<std::string> gethostname() = 0;
    // The IPv4 addresses of a name; for this machine's own name, its interface addresses.
    virtual std::optional<HostEnt> gethostbyname(const std::string& name) = 0;
    // Reverse lookup of an IPv4 address in network byte order.
    virtual std::optional<HostEnt> gethostbyaddr(const std::array<std::uint8_t, 4>& address) = 0;
};

}  // namespace zent::platform
