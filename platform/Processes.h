#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The machine's processes: listing them, their executables, ending one.
namespace zent::platform {

// What a process that could be opened for query tells of itself.
struct ProcessImage {
    std::string path;             // the executable's full path (UTF-8); empty when it cannot be read
    std::uint64_t startTime = 0;  // when it started (clock ticks after boot): with the pid, its identity
};

class Processes {
public:
    virtual ~Processes() = default;

    // The ids of the running processes; returns a status.
    virtual std::uint32_t EnumProcesses(std::vector<std::uint32_t>& pids) = 0;
    // The image of a process; nothing when it cannot be opened (gone, or refused).
    virtual std::optional<ProcessImage> QueryProcessImage(std::uint32_t pid) = 0;
    // Ends the process at once, only while it is still the one that started at
    // startTime and, unless socketInode is 0, still holds that socket among its
    // descriptors, so neither a reused pid nor a process that has let go of the
    // connection is hit. Returns 0 when it was ended, else a status (5: not allowed,
    // 87: no such process or another one under that pid, 2: it does not hold the socket).
    virtual std::uint32_t TerminateProcess(std::uint32_t pid, std::uint64_t startTime, std::uint64_t socketInode) = 0;
    // The processes that hold the socket now, lowest pid first; those whose
    // descriptors cannot be read are not among them.
    virtual std::vector<std::uint32_t> SocketHolders(std::uint64_t socketInode) = 0;
};

}  // namespace zent::platform
