#pragma once
#include <cstdint>
#include <string>

namespace zent::connections {

// The connection record: one row of the fetched TCP table, with the path of its
// owning program. Addresses and ports stay in network byte order as fetched.
struct TcpRow {
    std::string Path;            // empty until the process scan finds it
    std::int32_t ProcessId = 0;
    std::uint32_t LocalPort = 0;
    std::uint32_t RemotePort = 0;
    std::uint32_t LocalAddr = 0;
    std::uint32_t RemoteAddr = 0;
    std::string State;           // "1" to "12"; empty in a record no table row filled
    // What names the connection and its process when a command acts on them later:
    // the socket's cookie and inode, and the start time of the process that had the path.
    std::uint64_t cookie = 0;
    std::uint64_t inode = 0;
    std::uint64_t startTime = 0;

    bool operator==(const TcpRow&) const = default;
};

// TcpRows holds indices 0 to 2000.
inline constexpr int kTcpRowsSize = 2001;

}  // namespace zent::connections
