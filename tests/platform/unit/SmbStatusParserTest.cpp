#include <gmock/gmock.h>

#include <random>
#include <string>

#include "SmbStatusParser.h"

namespace zent::platform::linuxos {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::Optional;

// What `smbstatus --json` (Samba 4.17) printed for two guest clients, DESK-01
// with notes.txt and shared.txt open and LAPTOP7 with shared.txt open.
constexpr std::string_view kSamba417 = R"json({"timestamp": "2026-12-21T22:00:15.351219+0000", "version": "4.17.12-Debian", "smb_conf": "/tmp/zy/smb.conf",
 "sessions": {
 "3532979090": {"session_id": "3532979090", "server_id": {"pid": "20800", "task_id": "0", "vnn": "4294967295", "unique_id": "16679119075387860052"}, "uid": 65534, "gid": 65534, "username": "nobody", "groupname": "nogroup", "remote_machine": "laptop7", "hostname": "ipv4:127.0.0.1:46644", "session_dialect": "SMB3_11", "encryption": {"cipher": "-", "degree": "none"}, "signing": {"cipher": "-", "degree": "none"}},
 "3257779412": {"session_id": "3257779412", "server_id": {"pid": "20799", "task_id": "0", "vnn": "4294967295", "unique_id": "3107252782669507405"}, "uid": 65534, "gid": 65534, "username": "nobody", "groupname": "nogroup", "remote_machine": "desk-01", "hostname": "ipv4:127.0.0.1:46634", "session_dialect": "SMB3_11", "encryption": {"cipher": "-", "degree": "none"}, "signing": {"cipher": "-", "degree": "none"}}
 },
 "tcons": {
 "1891159380": {"service": "share", "server_id": {"pid": "20800", "task_id": "0", "vnn": "4294967295", "unique_id": "16679119075387860052"}, "tcon_id": "1891159380", "session_id": "3532979090", "machine": "laptop7", "connected_at": "2026-12-21T22:00:12.662698+00:00", "encryption": {"cipher": "-", "degree": "none"}, "signing": {"cipher": "-", "degree": "none"}},
 "1611865638": {"service": "share", "server_id": {"pid": "20799", "task_id": "0", "vnn": "4294967295", "unique_id": "3107252782669507405"}, "tcon_id": "1611865638", "session_id": "3257779412", "machine": "desk-01", "connected_at": "2026-12-21T22:00:12.648539+00:00", "encryption": {"cipher": "-", "degree": "none"}, "signing": {"cipher": "-", "degree": "none"}}
 },
 "open_files": {
  "/tmp/zy/share/notes.txt": {"service_path": "/tmp/zy/share", "filename": "notes.txt", "fileid": {"devid": 65024, "inode": 10953065, "extid": 0}, "num_pending_deletes": 0, "opens": {
   "20799/5": {"server_id": {"pid": "20799", "task_id": "0", "vnn": "4294967295", "unique_id": "3107252782669507405"}, "uid": 65534, "share_file_id": "5", "sharemode": {"hex": "0x00000003", "READ": true, "WRITE": true, "DELETE": false, "text": "RW"}, "access_mask": {"hex": "0x00000003", "READ_DATA": true, "WRITE_DATA": true, "APPEND_DATA": false, "READ_EA": false, "WRITE_EA": false, "EXECUTE": false, "READ_ATTRIBUTES": false, "WRITE_ATTRIBUTES": false, "DELETE_CHILD": false, "DELETE": false, "READ_CONTROL": false, "WRITE_DAC": false, "SYNCHRONIZE": false, "ACCESS_SYSTEM_SECURITY": false, "text": "RW"}, "caching": {"READ": false, "WRITE": false, "HANDLE": false, "hex": "0x00000000", "text": ""}, "oplock": {}, "lease": {}, "opened_at": "2026-12-21T22:00:14.121558+00:00"}
  }},
  "/tmp/zy/share/shared.txt": {"service_path": "/tmp/zy/share", "filename": "shared.txt", "fileid": {"devid": 65024, "inode": 10953025, "extid": 0}, "num_pending_deletes": 0, "opens": {
   "20800/3": {"server_id": {"pid": "20800", "task_id": "0", "vnn": "4294967295", "unique_id": "16679119075387860052"}, "uid": 65534, "share_file_id": "3", "sharemode": {"hex": "0x00000003", "READ": true, "WRITE": true, "DELETE": false, "text": "RW"}, "access_mask": {"hex": "0x00000003", "READ_DATA": true, "WRITE_DATA": true, "APPEND_DATA": false, "READ_EA": false, "WRITE_EA": false, "EXECUTE": false, "READ_ATTRIBUTES": false, "WRITE_ATTRIBUTES": false, "DELETE_CHILD": false, "DELETE": false, "READ_CONTROL": false, "WRITE_DAC": false, "SYNCHRONIZE": false, "ACCESS_SYSTEM_SECURITY": false, "text": "RW"}, "caching": {"READ": false, "WRITE": false, "HANDLE": false, "hex": "0x00000000", "text": ""}, "oplock": {}, "lease": {}, "opened_at": "2026-12-21T22:00:14.623377+00:00"},
   "20799/3": {"server_id": {"pid": "20799", "task_id": "0", "vnn": "4294967295", "unique_id": "3107252782669507405"}, "uid": 65534, "share_file_id": "3", "sharemode": {"hex": "0x00000003", "READ": true, "WRITE": true, "DELETE": false, "text": "RW"}, "access_mask": {"hex": "0x00000003", "READ_DATA": true, "WRITE_DATA": true, "APPEND_DATA": false, "READ_EA": false, "WRITE_EA": false, "EXECUTE": false, "READ_ATTRIBUTES": false, "WRITE_ATTRIBUTES": false, "DELETE_CHILD": false, "DELETE": false, "READ_CONTROL": false, "WRITE_DAC": false, "SYNCHRONIZE": false, "ACCESS_SYSTEM_SECURITY": false, "text": "RW"}, "caching": {"READ": false, "WRITE": false, "HANDLE": false, "hex": "0x00000000", "text": ""}, "oplock": {}, "lease": {}, "opened_at": "2026-12-21T22:00:13.619508+00:00"}
  }}
 }
})json";

