#include "SambaServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zent::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The two ends of the veth pair of a server on a LAN.
const char* const kLanServerEnd = "zent-srv0";
const char* const kLanClientEnd = "zent-cli0";

const char* const kTools[] = {"ip",         "smbd",       "nmbd",     "smbclient", "nmblookup",
                              "smbstatus", "smbcontrol", "testparm", "stdbuf"};

bool onPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/sbin:/usr/bin:/sbin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && ::access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Starts argv in a process group of its own, with the given descriptors as its
// standard streams (-1: /dev/null).
pid_t spawn(const std::vector<std::string>& argv, int in, int out, int err) {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    const int fds[3] = {in, out, err};
    for (int target = 0; target < 3; ++target) {
        if (fds[target] >= 0) {
            ::posix_spawn_file_actions_adddup2(&actions, fds[target], target);
        } else {
            ::posix_spawn_file_actions_addopen(&actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
        }
    }
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    ::posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attr, &none);
    sigset_t all;
    sigfillset(&all);
    ::posix_spawnattr_setsigdefault(&attr, &all);
    ::posix_spawnattr_setpgroup(&attr, 0);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    ::posix_spawnattr_destroy(&attr);
    ::posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    return pid;
}

// Waits until pid has ended, without reaping it (so its pid and process group
// cannot be reused meanwhile); false on time-out.
bool awaitEnd(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        siginfo_t info{};
        const int rc = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (rc < 0 && errno != EINTR) return true;  // not our child any more
        if (rc == 0 && info.si_pid == pid) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
}

