#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Whether the machine is online, and through what; web pages.
namespace zent::platform {

inline constexpr std::uint32_t INTERNET_CONNECTION_MODEM = 0x01;
inline constexpr std::uint32_t INTERNET_CONNECTION_LAN = 0x02;
inline constexpr std::uint32_t INTERNET_CONNECTION_PROXY = 0x04;
inline constexpr std::uint32_t INTERNET_CONNECTION_OFFLINE = 0x20;
inline constexpr std::uint32_t INTERNET_CONNECTION_CONFIGURED = 0x40;

// One page request: a GET of url (https, or http), given up after timeout; at most
// maxBodyBytes of the body are read.
struct UrlRequest {
    std::string url;
    std::chrono::milliseconds timeout{15000};
    std::size_t maxBodyBytes = 8192;
};

// Its answer: ok with the body (its first maxBodyBytes), or a failure with a reason.
struct UrlAnswer {
    bool ok = false;
    int httpStatus = 0;  // 0 when no answer came
    std::string body;
    std::string error;
};

class Inet {
public:
    virtual ~Inet() = default;
    // Fills flags with the connection kinds; returns true when the machine is online.
    virtual bool InternetGetConnectedState(std::uint32_t& flags, std::uint32_t reserved) = 0;

    // Starts a page request. Redirects are followed only to https, a few hops at
    // most, and nothing of a redirect's body is read; an answer other than 2xx, a
    // time-out and any error are failures. A request that ends stops its transfer. done runs later on the UI
    // thread, never inside this call, unless the request is cancelled first.
    // Returns the request's id (never 0).
    virtual std::uint64_t startOpenURL(const UrlRequest& request, std::function<void(const UrlAnswer&)> done) = 0;
    // Ends a request that has not answered yet; its done never runs.
    virtual void cancelOpenURL(std::uint64_t id) = 0;
};

}  // namespace zent::platform