// The same server state with every section as an array, the other shape.
constexpr std::string_view kArrays = R"json({"timestamp": "2026-12-21T22:00:15.351219+0000",
 "sessions": [
  {"session_id": "3257779412", "server_id": {"pid": "20799", "unique_id": "3107252782669507405"}, "uid": 65534, "username": "nobody", "remote_machine": "desk-01", "hostname": "ipv4:127.0.0.1:46634", "session_dialect": "SMB3_11"},
  {"session_id": "3532979090", "server_id": {"pid": "20800", "unique_id": "16679119075387860052"}, "uid": 65534, "username": "nobody", "remote_machine": "laptop7", "hostname": "ipv4:127.0.0.1:46644", "session_dialect": "SMB3_11"}
 ],
 "tcons": [
  {"session_id": "3257779412", "connected_at": "2026-12-21T22:00:12.648539+00:00"},
  {"session_id": "3532979090", "connected_at": "2026-12-21T22:00:12.662698+00:00"}
 ],
 "open_files": [
  {"service_path": "/tmp/zy/share", "filename": "notes.txt", "opens": [
   {"server_id": {"pid": "20799", "unique_id": "3107252782669507405"}, "uid": 65534, "share_file_id": "5", "access_mask": {"hex": "0x00000003"}}]},
  {"service_path": "/tmp/zy/share", "filename": "shared.txt", "opens": [
   {"server_id": {"pid": "20799", "unique_id": "3107252782669507405"}, "uid": 65534, "share_file_id": "3", "access_mask": {"hex": "0x00000003"}},
   {"server_id": {"pid": "20800", "unique_id": "16679119075387860052"}, "uid": 65534, "share_file_id": "3", "access_mask": {"hex": "0x00000003"}}]}
 ]
})json";

constexpr std::int64_t kNow = 1797890500;  // 2026-12-21 22:01:40 UTC, after the fixtures' own timestamp

SmbStatusReport parsed(std::string_view text) {
    auto report = SmbStatusParser::parse(text, kNow);
    EXPECT_TRUE(report.has_value()) << text;
    return report.value_or(SmbStatusReport{});
}

MATCHER_P4(OpenFile, path, user, id, permissions, "") {
    return arg.fi3_pathname == std::optional<std::string>(path) && arg.fi3_username == user &&
           arg.fi3_id == static_cast<std::uint32_t>(id) && arg.fi3_permissions == static_cast<std::uint32_t>(permissions);
}

