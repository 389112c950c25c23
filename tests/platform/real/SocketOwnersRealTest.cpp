#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <thread>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SocketOwners.h"
#include "TempDir.h"

extern char** environ;

namespace zent::test {
namespace {

using platform::linuxos::socketInodeOfLink;
using platform::linuxos::SocketOwners;

const std::uint32_t kSelf = static_cast<std::uint32_t>(::getpid());

std::uint64_t inodeOf(int fd) {
    struct stat info{};
    return ::fstat(fd, &info) == 0 ? info.st_ino : 0;
}

int tcpSocket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }

std::uint32_t ownerOf(SocketOwners& owners, const std::vector<std::uint64_t>& table, std::uint64_t inode) {
    const auto answer = owners.resolve(table);
    const auto it = answer.find(inode);
    return it == answer.end() ? 0 : it->second;
}

// Child processes that only sleep, ended and reaped when the object goes.
class Sleepers {
public:
    explicit Sleepers(int count) {
        for (int i = 0; i < count; ++i) {
            char sleep[] = "sleep";
            char seconds[] = "60";
            char* argv[] = {sleep, seconds, nullptr};
            pid_t pid = 0;
            if (::posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, environ) == 0) pids_.push_back(pid);
        }
        // Settled: a sleep that is still loading opens and closes files.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (const pid_t pid : pids_)
            while (!asleep(pid) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~Sleepers() {
        for (const pid_t pid : pids_) ::kill(pid, SIGKILL);
        for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
    }
    std::size_t size() const { return pids_.size(); }
    const std::vector<pid_t>& pids() const { return pids_; }

private:
    static bool asleep(pid_t pid) {
        const auto wchan = readFileBytes("/proc/" + std::to_string(pid) + "/wchan");
        return wchan.find("nanosleep") != std::string::npos;
    }

    std::vector<pid_t> pids_;
};

TEST(SocketOwners, LinkTextsThatNameASocket) {
    EXPECT_EQ(socketInodeOfLink("socket:[12345]"), 12345u);
    EXPECT_EQ(socketInodeOfLink("socket:[18446744073709551615]"), 18446744073709551615u);
    for (const char* other : {"socket:[]", "socket:[12", "socket:[1a]", "socket:[-1]", "pipe:[12]", "/tmp/socket:[1]",
                              "socket:[184467440737095516150]", "", "anon_inode:[eventfd]"})
        EXPECT_EQ(socketInodeOfLink(other), 0u) << other;
}

// Every way a process that was read before can come to hold a new socket.
TEST(SocketOwners, NewSocketOfAProcessReadBeforeIsFound) {
    struct Case {
        const char* how;
        // Changes the process's files; returns the new socket's descriptor.
        std::function<int(int& oldSocket, int& file)> change;
        bool needsSweep;  // found only by reading every process again
    };
    const Case cases[] = {
        {"under a new file number",
         [](int&, int&) { return tcpSocket(); }, false},
        {"under the number of a socket closed just before",
         [](int& oldSocket, int&) {
             const int fresh = tcpSocket();
             ::dup3(fresh, oldSocket, O_CLOEXEC);  // closes the old socket, same count of files
             ::close(fresh);
             const int kept = oldSocket;
             oldSocket = -1;
             return kept;
         },
         false},
        {"under the number of a file that was no socket",
         [](int&, int& file) {
             const int fresh = tcpSocket();
             ::dup3(fresh, file, O_CLOEXEC);
             ::close(fresh);
             const int kept = file;
             file = -1;
             return kept;
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        int oldSocket = tcpSocket();
        int pipeEnds[2];
        ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
        int file = pipeEnds[0];
        ASSERT_GE(oldSocket, 0);

        SocketOwners owners;
        const std::uint64_t oldInode = inodeOf(oldSocket);
        EXPECT_EQ(ownerOf(owners, {oldInode}, oldInode), kSelf);

        const int fresh = c.change(oldSocket, file);
        const std::uint64_t freshInode = inodeOf(fresh);
        ASSERT_NE(freshInode, 0u);
        std::vector<std::uint64_t> table{freshInode};
        if (oldSocket >= 0) table.push_back(oldInode);
        EXPECT_EQ(ownerOf(owners, table, freshInode), kSelf);
        EXPECT_EQ(owners.lastPass().sweep, c.needsSweep);

        for (const int fd : {oldSocket, file, fresh, pipeEnds[1]})
            if (fd >= 0) ::close(fd);
    }
}

TEST(SocketOwners, OnlyProcessesThatChangedAreReadAgain) {
    const Sleepers sleepers(64);
    ASSERT_EQ(sleepers.size(), 64u);
    const int first = tcpSocket();
    SocketOwners owners;
    EXPECT_EQ(ownerOf(owners, {inodeOf(first)}, inodeOf(first)), kSelf);
    EXPECT_GT(owners.lastPass().processesRead.size(), sleepers.size());

    // A new socket of this process: this process is read again, the sleepers are not
    // (others may be: processes that started or changed meanwhile on a busy machine).
    const int second = tcpSocket();
    const std::vector<std::uint64_t> table{inodeOf(first), inodeOf(second)};
    EXPECT_EQ(ownerOf(owners, table, inodeOf(second)), kSelf);
    EXPECT_GT(owners.lastPass().processesListed, sleepers.size());
    const auto& read = owners.lastPass().processesRead;
    EXPECT_NE(std::find(read.begin(), read.end(), ::getpid()), read.end());
    for (const pid_t sleeper : sleepers.pids())
        EXPECT_EQ(std::find(read.begin(), read.end(), sleeper), read.end()) << sleeper;
    EXPECT_FALSE(owners.lastPass().sweep);

    // Nothing new: the known owners are checked, one link per socket, /proc is not even listed.
    EXPECT_EQ(ownerOf(owners, table, inodeOf(first)), kSelf);
    EXPECT_EQ(owners.lastPass().processesListed, 0u);
    EXPECT_TRUE(owners.lastPass().processesRead.empty());
    EXPECT_EQ(owners.lastPass().claimsConfirmed, table.size());
    ::close(first);
    ::close(second);
}

TEST(SocketOwners, SharedSocketsGoToTheLowestLivePid) {
    const int shared = tcpSocket();
    ASSERT_GE(shared, 0);
    const std::uint64_t inode = inodeOf(shared);
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // holds every file of the parent until it is killed
        ::close(ready[0]);
        char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);

    SocketOwners owners;
    const auto lowest = static_cast<std::uint32_t>(std::min<pid_t>(::getpid(), child));
    EXPECT_EQ(ownerOf(owners, {inode}, inode), lowest);

    // This process lets go of it: the child is the only holder left.
    ::close(shared);
    EXPECT_EQ(ownerOf(owners, {inode}, inode), static_cast<std::uint32_t>(child));

    // The child ends: no live process holds it.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(ownerOf(owners, {inode}, inode), 0u);
}

TEST(SocketOwners, UnknownAndNoInodesGetNoOwner) {
    const Sleepers sleepers(8);
    ASSERT_EQ(sleepers.size(), 8u);
    SocketOwners owners;
    const auto answer = owners.resolve(std::vector<std::uint64_t>{0, 0xFFFFFFFFFFFFull});
    EXPECT_TRUE(answer.empty());
    EXPECT_TRUE(owners.lastPass().sweep);
    // A socket that no process holds is searched for in every process once, not again
    // at each call: later calls read only processes that opened files since.
    EXPECT_TRUE(owners.resolve(std::vector<std::uint64_t>{0, 0xFFFFFFFFFFFFull}).empty());
    EXPECT_FALSE(owners.lastPass().sweep);
    const auto& read = owners.lastPass().processesRead;
    for (const pid_t sleeper : sleepers.pids())
        EXPECT_EQ(std::find(read.begin(), read.end(), sleeper), read.end()) << sleeper;
}

// A process and its forked child share a socket; the one with the lower pid, which
// the socket is credited to, then puts another file on the socket's number, so its
// number of open files stays as it was.
TEST(SocketOwners, AHolderThatPutAnotherFileOnTheSocketsNumberIsNoLongerItsOwner) {
    TempDir dir;
    struct Case {
        const char* what;
        std::function<int()> open;  // the file put on the number
    };
    const Case cases[] = {
        {"/dev/null", [] { return ::open("/dev/null", O_RDWR | O_CLOEXEC); }},
        {"a log file", [&] { return ::open(dir.file("log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600); }},
        {"an IPv6 socket", [] { return ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int shared = tcpSocket();
        ASSERT_GE(shared, 0);
        const std::uint64_t inode = inodeOf(shared);
        int command[2], done[2];
        ASSERT_EQ(::pipe2(command, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(done, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {  // puts the file on the number when told to, then holds on
            char byte = 0;
            if (::read(command[0], &byte, 1) == 1) {
                const int file = c.open();
                if (file < 0 || ::dup2(file, shared) != shared) ::_exit(1);
                ::close(file);
                if (::write(done[1], &byte, 1) != 1) ::_exit(1);
            }
            for (;;) ::pause();
        }
        const auto self = static_cast<std::uint32_t>(::getpid());
        const auto other = static_cast<std::uint32_t>(child);
        SocketOwners owners;
        EXPECT_EQ(ownerOf(owners, {inode}, inode), std::min(self, other));

        if (self < other) {  // the usual order: the parent lets go
            const int file = c.open();
            ASSERT_GE(file, 0);
            ASSERT_EQ(::dup3(file, shared, O_CLOEXEC), shared);
            ::close(file);
        } else {
            char byte = 1;
            ASSERT_EQ(::write(command[1], &byte, 1), 1);
            ASSERT_EQ(::read(done[0], &byte, 1), 1);
        }
        EXPECT_EQ(ownerOf(owners, {inode}, inode), std::max(self, other));
        EXPECT_FALSE(owners.lastPass().sweep);
        // Then the claim is confirmed again with a single link read.
        EXPECT_EQ(ownerOf(owners, {inode}, inode), std::max(self, other));
        EXPECT_EQ(owners.lastPass().claimsConfirmed, 1u);
        EXPECT_TRUE(owners.lastPass().processesRead.empty());

        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        for (const int fd : {shared, command[0], command[1], done[0], done[1]}) ::close(fd);
    }
}

// A socket passed with SCM_RIGHTS is held by no process while it is in flight: the
// sender has closed its copy and the receiver has not taken it yet.
TEST(SocketOwners, ASocketReceivedAfterTheSweepGetsItsOwner) {
    const Sleepers sleepers(16);
    ASSERT_EQ(sleepers.size(), 16u);
    int channel[2], go[2], done[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel), 0);
    ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(done, O_CLOEXEC), 0);
    const pid_t receiver = ::fork();
    ASSERT_GE(receiver, 0);
    if (receiver == 0) {  // takes the socket when told to, then holds it
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1) ::_exit(1);
        char data = 0;
        iovec part{&data, 1};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        if (::recvmsg(channel[1], &message, MSG_CMSG_CLOEXEC) != 1) ::_exit(1);
        if (::write(done[1], &byte, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }

    const int passed = tcpSocket();
    ASSERT_GE(passed, 0);
    const std::uint64_t inode = inodeOf(passed);
    {
        char data = 'x';
        iovec part{&data, 1};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &passed, sizeof(int));
        ASSERT_EQ(::sendmsg(channel[0], &message, 0), 1);
    }
    ::close(passed);

    SocketOwners owners;
    EXPECT_EQ(ownerOf(owners, {inode}, inode), 0u);
    EXPECT_TRUE(owners.lastPass().sweep);

    char byte = 1;
    ASSERT_EQ(::write(go[1], &byte, 1), 1);
    ASSERT_EQ(::read(done[0], &byte, 1), 1);
    EXPECT_EQ(ownerOf(owners, {inode}, inode), static_cast<std::uint32_t>(receiver));
    // Cheaply: no sweep, and the processes that opened no file were not read.
    EXPECT_FALSE(owners.lastPass().sweep);
    const auto& read = owners.lastPass().processesRead;
    EXPECT_NE(std::find(read.begin(), read.end(), receiver), read.end());
    for (const pid_t sleeper : sleepers.pids())
        EXPECT_EQ(std::find(read.begin(), read.end(), sleeper), read.end()) << sleeper;
    // Known now: the next call lists no processes.
    EXPECT_EQ(ownerOf(owners, {inode}, inode), static_cast<std::uint32_t>(receiver));
    EXPECT_EQ(owners.lastPass().processesListed, 0u);

    ::kill(receiver, SIGKILL);
    ::waitpid(receiver, nullptr, 0);
    for (const int fd : {channel[0], channel[1], go[0], go[1], done[0], done[1]}) ::close(fd);
}

}  // namespace
}  // namespace zent::test
