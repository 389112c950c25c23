#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "NetResourceEnumerations.h"
#include "Platform.h"
#include "Status.h"

// A scriptable machine for tests and for running without real servers. Each
// family keeps its script and a record of the calls made to it in public members.
namespace zent::platform::sim {

// Answers of calls that answer later (the network tools' lookups, ARP requests,
// page requests, browse lists): each is due a number of yields after it was
// started and runs at that yield, in the order started. An id drops one.
class SimPending {
public:
    std::uint64_t add(int delayYields, std::function<void()> answer);
    bool drop(std::uint64_t id);
    // One yield: runs the answers that are due (all of them when all is true) and
    // counts the others down. Returns how many ran.
    int deliver(bool all = false);
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::uint64_t id = 0;
        int yieldsLeft = 0;
        std::function<void()> answer;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> delivering_;  // due at the yield in progress
    std::uint64_t lastId_ = 0;
};

class SimSystem final : public System {
public:
    bool versionOk = true;
    std::uint32_t platformId = VER_PLATFORM_WIN32_NT;
    std::uint32_t minorVersion = 0;
    std::optional<std::uint8_t> windowEffects;  // stated by the system; unset: from the version
    std::optional<std::string> computerName = std::string("SIMHOST");
    std::optional<std::string> userName = std::string("simuser");
    std::uint64_t tickCount64 = 0;
    std::string tempPath = "/tmp/";
    LocalTime now{2004, 6, 12, 9, 5, 7};
    std::function<LocalTime()> clock;  // when set, read on every LocalNow
    std::set<std::string> guardsHeldElsewhere;
    std::vector<std::string> guardsTaken;
    int clockReads = 0;

    bool GetVersionEx(OsVersionInfo& info) override;
    std::optional<std::string> GetComputerName(std::size_t bufferSize) override;
    std::optional<std::string> GetUserName() override { return userName; }
    std::uint32_t GetTickCount() override { return static_cast<std::uint32_t>(tickCount64); }
    std::uint64_t GetTickCount64() override { return tickCount64; }
    std::string GetTempPath() override { return tempPath; }
    LocalTime LocalNow() override;
    bool AcquireInstanceGuard(const std::string& key) override;
};

class SimInet final : public Inet {
public:
    std::uint32_t flags = INTERNET_CONNECTION_LAN;
    bool online = true;
    int calls = 0;
    bool InternetGetConnectedState(std::uint32_t& outFlags, std::uint32_t) override {
        ++calls;
        outFlags = flags;
        return online;
    }

    // Page requests: the answer per address (others fail), due after fetchDelayYields.
    std::map<std::string, UrlAnswer> pages;
    int fetchDelayYields = 0;
    std::vector<UrlRequest> fetchCalls;
    std::vector<std::uint64_t> cancelledFetches;
    SimPending fetchAnswers;
    std::uint64_t startOpenURL(const UrlRequest& request, std::function<void(const UrlAnswer&)> done) override;
    void cancelOpenURL(std::uint64_t id) override;
};

class SimSockets final : public Sockets {
public:
    std::optional<std::string> hostName = std::string("simhost");
    std::map<std::string, HostEnt> hosts;
    std::map<std::array<std::uint8_t, 4>, HostEnt> reverse;
    int startups = 0;
    int cleanups = 0;
    int WSAStartup(std::uint16_t) override { ++startups; return startupStatus; }
    int WSACleanup() override { ++cleanups; return cleanupStatus; }
    std::optional<std::string> gethostname() override { return hostName; }
    std::optional<HostEnt> gethostbyname(const std::string& name) override;
    std::optional<HostEnt> gethostbyaddr(const std::array<std::uint8_t, 4>& address) override;

