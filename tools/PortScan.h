#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "IpHelper.h"
#include "Sockets.h"

namespace zent::tools {

// The port check's pass over the local TCP ports 1 to 65535, in order: a port is
// in use when no socket can listen on it because another holds it. A port that
// needs privileges to listen on is in use when the TCP table has a listening
// socket on it, or an IPv6 socket listens on it dual-stack; a listen test that
// fails for another reason finds it free.
class PortScan {
public:
    static constexpr std::uint32_t kFirstPort = 1;
    static constexpr std::uint32_t kLastPort = 65535;

    PortScan(platform::Sockets& sockets, platform::IpHelper& ipHelper) : sockets_(sockets), ipHelper_(ipHelper) {}

    // Tests the next ports, at most count of them; those in use are appended to inUse.
    void testNext(std::size_t count, std::vector<std::uint16_t>& inUse);
    bool finished() const { return next_ > kLastPort; }
    // The last port tested; 0 before the first.
    std::uint32_t lastTested() const { return next_ - 1; }

    bool IsPortInUse(std::uint16_t port);

private:
    bool listeningInTable(std::uint16_t port);

    platform::Sockets& sockets_;
    platform::IpHelper& ipHelper_;
    std::uint32_t next_ = kFirstPort;
    // The listening ports of the TCP table, read at the first port that needs them.
    std::optional<std::set<std::uint16_t>> listening_;
};

}  // namespace zent::tools
