#include "ProcessIdentity.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

namespace zent::platform::linuxos {

std::optional<ProcessIdentity> parseProcStat(std::string_view text) {
    // "pid (comm) state ppid ...": the name may hold blanks and parentheses, so it
    // runs from the first "(" to the last ")".
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    ProcessIdentity identity;
    identity.comm = std::string(text.substr(open + 1, close - open - 1));

    // The fields after the name, from field 3 (state) on; the start time is field 22.
    std::string_view rest = text.substr(close + 1);
    int field = 3;
    while (!rest.empty()) {
        const auto begin = rest.find_first_not_of(" \n");
        if (begin == std::string_view::npos) break;
        rest.remove_prefix(begin);
        const auto end = rest.find_first_of(" \n");
        const std::string_view token = rest.substr(0, end);
        if (field == 3) {
            if (token.size() != 1) return std::nullopt;
            identity.state = token[0];
        } else if (field == 22) {
            std::uint64_t ticks = 0;
            const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), ticks);
            if (ec != std::errc() || ptr != token.data() + token.size()) return std::nullopt;
            identity.startTicks = ticks;
            return identity;
        }
        ++field;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end);
    }
    return std::nullopt;
}

std::optional<ProcessIdentity> readProcessIdentity(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char buffer[1024];
    std::size_t length = 0;
    while (length < sizeof buffer) {
        const ssize_t got = ::read(fd, buffer + length, sizeof buffer - length);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return parseProcStat(std::string_view(buffer, length));
}

bool sameProcessAlive(pid_t pid, std::uint64_t startTicks) {
    const auto identity = readProcessIdentity(pid);
    return identity && !identity->gone() && identity->startTicks == startTicks;
}

}  // namespace zent::platform::linuxos
