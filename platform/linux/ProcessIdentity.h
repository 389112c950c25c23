#pragma once
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zent::platform::linuxos {

// What /proc/<pid>/stat tells about a process: its name, its state and when it
// started, which together tell it from a later process that reuses its pid.
struct ProcessIdentity {
    std::string comm;              // the command name, without its parentheses
    char state = '?';              // R, S, D, Z...
    std::uint64_t startTicks = 0;  // start time, in clock ticks after boot

    bool gone() const { return state == 'Z' || state == 'X' || state == 'x'; }
};

// Parses the text of a /proc/<pid>/stat file; nullopt when it has not that shape.
std::optional<ProcessIdentity> parseProcStat(std::string_view text);

// Reads /proc/<pid>/stat; nullopt when there is no such process or pid is not above 0.
std::optional<ProcessIdentity> readProcessIdentity(pid_t pid);

// True while pid is a live process that started at startTicks.
bool sameProcessAlive(pid_t pid, std::uint64_t startTicks);

}  // namespace zent::platform::linuxos