// Ends a process group that pid leads: the signal (if any), SIGKILL when the
// leader has not ended within the grace time, SIGKILL again for members left once
// it has; then reaps the leader.
void endGroup(pid_t pid, int signal, std::chrono::milliseconds grace) {
    if (pid <= 0) return;
    if (signal != 0) ::kill(-pid, signal);
    if (!awaitEnd(pid, grace)) {
        ::kill(-pid, SIGKILL);
        awaitEnd(pid, 10s);
    }
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Runs a short command to its end; its exit code, and what it printed in output.
int run(const std::vector<std::string>& argv, std::string* output = nullptr) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = -1;
    try {
        pid = spawn(argv, -1, ends[1], ends[1]);
    } catch (...) {
        ::close(ends[0]);
        ::close(ends[1]);
        throw;
    }
    ::close(ends[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (output != nullptr) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

void runOrThrow(const std::vector<std::string>& argv) {
    std::string output;
    if (run(argv, &output) != 0) {
        std::string line;
        for (const auto& arg : argv) line += arg + " ";
        throw std::runtime_error(line + "failed: " + output);
    }
}

std::string uniqueNetnsName() {
    static std::atomic<int> counter{0};
    return "zent-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Whether the namespace of pid has a TCP socket listening on port.
bool listensOn(pid_t pid, unsigned port) {
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    for (const char* table : {"tcp", "tcp6"}) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/net/" + table);
        std::string line;
        std::getline(file, line);  // the heading
        while (std::getline(file, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            if (state == "0A" && local.size() > 5 && local.compare(local.size() - 5, 5, wanted) == 0) return true;
        }
    }
    return false;
}

bool netnsUsable() {
    static std::once_flag once;
    static bool usable = false;
    std::call_once(once, [] {
        const std::string name = uniqueNetnsName();
        usable = run({"ip", "netns", "add", name}) == 0;
        if (usable) run({"ip", "netns", "del", name});
    });
    return usable;
}

void makeDir(const std::string& path, mode_t mode) {
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) throw std::runtime_error("mkdir " + path + " failed");
    ::chmod(path.c_str(), mode);
}

}  // namespace

std::string sambaUnavailableReason() {
    if (::geteuid() != 0) return "real Samba tests need root (network namespaces, smbd, smbstatus)";
    for (const char* tool : kTools) {
        if (!onPath(tool)) return std::string("real Samba tests need ") + tool + " on PATH";
    }
    if (!netnsUsable()) return "real Samba tests need network namespaces (ip netns add failed)";
    return std::string();
}

bool realTestsRequired() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

// ---- SambaClient

SambaClient::SambaClient(std::string name, pid_t pid, int input, int output)
    : name_(std::move(name)), pid_(pid), input_(input), outputFd_(output) {}

SambaClient::~SambaClient() { end(); }

void SambaClient::end() {
    if (input_ >= 0) {
        ::close(input_);  // smbclient ends on the end of its input
        input_ = -1;
    }
    if (pid_ > 0) {
        endGroup(pid_, 0, 2s);
        pid_ = -1;
    }
    if (outputFd_ >= 0) {
        ::close(outputFd_);
        outputFd_ = -1;
    }
}

void SambaClient::send(const std::string& line) {
    mark_ = output_.size();
    if (input_ < 0) return;
    const std::string text = line + "\n";
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t got = ::send(input_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        sent += static_cast<std::size_t>(got);
    }
}

bool SambaClient::readSome(int timeoutMs) {
    if (outputFd_ < 0) return false;
    pollfd fd{outputFd_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, timeoutMs);
    if (ready <= 0) return ready == 0 || errno == EINTR;
    char buffer[8192];
    const ssize_t got = ::read(outputFd_, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (got <= 0) {
        ::close(outputFd_);
        outputFd_ = -1;
        return false;
    }
    output_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

int SambaClient::await(const std::vector<std::string>& markers, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        for (std::size_t i = 0; i < markers.size(); ++i) {
            if (output_.find(markers[i], mark_) != std::string::npos) return static_cast<int>(i);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return -1;
        if (!readSome(static_cast<int>(left))) return -1;
    }
}

bool SambaClient::openFile(const std::string& fileName) {
    send("open " + fileName);
    return await({"open file ", "NT_STATUS_"}) == 0;
}

SambaClient::Probe SambaClient::probe() {
    send("ls");
    switch (await({"blocks of size", "NT_STATUS_"}, 10s)) {
        case 0:
            return Probe::Served;
        case 1:
            return Probe::Disconnected;
        default:
            return outputFd_ < 0 ? Probe::Disconnected : Probe::NoAnswer;
    }
}

// ---- SambaServer

SambaServer::SambaServer() : SambaServer(SambaServerOptions{}) {}

SambaServer::SambaServer(const SambaServerOptions& options) : options_(options) {
    try {
        start();
    } catch (...) {
        cleanUp();
        throw;
    }
}

SambaServer::~SambaServer() { cleanUp(); }

void SambaServer::start() {
    const std::string root = dir_.path();
    // smbd reads the share as the guest account, so the folders on the way are open.
    makeDir(root, 0755);
    for (const char* sub : {"lock", "state", "cache", "pid", "ncalrpc", "log"}) makeDir(root + "/" + sub, 0755);
    makeDir(root + "/private", 0700);
    share_ = root + "/share";
    makeDir(share_, 0777);
    pidDir_ = root + "/pid";
    conf_ = root + "/smb.conf";
    {
        std::ofstream conf(conf_);
        conf << "[global]\n"
                "  netbios name = ZENTTESTSRV\n"
                "  workgroup = ZENTTEST\n"
                "  server role = standalone server\n"
                // The NetBIOS session port only, so that every client presents a machine name.
                "  smb ports = 139\n"
                "  bind interfaces only = yes\n"
             << "  lock directory = " << root << "/lock\n"
             << "  state directory = " << root << "/state\n"
             << "  cache directory = " << root << "/cache\n"
             << "  pid directory = " << root << "/pid\n"
             << "  private dir = " << root << "/private\n"
             << "  ncalrpc dir = " << root << "/ncalrpc\n"
             << "  log file = " << root << "/log/%m.log\n"
             << "  max log size = 0\n"
                "  log level = 1\n"
                "  map to guest = Bad User\n"
             << "  guest account = " << guestUser() << "\n"
             << "  load printers = no\n"
                "  printing = bsd\n"
                "  printcap name = /dev/null\n"
                "  disable spoolss = yes\n"
                "  usershare max shares = 0\n";
        if (options_.lan) {
            conf << "  interfaces = lo " << kLanServerEnd << "\n"
                    "  disable netbios = no\n"
                    "  local master = yes\n"
                    "  preferred master = yes\n"
                    "  domain master = yes\n"
                    "  os level = 65\n";
        } else {
            conf << "  interfaces = lo\n"
                    "  disable netbios = yes\n";
        }
        if (options_.messages || options_.lan) conf << "  server min protocol = NT1\n";
        if (options_.messages) {
            // Written whole, then renamed, so that a reader never sees half a message.
            conf << "  dos charset = CP932\n"
                 << "  message command = /bin/sh -c '/bin/cp %s " << share_ << "/incoming.tmp && /bin/mv "
                 << share_ << "/incoming.tmp " << share_ << "/message-from-%f.txt; /bin/rm -f %s' &\n";
        }
        conf << "[share]\n"
             << "  path = " << share_ << "\n"
             << "  guest ok = yes\n"
                "  guest only = yes\n"
                "  read only = no\n";
        if (!conf) throw std::runtime_error("cannot write " + conf_);
    }
    // The clients' own conf: NetBIOS on (the server's "disable netbios" would stop
    // them from using port 139), and state of their own.
    makeDir(root + "/client", 0755);
    clientConf_ = root + "/client/smb.conf";
    {
        std::ofstream conf(clientConf_);
        conf << "[global]\n"
                "  workgroup = ZENTTEST\n"
             << "  lock directory = " << root << "/client\n"
             << "  state directory = " << root << "/client\n"
             << "  cache directory = " << root << "/client\n"
             << "  private dir = " << root << "/client\n"
             << "  log file = " << root << "/client/%m.log\n";
        if (options_.messages) conf << "  dos charset = CP932\n";
        if (!conf) throw std::runtime_error("cannot write " + clientConf_);
    }

    netns_ = uniqueNetnsName();
    runOrThrow({"ip", "netns", "add", netns_});
    netnsMade_ = true;
    runOrThrow({"ip", "-n", netns_, "link", "set", "lo", "up"});
    if (options_.lan) {
        clientNetns_ = uniqueNetnsName();
        runOrThrow({"ip", "netns", "add", clientNetns_});
        clientNetnsMade_ = true;
        runOrThrow({"ip", "-n", clientNetns_, "link", "set", "lo", "up"});
        runOrThrow({"ip", "-n", netns_, "link", "add", kLanServerEnd, "type", "veth", "peer", "name", kLanClientEnd});
        runOrThrow({"ip", "-n", netns_, "link", "set", kLanClientEnd, "netns", clientNetns_});
        runOrThrow({"ip", "-n", netns_, "link", "set", "dev", kLanServerEnd, "address", lanMac()});
        runOrThrow({"ip", "-n", netns_, "addr", "add", lanAddress() + "/24", "brd", "+", "dev", kLanServerEnd});
        runOrThrow({"ip", "-n", clientNetns_, "addr", "add", lanClientAddress() + "/24", "brd", "+", "dev", kLanClientEnd});
        runOrThrow({"ip", "-n", netns_, "link", "set", kLanServerEnd, "up"});
        runOrThrow({"ip", "-n", clientNetns_, "link", "set", kLanClientEnd, "up"});
    }

    const int log = ::open((root + "/log/smbd.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    try {
        smbd_ = spawn({"ip", "netns", "exec", netns_, "smbd", "-F", "--no-process-group", "-s", conf_}, -1, log, log);
    } catch (...) {
        if (log >= 0) ::close(log);
        throw;
    }
    if (log >= 0) ::close(log);

    if (options_.lan) {
        const int nmbdLog = ::open((root + "/log/nmbd.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        try {
            nmbd_ = spawn({"ip", "netns", "exec", netns_, "nmbd", "-F", "--no-process-group", "-s", conf_}, -1, nmbdLog,
                          nmbdLog);
        } catch (...) {
            if (nmbdLog >= 0) ::close(nmbdLog);
            throw;
        }
        if (nmbdLog >= 0) ::close(nmbdLog);
    }

    // "ip netns exec" becomes smbd (same pid); it is up once it listens on 139.
    const auto deadline = Clock::now() + 30s;
    while (!listensOn(smbd_, 139)) {
        if (awaitEnd(smbd_, 0ms)) throw std::runtime_error("smbd ended at start:\n" + logTail());
        if (Clock::now() >= deadline) throw std::runtime_error("smbd did not listen on port 139:\n" + logTail());
        std::this_thread::sleep_for(10ms);
    }
}

void SambaServer::addFile(const std::string& name, const std::string& content) const {
    const std::string path = share_ + "/" + name;
    writeFileBytes(path, content);
    ::chmod(path.c_str(), 0666);
}

SambaClient* SambaServer::spawnClient(const std::string& netbiosName) {
    int input[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0) throw std::runtime_error("socketpair failed");
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        throw std::runtime_error("pipe failed");
    }
    pid_t pid = -1;
    try {
        // stdbuf: smbclient's answers come line by line instead of at its end.
        pid = spawn({"ip", "netns", "exec", netns_, "stdbuf", "-oL", "smbclient", "-s", clientConf_, "-n", netbiosName, "-p",
                     "139", "-N", "//127.0.0.1/share"},
                    input[1], output[1], output[1]);
    } catch (...) {
        for (int fd : {input[0], input[1], output[0], output[1]}) ::close(fd);
        throw;
    }
    ::close(input[1]);
    ::close(output[1]);
    clients_.push_back(std::unique_ptr<SambaClient>(new SambaClient(netbiosName, pid, input[0], output[0])));
    return clients_.back().get();
}

SambaClient& SambaServer::connect(const std::string& netbiosName) { return *connectAll({netbiosName}).front(); }

std::vector<SambaClient*> SambaServer::connectAll(const std::vector<std::string>& netbiosNames) {
    std::vector<SambaClient*> started;
    for (const auto& name : netbiosNames) started.push_back(spawnClient(name));
    for (SambaClient* client : started) {
        // smbclient greets once the share is connected.
        if (client->await({"Try \"help\"", "NT_STATUS_"}, 30s) != 0) {
            throw std::runtime_error("client " + client->name() + " did not connect: " + client->output());
        }
    }
    return started;
}

void SambaServer::stop() {
    endGroup(smbd_, SIGTERM, 5s);
    smbd_ = -1;
    endGroup(nmbd_, SIGTERM, 5s);
    nmbd_ = -1;
}

bool SambaServer::awaitMasterBrowser(std::chrono::milliseconds timeout) {
    // The local master browser answers for the workgroup's <1d> name.
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        std::string output;
        if (run({"ip", "netns", "exec", clientNetns(), "nmblookup", "-s", clientConf_, "-M", "--", workgroup()},
                &output) == 0 &&
            output.find(lanAddress() + " ") != std::string::npos)
            return true;
        std::this_thread::sleep_for(500ms);
    }
    return false;
}

std::string SambaServer::logTail() const {
    std::string text;
    for (const char* name : {"/log/smbd.out", "/log/smbd.log", "/log/nmbd.out", "/log/nmbd.log"}) {
        const std::string part = readFileBytes(dir_.path() + name);
        text += part.size() > 4000 ? part.substr(part.size() - 4000) : part;
    }
    return text;
}

void SambaServer::cleanUp() {
    clients_.clear();
    stop();
    if (netnsMade_) {
        run({"ip", "netns", "del", netns_});
        netnsMade_ = false;
    }
    if (clientNetnsMade_) {
        run({"ip", "netns", "del", clientNetns_});
        clientNetnsMade_ = false;
    }
}

}  // namespace zent::test