// Both shapes give the same records: the sessions ordered by id, the machine names
// in upper case, the time since the first tree connect, the opens counted, and one
// open-file record for each open with the user of the session whose smbd holds it.
TEST(SmbStatusParserTest, ReadsBothShapesAlike) {
    for (const std::string_view text : {kSamba417, kArrays}) {
        const SmbStatusReport report = parsed(text);
        ASSERT_EQ(report.sessions.size(), 2u);
        const SessionInfo2& desk = report.sessions[0].info;
        EXPECT_EQ(desk.sesi2_cname, "DESK-01");
        EXPECT_EQ(desk.sesi2_username, "nobody");
        EXPECT_EQ(desk.sesi2_cltype_name, "SMB3_11");
        EXPECT_EQ(desk.sesi2_time, 3u);  // 22:00:15 less 22:00:12
        EXPECT_EQ(desk.sesi2_idle_time, 0u);
        EXPECT_EQ(desk.sesi2_num_opens, 2u);
        EXPECT_EQ(report.sessions[0].serverPid, 20799);
        const SessionInfo2& laptop = report.sessions[1].info;
        EXPECT_EQ(laptop.sesi2_cname, "LAPTOP7");
        EXPECT_EQ(laptop.sesi2_num_opens, 1u);
        EXPECT_EQ(report.sessions[1].serverPid, 20800);

        EXPECT_THAT(report.openFiles, ElementsAre(OpenFile("/tmp/zy/share/notes.txt", "nobody", 5, 3),
                                                  OpenFile("/tmp/zy/share/shared.txt", "nobody", 3, 3),
                                                  OpenFile("/tmp/zy/share/shared.txt", "nobody", 3, 3)));
    }
}

TEST(SmbStatusParserTest, OpensBelongToTheSessionServedByTheSameProcess) {
    const SmbStatusReport report = parsed(R"({"sessions": {
        "1": {"server_id": {"pid": "100", "unique_id": "7"}, "uid": 1000, "username": "taro", "remote_machine": "a"},
        "2": {"server_id": {"pid": "100", "unique_id": "7"}, "uid": 1001, "username": "hanako", "remote_machine": "a"},
        "3": {"server_id": {"pid": "200", "unique_id": "8"}, "uid": 1002, "username": "jiro", "remote_machine": "b"}},
      "open_files": [{"service_path": "/srv/", "filename": "one.doc", "opens": [
        {"server_id": {"pid": "100", "unique_id": "7"}, "uid": 1001},
        {"server_id": {"pid": "100", "unique_id": "7"}, "uid": 0},
        {"server_id": {"pid": "200", "unique_id": "9"}, "uid": 1002, "username": "root"},
        {"server_id": {"pid": "300"}, "uid": 0},
        {"server_id": {"pid": "300"}, "uid": 0, "username": "root"}]}]})");
    std::vector<std::optional<std::string>> users;
    for (const auto& file : report.openFiles) {
        EXPECT_EQ(file.fi3_pathname, "/srv/one.doc");
        users.push_back(file.fi3_username);
    }
    // The process's session with the open's uid; else its first session; a process
    // that serves no session (another unique id: a new process on the same pid)
    // leaves the file system's user name, or none.
    EXPECT_THAT(users, ElementsAre(Optional(std::string("hanako")), Optional(std::string("taro")),
                                   Optional(std::string("root")), std::nullopt, Optional(std::string("root"))));
    EXPECT_EQ(report.sessions[0].info.sesi2_num_opens, 1u);
    EXPECT_EQ(report.sessions[1].info.sesi2_num_opens, 1u);
    EXPECT_EQ(report.sessions[2].info.sesi2_num_opens, 0u);
}

TEST(SmbStatusParserTest, MissingAndMistypedFieldsAreLeftOut) {
    const SmbStatusReport report = parsed(R"({"sessions": {
        "1": {},
        "2": {"remote_machine": 5, "username": ["x"], "session_dialect": null, "server_id": {"pid": "abc"}},
        "3": {"remote_machine": "pc-é", "server_id": {"pid": 4321}},
        "4": "not an entry"},
      "tcons": {"9": {"session_id": "3", "connected_at": "yesterday"}},
      "open_files": {"/srv/share/a.txt": {"opens": {}}, "/srv/share/b.txt": {"filename": "b.txt", "opens": {"x": {}}}}})");
    ASSERT_EQ(report.sessions.size(), 3u);
    for (const auto& session : report.sessions) {
        EXPECT_EQ(session.info.sesi2_username, std::nullopt);
        EXPECT_EQ(session.info.sesi2_cltype_name, std::nullopt);
        EXPECT_EQ(session.info.sesi2_time, 0u);
    }
    EXPECT_EQ(report.sessions[0].info.sesi2_cname, std::nullopt);
    EXPECT_EQ(report.sessions[0].serverPid, 0);
    EXPECT_EQ(report.sessions[1].info.sesi2_cname, std::nullopt);
    EXPECT_EQ(report.sessions[1].serverPid, 0);
    EXPECT_EQ(report.sessions[2].info.sesi2_cname, "PC-É");
    EXPECT_EQ(report.sessions[2].serverPid, 4321);
    // A file without opens still is an open file; without fields its key is its path.
    EXPECT_THAT(report.openFiles, ElementsAre(OpenFile("/srv/share/a.txt", std::nullopt, 0, 0),
                                              OpenFile("/srv/share/b.txt", std::nullopt, 0, 0)));
}