    // Reverse lookups: the answer per address (default: an authoritative "no such
    // name"), how many yields each takes to come, and every address asked for.
    std::map<std::array<std::uint8_t, 4>, ReverseLookup> lookupAnswers;
    std::map<std::array<std::uint8_t, 4>, int> lookupDelayYields;
    std::vector<std::array<std::uint8_t, 4>> lookupCalls;
    void startReverseLookup(const std::array<std::uint8_t, 4>& address,
                            std::function<void(const ReverseLookup&)> done) override;
    // Delivers the answers that are due (each yield counts one down); all of them
    // when all is true. Returns how many were delivered.
    int deliverLookups(bool all = false);
    std::size_t pendingLookups() const { return pending_.size(); }

    // The listen test: ports another socket holds, and other refusals by port.
    std::set<std::uint16_t> portsInUse;
    std::map<std::uint16_t, int> listenErrors;
    std::uint64_t listenTests = 0;
    std::function<void(std::uint16_t)> duringListenTest;  // runs inside each test, as its time would pass
    int listenTest(std::uint16_t port) override;
    // LAN machine lookups: what each name finds (others: nothing), when, who asked.
    std::map<std::string, HostEnt> machines;
    int machineDelayYields = 0;
    std::vector<std::string> machineLookupCalls;
    SimPending machineAnswers;
    int startupStatus = 0;  // what WSAStartup answers
    int cleanupStatus = 0;  // what WSACleanup answers
    void startMachineLookup(const std::string& name, std::function<void(std::optional<HostEnt>)> done) override;

private:
    struct PendingLookup {
        std::array<std::uint8_t, 4> address;
        std::function<void(const ReverseLookup&)> done;
        int yieldsLeft = 0;
    };
    std::vector<PendingLookup> pending_;
};

struct MessageBoxCall {
    std::string text;
    std::string title;
    std::uint32_t style = 0;
};

class SimShell final : public Shell {
public:
    std::deque<int> answers;   // answers for the next boxes, in order
    int defaultAnswer = IDYES; // when no answer is queued (OK boxes answer IDOK)
    std::function<void(const MessageBoxCall&)> onMessageBox;  // runs while the box is "shown"
    std::vector<MessageBoxCall> messageBoxes;
    int beeps = 0;
    std::vector<std::string> openedUrls;
    bool trayAvailable = true;
    bool trayPresent = false;
    std::vector<std::pair<std::uint32_t, NotifyIconData>> trayCalls;
    NotifyIconData trayShown;

    int MessageBox(const std::string& text, const std::string& title, std::uint32_t style) override;
    void Beep() override { ++beeps; }
    bool OpenUrl(const std::string& url) override { openedUrls.push_back(url); return true; }
    bool TrayAvailable() override { return trayAvailable; }
    bool Shell_NotifyIcon(std::uint32_t message, const NotifyIconData& data) override;
    void SetTrayCallback(std::function<void(std::uint32_t)> callback) override { trayCallback_ = std::move(callback); }
    std::map<std::string, ProgramIcon> programIcons;  // by path; others get the generic icon
    std::vector<std::string> iconCalls;
    ProgramIcon SHGetFileInfoIcon(const std::string& path) override;
    // Acts as the user on the tray icon.
    void mouseOnTray(std::uint32_t mouseMessage) { if (trayCallback_) trayCallback_(mouseMessage); }

private:
    std::function<void(std::uint32_t)> trayCallback_;
};

class SimSettings final : public Settings {
public:
    std::map<std::string, std::string> values;  // "app/section/key"
    std::optional<std::string> GetSetting(const std::string& app, const std::string& section,
                                          const std::string& key) override;
};

class SimEventPump final : public EventPump {
public:
    int yields = 0;
    std::function<void()> hook;     // test code run at each yield point
    std::function<void()> machine;  // the simulated machine's own work at each yield
    bool processQtEvents = false;   // also let real Qt timers run
    int asideRuns = 0;
    void yield() override;
    // Yields once (so the hook can act while the work "runs"), then runs it inline.
    void runAside(const std::function<void()>& work) override;
};

struct SessionDelCall {
    std::string uncClientName;
    std::string userName;
};

class SimNetApi final : public NetApi {
public:
    // Served first, one per call; when empty, the sessions below in one page.
    std::deque<SessionEnumPage> sessionPages;
    std::vector<SessionInfo2> sessions;
    std::uint32_t sessionStatus = NERR_Success;
    std::deque<SessionEnum50Result> level50Results;
    std::deque<FileEnumPage> filePages;
    std::vector<FileInfo3> openFiles;
    std::uint32_t fileStatus = NERR_Success;
    // Decides each deletion; by default a matching session is removed (0), else 2312.
    std::function<std::uint32_t(const std::string&, const std::string&)> deleteStatus;
    std::uint32_t messageStatus = NERR_Success;

