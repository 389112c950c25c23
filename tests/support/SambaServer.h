#pragma once
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"

// A real smbd for tests and benchmarks, in a network namespace of its own with
// only a loopback, serving one guest share from a private smb.conf; and smbclient
// clients that stay connected to it from inside the namespace. Everything is
// removed again when the objects go (processes killed, namespace deleted).
namespace zent::test {

// Why a real smbd cannot be run here (not root, a tool missing, no network
// namespaces), or empty when it can.
std::string sambaUnavailableReason();

// True under CI=true, where a real test that cannot run fails instead of skipping.
bool realTestsRequired();

// A real test that cannot run: under CI=true that is a failure, else a skip with the reason.
#define ZENT_REAL_TEST_CANNOT_RUN(reason)                                         \
    do {                                                                          \
        if (::zent::test::realTestsRequired()) GTEST_FAIL() << (reason);          \
        else GTEST_SKIP() << (reason);                                            \
    } while (false)

// Skips the current test (fails it under CI=true) when a real smbd cannot run here.
#define ZENT_REQUIRE_SAMBA()                                                 \
    do {                                                                     \
        const std::string zentWhyNot = ::zent::test::sambaUnavailableReason(); \
        if (!zentWhyNot.empty()) {                                           \
            if (::zent::test::realTestsRequired()) FAIL() << zentWhyNot;     \
            GTEST_SKIP() << zentWhyNot;                                      \
        }                                                                    \
    } while (false)

// One smbclient on the share. It is connected as long as its command input stays
// open, which the object holds; commands are sent one at a time, each once the
// previous one has answered (smbclient reads its input in blocks, and a command
// left in its buffer would wait for the next one).
class SambaClient {
public:
    enum class Probe { Served, Disconnected, NoAnswer };

    SambaClient(const SambaClient&) = delete;
    SambaClient& operator=(const SambaClient&) = delete;
    ~SambaClient();

    const std::string& name() const { return name_; }
    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }

    // Sends one command line.
    void send(const std::string& line);
    // Waits for output, since the last send, that holds one of the markers; the
    // index of the marker found, or -1 when none came in time or the client ended.
    int await(const std::vector<std::string>& markers,
              std::chrono::milliseconds timeout = std::chrono::seconds(20));

    // Opens a file of the share and keeps it open until the client ends.
    bool openFile(const std::string& fileName);
    // Lists the share: Served when the server answers, Disconnected when it has
    // cut this client.
    Probe probe();
    // Ends the client (closing its input, then killing it).
    void end();

private:
    friend class SambaServer;
    SambaClient(std::string name, pid_t pid, int input, int output);
    bool readSome(int timeoutMs);

    std::string name_;
    pid_t pid_ = -1;
    int input_ = -1;
    int outputFd_ = -1;
    std::string output_;
    std::size_t mark_ = 0;
};

// What a server offers beyond its guest share.
struct SambaServerOptions {
    // smbd takes messenger messages (SMB1 allowed) and writes each into the share as
    // "message-from-<sender>.txt"; servers and clients use the Japanese code page.
    bool messages = false;
    // The server stands on a LAN: a veth pair joins its namespace to a second one for
    // clients, with fixed addresses and the server end's fixed MAC; nmbd runs and
    // becomes the workgroup's master browser, and browse lists are served (SMB1).
    bool lan = false;
};

class SambaServer {
public:
    // Makes the namespace, writes the conf and starts smbd; throws
    // std::runtime_error with the reason when any step fails (and cleans up).
    SambaServer();
    explicit SambaServer(const SambaServerOptions& options);
    SambaServer(const SambaServer&) = delete;
    SambaServer& operator=(const SambaServer&) = delete;
    ~SambaServer();

    const std::string& confPath() const { return conf_; }
    const std::string& sharePath() const { return share_; }
    const std::string& pidDirectory() const { return pidDir_; }
    const std::string& netns() const { return netns_; }
    // The conf for clients of this server (smbclient, nmblookup, libsmbclient).
    const std::string& clientConfPath() const { return clientConf_; }
    // Where clients run: on a LAN the clients' namespace, else the server's own.
    const std::string& clientNetns() const { return options_.lan ? clientNetns_ : netns_; }
    static std::string netbiosName() { return "ZENTTESTSRV"; }
    static std::string workgroup() { return "ZENTTEST"; }
    // On a LAN: the server's address and hardware address, and the clients' address.
    static std::string lanAddress() { return "10.213.41.1"; }
    static std::string lanMac() { return "02:5a:45:4e:54:01"; }
    static std::string lanClientAddress() { return "10.213.41.2"; }
    // The file a message from sender is written to.
    std::string messageFile(const std::string& sender) const { return share_ + "/message-from-" + sender + ".txt"; }
    // Waits until the clients' side finds nmbd as the workgroup's master browser.
    bool awaitMasterBrowser(std::chrono::milliseconds timeout);
    // The account that guests are mapped to, which sessions report as their user.
    static std::string guestUser() { return "nobody"; }
    pid_t smbdPid() const { return smbd_; }

    // Writes a file into the share.
    void addFile(const std::string& name, const std::string& content) const;

    // Connects a client that presents netbiosName (NetBIOS session on port 139);
    // throws std::runtime_error when it does not connect.
    SambaClient& connect(const std::string& netbiosName);
    // Connects several clients at once.
    std::vector<SambaClient*> connectAll(const std::vector<std::string>& netbiosNames);

    // Ends smbd and every process it started; clients stay until they are destroyed.
    void stop();
    // The end of smbd's log, for failure messages.
    std::string logTail() const;

private:
    void start();
    void cleanUp();
    SambaClient* spawnClient(const std::string& netbiosName);

    SambaServerOptions options_;
    TempDir dir_;
    std::string conf_;
    std::string clientConf_;
    std::string share_;
    std::string pidDir_;
    std::string netns_;
    bool netnsMade_ = false;
    std::string clientNetns_;
    bool clientNetnsMade_ = false;
    pid_t smbd_ = -1;
    pid_t nmbd_ = -1;
    std::vector<std::unique_ptr<SambaClient>> clients_;
};

}  // namespace zent::test
