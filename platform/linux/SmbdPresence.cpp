#include "SmbdPresence.h"

#include <charconv>
#include <fstream>
#include <vector>

#include "ChildProcess.h"
#include "ProcessIdentity.h"

namespace zent::platform::linuxos {

std::optional<bool> SmbdPresence::running(const std::string& conf) {
    const auto directory = pidDirectory(conf);
    if (!directory) return std::nullopt;
    return smbdAliveIn(*directory);
}

bool SmbdPresence::smbdAliveIn(const std::string& pidDirectory) {
    std::ifstream file(pidDirectory + "/smbd.pid");
    std::string line;
    if (!file || !std::getline(file, line)) return false;
    const auto begin = line.find_first_not_of(" \t");
    const auto end = line.find_last_not_of(" \t\r");
    if (begin == std::string::npos) return false;
    pid_t pid = 0;
    const char* first = line.data() + begin;
    const char* last = line.data() + end + 1;
    const auto [ptr, ec] = std::from_chars(first, last, pid);
    if (ec != std::errc() || ptr != last || pid <= 1) return false;
    const auto identity = readProcessIdentity(pid);
    return identity && !identity->gone() && identity->comm.rfind("smbd", 0) == 0;
}

std::optional<std::string> SmbdPresence::pidDirectory(const std::string& conf) {
    std::lock_guard lock(mutex_);
    if (known_ && knownConf_ == conf) return knownDirectory_;
    std::vector<std::string> argv{"testparm", "-s", "--parameter-name=pid directory"};
    if (!conf.empty()) argv.push_back(conf);
    const ChildResult run = runChild(argv, ChildLimits{std::chrono::milliseconds(5000), 64 * 1024});
    std::optional<std::string> directory;
    if (run.exitedWith(0)) {
        std::string path = run.out.substr(0, run.out.find('\n'));
        while (!path.empty() && (path.back() == ' ' || path.back() == '\r')) path.pop_back();
        if (!path.empty() && path.front() == '/') directory = path;
    }
    // A failed lookup is not cached while the tool could not even start, so that
    // installing Samba later is noticed.
    if (run.end != ChildResult::End::NotStarted) {
        known_ = true;
        knownConf_ = conf;
        knownDirectory_ = directory;
    }
    return directory;
}

}  // namespace zent::platform::linuxos