TEST(SmbStatusParserTest, EmptyMachineNameGivesTheAddressOfTheHostField) {
    const SmbStatusReport report = parsed(R"({"sessions": [
        {"remote_machine": "", "hostname": "ipv4:192.0.2.7:41234"},
        {"hostname": "ipv6:::ffff:192.0.2.8:445"},
        {"remote_machine": "", "hostname": "ipv6:2001:db8::5:445"},
        {"remote_machine": "", "hostname": "192.0.2.9"}]})");
    std::vector<std::optional<std::string>> names;
    for (const auto& session : report.sessions) names.push_back(session.info.sesi2_cname);
    EXPECT_THAT(names, ElementsAre("192.0.2.7", "192.0.2.8", "2001:DB8::5", "192.0.2.9"));
}

TEST(SmbStatusParserTest, AddressFromHostField) {
    const std::pair<const char*, const char*> cases[] = {
        {"ipv4:192.0.2.7:41234", "192.0.2.7"}, {"ipv6:::ffff:192.0.2.8:445", "192.0.2.8"},
        {"ipv6:fe80::1:445", "fe80::1"},       {"ipv6:[2001:db8::5]:445", "2001:db8::5"},
        {"192.0.2.9:139", "192.0.2.9"},        {"192.0.2.9", "192.0.2.9"},
        {"", ""},
    };
    for (const auto& [host, address] : cases) EXPECT_EQ(SmbStatusParser::addressFromHost(host), address) << host;
}

TEST(SmbStatusParserTest, SessionAgeComesFromTheTimestampOrElseTheCallersClock) {
    const auto age = [](std::string_view text) { return parsed(text).sessions.at(0).info.sesi2_time; };
    EXPECT_EQ(age(R"({"timestamp": "2026-12-21T22:00:15+0000", "sessions": {"5": {}},
        "tcons": {"1": {"session_id": "5", "connected_at": "2026-12-21T21:00:15+00:00"},
                  "2": {"session_id": "5", "connected_at": "2026-12-21T21:30:15+00:00"}}})"),
              3600u);  // the earliest tree connect
    EXPECT_EQ(age(R"({"sessions": {"5": {}}, "tcons": {"1": {"session_id": "5", "connected_at": "2026-12-21T22:00:00+00:00"}}})"),
              100u);  // 22:01:40 less 22:00:00
    EXPECT_EQ(age(R"({"timestamp": "2026-12-21T22:00:15+0000", "sessions": {"5": {}},
        "tcons": {"1": {"session_id": "5", "connected_at": "2027-01-01T00:00:00+00:00"}}})"),
              0u);  // a connect in the future is no age
}

// Text that is not smbstatus's report gives no report, whatever it holds.
TEST(SmbStatusParserTest, TextThatIsNoReportFails) {
    const std::string binary("{\"sessions\": {\0\xff\xfe\x01}", 18);
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const std::string_view cases[] = {
        "", "smbstatus only works as root!", "null", "42", "[]", "\"text\"", "{}",
        R"({"timestamp": "2026-12-21T22:00:15+0000", "version": "4.17.12-Debian"})",
        R"({"sessions": 5})", R"({"open_files": "x"})", R"({"tcons": true})",
        binary, deep,
    };
    for (const std::string_view text : cases) {
        EXPECT_EQ(SmbStatusParser::parse(text, kNow), std::nullopt) << text.substr(0, 60);
    }
}

TEST(SmbStatusParserTest, TruncatedReportFails) {
    for (std::size_t length = 0; length < kSamba417.size(); length += 7) {
        EXPECT_EQ(SmbStatusParser::parse(kSamba417.substr(0, length), kNow), std::nullopt) << length;
    }
}

// Damaged reports either fail or give records; they never crash or hang.
TEST(SmbStatusParserTest, DamagedReportsNeverCrash) {
    std::mt19937 random(20261221);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 3000; ++round) {
        std::string text(kSamba417);
        std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
        const int damage = 1 + round % 8;
        for (int i = 0; i < damage; ++i) text[at(random)] = static_cast<char>(byte(random));
        const auto report = SmbStatusParser::parse(text, kNow);
        if (report) {
            EXPECT_LE(report->sessions.size(), 2u);
        }
    }
}

}  // namespace
}  // namespace zent::platform::linuxos