    std::vector<std::uint32_t> sessionResumeHandlesSeen;
    std::vector<std::uint32_t> fileResumeHandlesSeen;
    std::vector<std::pair<std::string, std::uint16_t>> level50Calls;
    std::vector<SessionDelCall> deleteCalls;
    int deleteRounds = 0;
    std::vector<std::vector<std::string>> messageCalls;
    std::function<void()> duringMessageSend;  // runs inside each send, as the yields of a real one would
    int messageDelayYields = 0;               // how many yields a started send takes to answer
    SimPending messageAnswers;

    SessionEnumPage NetSessionEnum2(std::uint32_t prefmaxlen, std::uint32_t& resumeHandle) override;
    SessionEnum50Result NetSessionEnum50(const std::string& serverName, std::uint16_t bufferSize) override;
    FileEnumPage NetFileEnum3(const std::string& basePath, const std::string& userName, std::uint32_t prefmaxlen,
                              std::uint32_t& resumeHandle) override;
    std::uint32_t NetSessionDel(const std::string& uncClientName, const std::string& userName) override;
    void beginSessionDelRound() override { ++deleteRounds; }
    std::uint32_t NetMessageBufferSend(const std::string& serverName, const std::string& msgName,
                                       const std::string& fromName, const std::string& text) override;
    // Recorded and run at once (duringMessageSend included); the status comes at a later yield.
    void startMessageBufferSend(const std::string& serverName, const std::string& msgName,
                                const std::string& fromName, const std::string& text,
                                std::function<void(std::uint32_t)> done) override;
};

class SimIpHelper final : public IpHelper {
public:
    std::vector<MibIfRow> table;
    std::uint32_t tableStatus = NERR_Success;
    // Counter readings per interface index, taken one per GetIfEntry; the last one repeats.
    std::map<std::uint32_t, std::deque<std::pair<std::uint64_t, std::uint64_t>>> counters;
    std::map<std::uint32_t, std::uint32_t> entryStatus;  // a failing status per index
    std::vector<std::uint32_t> entryCalls;
    int tableCalls = 0;

    std::uint32_t GetIfTable(std::vector<MibIfRow>& out, bool sorted) override;
    std::uint32_t GetIfEntry(MibIfRow& row) override;

    // TCP table fetches of either kind: scripted answers first, in order; then
    // tcpStatus with tcpTable.
    std::deque<std::pair<std::uint32_t, std::vector<MibTcpExRow>>> tcpFetches;
    std::vector<MibTcpExRow> tcpTable;
    std::uint32_t tcpStatus = NERR_Success;
    int tcpFetchCalls = 0;         // the watcher's fetches
    int currentTcpFetchCalls = 0;  // fetches of the table as it is now
    std::map<std::uint64_t, std::uint32_t> socketOwners;  // inode -> pid
    int ownerResolves = 0;
    std::vector<std::size_t> ownerResolveRows;  // how many rows each ResolveTcpOwners was given
    std::function<void()> duringOwnerResolve;  // runs inside ResolveTcpOwners, as a yield would
    std::vector<MibTcpRow> setTcpCalls;
    std::function<std::uint32_t(const MibTcpRow&)> setTcpResult;  // default: 0

    std::vector<std::uint16_t> dualStackListeners;  // ports of IPv6 listeners on :: without v6only
    std::uint32_t AllocateAndGetTcpExTableFromStack(std::vector<MibTcpExRow>& out) override;
    std::uint32_t dualStackListenPorts(std::vector<std::uint16_t>& ports) override {
        ports = dualStackListeners;
        return NERR_Success;
    }
    std::uint32_t GetCurrentTcpExTable(std::vector<MibTcpExRow>& out) override;
    void ResolveTcpOwners(std::vector<MibTcpExRow>& rows) override;
    std::uint32_t SetTcpEntry(const MibTcpRow& row) override;

