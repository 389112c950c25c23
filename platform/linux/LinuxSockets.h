#pragma once
#include "EventPump.h"
#include "ReverseLookupPool.h"
#include "Sockets.h"

namespace zent::platform::linuxos {

// Lookups run on a worker while the UI thread yields; a reverse lookup that is only
// started runs on a pool and answers through the event loop.
class LinuxSockets final : public Sockets {
public:
    explicit LinuxSockets(EventPump& pump) : pump_(pump) {}
    int WSAStartup(std::uint16_t version) override;
    int WSACleanup() override;
    std::optional<std::string> gethostname() override;
    std::optional<HostEnt> gethostbyname(const std::string& name) override;
    std::optional<HostEnt> gethostbyaddr(const std::array<std::uint8_t, 4>& address) override;
    void startReverseLookup(const std::array<std::uint8_t, 4>& address,
                            std::function<void(const ReverseLookup&)> done) override;
    int listenTest(std::uint16_t port) override;
    void startMachineLookup(const std::string& name, std::function<void(std::optional<HostEnt>)> done) override;

private:
    EventPump& pump_;
    ReverseLookupPool reverseLookups_;
};

}  // namespace zent::platform::linuxos
