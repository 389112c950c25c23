#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <thread>

#include "ProcessIdentity.h"
#include "RunningChildren.h"

extern char** environ;

namespace zent::platform::linuxos {
namespace {

using Clock = std::chrono::steady_clock;

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

bool makePipe(Fd& readEnd, Fd& writeEnd) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    readEnd.reset(ends[0]);
    writeEnd.reset(ends[1]);
    ::fcntl(readEnd.get(), F_SETFL, ::fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);
    return true;
}

// Spawn settings that give the child a clean start: default signal dispositions,
// no blocked signals, its own process group, nothing but stdin/out/err open.
class SpawnSetup {
public:
    SpawnSetup(int inFd, int outFd, int errFd) {
        ::posix_spawn_file_actions_init(&actions_);
        if (inFd >= 0) {
            ::posix_spawn_file_actions_adddup2(&actions_, inFd, 0);
        } else {
            ::posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        }
        ::posix_spawn_file_actions_adddup2(&actions_, outFd, 1);
        ::posix_spawn_file_actions_adddup2(&actions_, errFd, 2);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
#endif
        ::posix_spawnattr_init(&attr_);
        sigset_t none;
        sigemptyset(&none);
        ::posix_spawnattr_setsigmask(&attr_, &none);
        sigset_t all;
        sigfillset(&all);
        ::posix_spawnattr_setsigdefault(&attr_, &all);
        ::posix_spawnattr_setpgroup(&attr_, 0);
        ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        ::posix_spawnattr_destroy(&attr_);
        ::posix_spawn_file_actions_destroy(&actions_);
    }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attr() const { return &attr_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

void killGroup(pid_t pid) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
}

// Waits until the child has ended, or until the deadline, when its group is
// killed. Leaves the child unreaped, so that its pid (and group id) is not reused
// yet. Returns whether it had to kill.
bool awaitEnd(pid_t pid, Clock::time_point deadline) {
    for (;;) {
        siginfo_t info{};
        const int rc = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (rc == 0 && info.si_pid == pid) return false;
        if (rc < 0 && errno != EINTR) return false;
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    killGroup(pid);
    return true;
}

int reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

ChildResult runWithInput(const std::vector<std::string>& argv, const ChildLimits& limits,
                         std::optional<std::string_view> input) {
    ChildResult result;
    if (argv.empty() || argv.front().empty()) {
        result.startError = EINVAL;
        return result;
    }
    Fd outRead, outWrite, errRead, errWrite;
    if (!makePipe(outRead, outWrite) || !makePipe(errRead, errWrite)) {
        result.startError = errno;
        return result;
    }
    // The input waits in a pipe whose write end is closed before the child starts.
    Fd inRead;
    if (input) {
        if (input->size() > kMaxChildInput) {
            result.startError = E2BIG;
            return result;
        }
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            result.startError = errno;
            return result;
        }
        inRead.reset(ends[0]);
        Fd inWrite(ends[1]);
        std::size_t written = 0;
        while (written < input->size()) {
            const ssize_t got = ::write(inWrite.get(), input->data() + written, input->size() - written);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                result.startError = errno != 0 ? errno : EIO;
                return result;
            }
            written += static_cast<std::size_t>(got);
        }
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    {
        SpawnSetup setup(inRead.get(), outWrite.get(), errWrite.get());
        const int rc = ::posix_spawnp(&pid, args[0], setup.actions(), setup.attr(), args.data(), environ);
        if (rc != 0) {
            result.startError = rc;
            return result;
        }
    }
    RunningChildGroup group(pid);  // its own group: the group id is its pid
    inRead.reset();
    outWrite.reset();
    errWrite.reset();
    if (const auto identity = readProcessIdentity(pid)) result.startTicks = identity->startTicks;

    const auto deadline = Clock::now() + limits.timeout;
    bool timedOut = false;
    bool overflow = false;
    Fd* streams[2] = {&outRead, &errRead};
    std::string* sinks[2] = {&result.out, &result.err};
    char buffer[65536];
    while ((outRead.get() >= 0 || errRead.get() >= 0) && !overflow) {
        pollfd fds[2];
        nfds_t count = 0;
        int which[2];
        for (int i = 0; i < 2; ++i) {
            if (streams[i]->get() < 0) continue;
            fds[count] = pollfd{streams[i]->get(), POLLIN, 0};
            which[count++] = i;
        }
        const int left = millisecondsLeft(deadline);
        if (left == 0) {
            timedOut = true;
            break;
        }
        const int ready = ::poll(fds, count, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        for (nfds_t k = 0; k < count; ++k) {
            if (fds[k].revents == 0) continue;
            const int i = which[k];
            const ssize_t got = ::read(streams[i]->get(), buffer, sizeof buffer);
            if (got > 0) {
                const auto size = static_cast<std::size_t>(got);
                if (sinks[i]->size() + size > limits.maxOutputBytes) {
                    overflow = true;
                    break;
                }
                sinks[i]->append(buffer, size);
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                streams[i]->reset();
            }
        }
    }
    if (timedOut || overflow) killGroup(pid);

    const bool killed = awaitEnd(pid, timedOut || overflow ? Clock::now() : deadline);
    group.forget();
    const int status = reap(pid);
    if (overflow) {
        result.end = ChildResult::End::OutputTooLarge;
    } else if (timedOut || killed) {
        result.end = ChildResult::End::TimedOut;
    } else if (WIFEXITED(status)) {
        result.end = ChildResult::End::Exited;
        result.exitCode = WEXITSTATUS(status);
    } else {
        result.end = ChildResult::End::Signalled;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return result;
}

}  // namespace

ChildResult runChild(const std::vector<std::string>& argv, const ChildLimits& limits) {
    return runWithInput(argv, limits, std::nullopt);
}

ChildResult runChild(const std::vector<std::string>& argv, const ChildLimits& limits, std::string_view input) {
    return runWithInput(argv, limits, input);
}

}  // namespace zent::platform::linuxos