    // ARP requests: the hardware address per IPv4 address (network byte order; others
    // get ERROR_BAD_NET_NAME), failing statuses by address, when answers come.
    std::map<std::uint32_t, std::vector<std::uint8_t>> neighbours;
    std::map<std::uint32_t, std::uint32_t> arpStatus;
    int arpDelayYields = 0;
    std::vector<std::uint32_t> arpCalls;
    SimPending arpAnswers;
    void SendARP(std::uint32_t destIp, std::uint32_t srcIp, std::uint32_t phyAddrLen,
                 std::function<void(std::uint32_t, std::vector<std::uint8_t>)> done) override;

private:
    std::uint32_t nextTcpTable(std::vector<MibTcpExRow>& out);
};

class SimProcesses final : public Processes {
public:
    std::map<std::uint32_t, ProcessImage> processes;
    std::set<std::uint32_t> refusedOpens;  // pids that cannot be opened for query
    std::uint32_t enumStatus = NERR_Success;
    int enumCalls = 0;
    std::vector<std::uint32_t> queryCalls;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> terminateCalls;  // pid, start time
    std::set<std::uint32_t> refusedKills;  // pids that may not be ended
    // Which processes hold each socket now (inode -> pids), whatever the owner map says.
    std::map<std::uint64_t, std::set<std::uint32_t>> socketHolders;
    std::vector<std::uint64_t> holderQueries;

    std::uint32_t EnumProcesses(std::vector<std::uint32_t>& pids) override;
    std::optional<ProcessImage> QueryProcessImage(std::uint32_t pid) override;
    std::uint32_t TerminateProcess(std::uint32_t pid, std::uint64_t startTime, std::uint64_t socketInode) override;
    std::vector<std::uint32_t> SocketHolders(std::uint64_t socketInode) override;
};

// An opening of a browse enumeration, as asked.
struct MprOpenCall {
    std::uint32_t dwScope = 0;
    std::uint32_t dwType = 0;
    std::uint32_t dwUsage = 0;
    NetResource container;
};

// The browse list: the provider's top level and each domain's machines.
class SimMpr final : public Mpr {
public:
    std::vector<NetResource> topLevel;
    std::map<std::string, std::vector<NetResource>> domainMachines;  // by domain name
    std::map<std::string, std::uint32_t> openStatus;  // a failing status by container name ("" the top level)
    int openDelayYields = 0;
    std::vector<MprOpenCall> openCalls;
    int enumCalls = 0;
    std::vector<EnumHandle> closeCalls;
    NetResourceEnumerations enumerations;
    SimPending openAnswers;

    // Entries as the provider gives them.
    static NetResource domainEntry(const std::string& name);
    static NetResource machineEntry(const std::string& name);  // remote name "\\" + name

    void WNetOpenEnum(std::uint32_t dwScope, std::uint32_t dwType, std::uint32_t dwUsage, const NetResource& container,
                      std::function<void(std::uint32_t, EnumHandle)> done) override;
    std::uint32_t WNetEnumResource(EnumHandle handle, std::uint32_t& count, std::vector<NetResource>& entries,
                                   std::uint32_t bufferSize) override;
    std::uint32_t WNetCloseEnum(EnumHandle handle) override;
};

class SimMachine final : public Backend {
public:
    SimMachine();
    Platform& platform() override { return platform_; }

    SimSystem system;
    SimInet inet;
    SimSockets sockets;
    SimShell shell;
    SimSettings settings;
    SimEventPump pump;
    SimNetApi netApi;
    SimIpHelper ipHelper;
    SimProcesses processes;
    SimMpr mpr;

    // Runs the network tools' answers that are due (all when all is true); every
    // yield of the pump does this once.
    void deliverToolAnswers(bool all = false);

private:
    Platform platform_;
};

}  // namespace zent::platform::sim
