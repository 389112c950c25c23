#include <gmock/gmock.h>
#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "../CoreFixture.h"
#include "ChildRun.h"
#include "LinuxNetApi.h"
#include "SambaServer.h"

// The session pass on the real Samba tools, against a real smbd of the test's own:
// as an ordinary user smbstatus refuses, and the log says so once.
namespace zent::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::StartsWith;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
const std::string kRefused = "[2004/06/12 09:05:07]  共有セッションを取得できませんでした（エラーNo.5）。";

class SessionPassRealTest : public CoreTest {
protected:
    void SetUp() override {
        ZENT_REQUIRE_SAMBA();
        server = std::make_unique<SambaServer>();
        ::setenv("ZENT_SMB_CONF", server->confPath().c_str(), 1);
        core->g.OSFamily = "NT";
        core->form2.lblSoJu[0] = "0";
        core->form2.lblSoJu[1] = "0";
    }
    void TearDown() override {
        ::unsetenv("ZENT_SMB_CONF");
        server.reset();
    }

    // Runs passes of the monitor core with the real session backend; what the log
    // and the count cell hold afterwards, one per line, the count cell last.
    std::string passes(int count) {
        platform::linuxos::LinuxNetApi api(machine.pump);
        machine.platform().netApi = &api;
        for (int i = 0; i < count; ++i) core->RefreshSessions("SERVER");
        machine.platform().netApi = &machine.netApi;
        std::string text;
        for (const auto& line : logLines()) text += line + "\n";
        return text + core->form2.Label1[1];
    }

    std::unique_ptr<SambaServer> server;
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

TEST_F(SessionPassRealTest, AnOrdinaryUserIsToldOnceThatTheSessionListCannotBeRead) {
    server->connect("pcseen");

    // As nobody, in a child of its own (before this process starts any worker thread,
    // which a fork would not carry over).
    const ChildOutcome asNobody = runTimedInChild(
        [this]() -> std::string {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0)
                return std::string("cannot become nobody: ") + std::strerror(errno);
            if (::getuid() == 0 || ::geteuid() == 0) return "still root";
            return passes(3);
        },
        60s);
    ASSERT_TRUE(asNobody.finished) << asNobody.output;
    EXPECT_EQ(asNobody.exitCode, 0);
    EXPECT_THAT(lines(asNobody.output), ElementsAre(kRefused, "接続数 : 0"));

    // With the rights, the same server lists the session.
    EXPECT_THAT(lines(passes(1)),
                ElementsAre(StartsWith("[2004/06/12 09:05:07]  PC : PCSEEN USER : nobody OS : SMB"), "接続数 : 1"));
}

}  // namespace
}  // namespace zent::test
