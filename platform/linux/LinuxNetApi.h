#pragma once
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Codepage.h"
#include "EventPump.h"
#include "NetApi.h"
#include "SambaTools.h"

namespace zent::platform::linuxos {

// Samba's sessions and open files through its command-line tools, pointed at
// ZENT_SMB_CONF when it is set. Each call that waits on a tool runs it on a worker
// while the UI thread keeps yielding.
//
// One enumeration call returns every record (status 0, resume handle 0). The open
// files of a session enumeration serve the one file enumeration that follows it
// within a moment (the monitor asks for both in one tick), so a tick runs
// smbstatus once, not twice. A session delete ends the smbd processes that the last
// reading of the sessions names as serving the client's sessions, and only while
// each is still the process that was read. When that reading holds none, the delete
// reads the sessions again, at most once in a round of deletes, so a client that
// reconnected to a new smbd is cut at once rather than at the next enumeration.
class LinuxNetApi final : public NetApi {
public:
    explicit LinuxNetApi(EventPump& pump) : pump_(pump) {}
    SessionEnumPage NetSessionEnum2(std::uint32_t prefmaxlen, std::uint32_t& resumeHandle) override;
    SessionEnum50Result NetSessionEnum50(const std::string& serverName, std::uint16_t bufferSize) override;
    FileEnumPage NetFileEnum3(const std::string& basePath, const std::string& userName, std::uint32_t prefmaxlen,
                              std::uint32_t& resumeHandle) override;
    std::uint32_t NetSessionDel(const std::string& uncClientName, const std::string& userName) override;
    void beginSessionDelRound() override;
    std::uint32_t NetMessageBufferSend(const std::string& serverName, const std::string& msgName,
                                       const std::string& fromName, const std::string& text) override;
    void startMessageBufferSend(const std::string& serverName, const std::string& msgName,
                                const std::string& fromName, const std::string& text,
                                std::function<void(std::uint32_t)> done) override;

    // A session of the last enumeration and the smbd process that served it.
    struct ServedSession {
        std::string machine;  // as reported in sesi2_cname
        std::string user;
        pid_t pid = 0;
        std::uint64_t startTicks = 0;
    };

private:
    // The live processes that serve a client's sessions, and whether another delete
    // is ending one of them right now.
    struct Targets {
        std::vector<ServedSession> toEnd;
        bool underWay = false;
    };
    Targets liveTargets(const std::vector<ServedSession>& table, std::string_view machine,
                        const std::string& userName) const;
    void rereadSessions();

    EventPump& pump_;
    SambaTools tools_;
    // Replaced whole by each session enumeration; a delete keeps its own copy of the
    // pointer, since further calls can run while it yields.
    std::shared_ptr<const std::vector<ServedSession>> served_ = std::make_shared<std::vector<ServedSession>>();
    // Processes that a delete is asking to end right now; a delete that runs while
    // that one yields leaves them to it instead of starting smbcontrol again.
    std::set<pid_t> ending_;
    bool rereadInRound_ = false;  // the sessions were read again in this round of deletes
    // The open files read with the last session enumeration, until a file
    // enumeration takes them or they grow old.
    struct FileSnapshot {
        std::vector<FileInfo3> files;
        std::chrono::steady_clock::time_point taken;
        bool fresh = false;
    };
    FileSnapshot lastFiles_;
};

}  // namespace zent::platform::linuxos
