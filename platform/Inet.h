#pragma once
#include <cstdint>

// Whether the machine is online, and through what.
namespace zent::platform {

inline constexpr std::uint32_t INTERNET_CONNECTION_MODEM = 0x01;
inline constexpr std::uint32_t INTERNET_CONNECTION_LAN = 0x02;
inline constexpr std::uint32_t INTERNET_CONNECTION_PROXY = 0x04;
inline constexpr std::uint32_t INTERNET_CONNECTION_OFFLINE = 0x20;
inline constexpr std::uint32_t INTERNET_CONNECTION_CONFIGURED = 0x40;

class Inet {
public:
    virtual ~Inet() = default;
    // Fills flags with the connection kinds; returns true when the machine is online.
    virtual bool InternetGetConnectedState(std::uint32_t& flags, std::uint32_t reserved) = 0;
};

}  // namespace zent::platform
