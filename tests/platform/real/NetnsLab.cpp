#include "NetnsLab.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace zent::test {
namespace {

constexpr std::size_t kOutputLimit = 64 * 1024;

std::string ipProgram() {
    for (const char* path : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"})
        if (::access(path, X_OK) == 0) return path;
    return {};
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
    CommandResult result;
    if (argv.empty()) return result;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return result;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);

    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool timedOut = false;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd waiting{out[0], POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (result.output.size() < kOutputLimit)
            result.output.append(buffer, std::min(static_cast<std::size_t>(n), kOutputLimit - result.output.size()));
    }
    ::close(out[0]);
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

NetnsLab::~NetnsLab() {
    for (auto it = names_.rbegin(); it != names_.rend(); ++it) ip({"netns", "delete", *it});
}

std::string NetnsLab::whyUnavailable() {
    if (::geteuid() != 0) return "network namespaces need root";
    if (ipProgram().empty()) return "the ip program (iproute2) is not installed";
    return {};
}

std::string NetnsLab::add(const std::string& suffix, std::string& error) {
    const std::string name = "zent-ifs-" + std::to_string(::getpid()) + suffix;
    // A namespace of this name can only be left over from a crashed run with our process id.
    ip({"netns", "delete", name});
    error = ip({"netns", "add", name});
    if (!error.empty()) return {};
    names_.push_back(name);
    return name;
}

std::string NetnsLab::ip(const std::vector<std::string>& args) {
    std::vector<std::string> argv{ipProgram()};
    argv.insert(argv.end(), args.begin(), args.end());
    if (argv[0].empty()) return "ip not found";
    const CommandResult r = runCommand(argv);
    if (r.exitCode == 0) return {};
    std::string text = "ip";
    for (const auto& a : args) text += " " + a;
    return text + " failed (" + std::to_string(r.exitCode) + "): " + r.output;
}

bool enterNetns(const std::string& name) {
    for (const char* folder : {"/run/netns/", "/var/run/netns/"}) {
        const int fd = ::open((folder + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        const bool entered = ::setns(fd, CLONE_NEWNET) == 0;
        ::close(fd);
        return entered;
    }
    return false;
}

void runOnThread(const std::function<void()>& body) {
    std::thread worker(body);
    worker.join();
}

}  // namespace zent::test
