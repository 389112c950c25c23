#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The file-sharing server's sessions and open files, session deletion and
// messenger messages. A text field that is std::nullopt stands for a null pointer.
namespace zent::platform {

// The preferred length that asks an enumeration for everything in one call.
inline constexpr std::uint32_t MAX_PREFERRED_LENGTH = 0xFFFFFFFFu;

struct SessionInfo2 {
    std::optional<std::string> sesi2_cname;
    std::optional<std::string> sesi2_username;
    std::uint32_t sesi2_num_opens = 0;
    std::uint32_t sesi2_time = 0;
    std::uint32_t sesi2_idle_time = 0;
    std::uint32_t sesi2_user_flags = 0;
    std::optional<std::string> sesi2_cltype_name;
};

// One call's page: records holds at most entriesread records.
struct SessionEnumPage {
    std::uint32_t status = 0;
    std::vector<SessionInfo2> records;
    std::uint32_t entriesread = 0;
    std::uint32_t totalentries = 0;
};

// The 98/ME record, for platform id 1.
struct SessionInfo50 {
    std::optional<std::string> sesi50_cname;
    std::optional<std::string> sesi50_username;
    std::uint32_t sesi50_key = 0;
    std::uint16_t sesi50_num_conns = 0;
    std::uint16_t sesi50_num_opens = 0;
    std::uint32_t sesi50_time = 0;
    std::uint32_t sesi50_idle_time = 0;
    std::uint8_t sesi50_protocol = 0;
};

struct SessionEnum50Result {
    std::uint32_t status = 0;
    std::vector<SessionInfo50> records;
    std::uint16_t pcEntriesRead = 0;
    std::uint16_t pcTotalAvail = 0;
};

struct FileInfo3 {
    std::uint32_t fi3_id = 0;
    std::uint32_t fi3_permissions = 0;
    std::uint32_t fi3_num_locks = 0;
    std::optional<std::string> fi3_pathname;
    std::optional<std::string> fi3_username;
};

struct FileEnumPage {
    std::uint32_t status = 0;
    std::vector<FileInfo3> records;
    std::uint32_t entriesread = 0;
    std::uint32_t totalentries = 0;
};

class NetApi {
public:
    virtual ~NetApi() = default;

    // Sessions of this machine's server, level 2; resumeHandle carries paging.
    virtual SessionEnumPage NetSessionEnum2(std::uint32_t prefmaxlen, std::uint32_t& resumeHandle) = 0;
    // Sessions at level 50 into a caller buffer of bufferSize bytes (26 per record).
    virtual SessionEnum50Result NetSessionEnum50(const std::string& serverName, std::uint16_t bufferSize) = 0;
    // Files open on the shares, level 3.
    virtual FileEnumPage NetFileEnum3(const std::string& basePath, const std::string& userName,
                                      std::uint32_t prefmaxlen, std::uint32_t& resumeHandle) = 0;
    // Ends the sessions of a client ("\\" and its name) and user; 0 when cut. A
    // client name that is "\\" alone names the user's sessions whose client the
    // server reports without a name.
    virtual std::uint32_t NetSessionDel(const std::string& uncClientName, const std::string& userName) = 0;
    // A round of deletes begins (one tick of the cutter). A backend that cuts from
    // its last reading of the sessions may read them again once in a round, when a
    // delete finds none of the sessions it names in that reading.
    virtual void beginSessionDelRound() {}
    virtual std::uint32_t NetMessageBufferSend(const std::string& serverName, const std::string& msgName,
                                               const std::string& fromName, const std::string& text) = 0;
    // The same send without waiting for it: done runs later on the UI thread with
    // its status, never inside this call.
    virtual void startMessageBufferSend(const std::string& serverName, const std::string& msgName,
                                        const std::string& fromName, const std::string& text,
                                        std::function<void(std::uint32_t status)> done) = 0;
};

}  // namespace zent::platform
