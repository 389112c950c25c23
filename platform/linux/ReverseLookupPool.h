#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "Sockets.h"

namespace zent::platform::linuxos {

// The answer of getnameinfo with NI_NAMEREQD for an IPv4 address (network byte
// order): error 0 with the name, else the WSA error that stands for the failure.
ReverseLookup lookUpAddress(const std::array<std::uint8_t, 4>& address);

// The WSA error for a getaddrinfo/getnameinfo error code: only EAI_NONAME is an
// authoritative "no such name"; EAI_AGAIN may pass; anything else is a fault.
int wsaErrorOfLookup(int eaiError);

// Reverse lookups on a few worker threads of its own. Each answer is handed to the
// event loop of the application's thread and given to its callback there, never
// inside start. Without an application object the lookup is dropped; so is an
// answer that comes after the application or the pool has gone.
// The workers are not waited for: a slow resolver never holds up the end of the
// program; lookups not started yet are dropped when the pool goes.
class ReverseLookupPool {
public:
    explicit ReverseLookupPool(std::size_t workers = 4);
    ~ReverseLookupPool();
    ReverseLookupPool(const ReverseLookupPool&) = delete;
    ReverseLookupPool& operator=(const ReverseLookupPool&) = delete;

    void start(const std::array<std::uint8_t, 4>& address, std::function<void(const ReverseLookup&)> done);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace zent::platform::linuxos
