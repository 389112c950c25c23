#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "NetApi.h"

namespace zent::platform::linuxos {

// One session as `smbstatus --json` reports it, mapped to the level-2 record.
struct SmbSession {
    SessionInfo2 info;
    std::int64_t serverPid = 0;  // the smbd process that serves it; 0 when the text names none
};

struct SmbStatusReport {
    std::vector<SmbSession> sessions;
    std::vector<FileInfo3> openFiles;  // one record for each open of each file
};

// Maps the text that `smbstatus --json` prints to session and open-file records.
// The text is untrusted: anything that is not a JSON object with at least one of
// the sections "sessions", "tcons" and "open_files" gives nullopt; within it,
// missing or mistyped fields are left out. Sections may be objects keyed by id
// (as Samba 4.17 prints them) or arrays of the same entries.
class SmbStatusParser {
public:
    // nowSeconds (seconds since 1970) measures session ages when the text has no
    // "timestamp" of its own.
    static std::optional<SmbStatusReport> parse(std::string_view text, std::int64_t nowSeconds);

    // The address part of Samba's host field ("ipv4:192.0.2.7:41234" gives
    // "192.0.2.7"; a v4-mapped IPv6 address gives its IPv4 form).
    static std::string addressFromHost(std::string_view host);
};

}  // namespace zent::platform::linuxos
