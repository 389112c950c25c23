#include <gmock/gmock.h>

#include <unistd.h>

#include <string>

#include "ProcessIdentity.h"
#include "TempDir.h"

namespace zent::platform::linuxos {
namespace {

// A /proc/<pid>/stat line with the given name, state and start time (field 22).
std::string statLine(const std::string& comm, const std::string& state, const std::string& start) {
    return "4242 (" + comm + ") " + state + " 1 4242 4242 0 -1 4194560 100 0 0 0 1 2 0 0 20 0 1 0 " + start +
           " 8192000 300 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 3 0 0 0 0 0\n";
}

TEST(ProcessIdentityTest, ParsesNameStateAndStartTime) {
    struct Case {
        std::string text;
        std::string comm;
        char state;
        std::uint64_t start;
    };
    const Case cases[] = {
        {statLine("smbd", "S", "987654"), "smbd", 'S', 987654},
        // The name may hold blanks and parentheses: it ends at the last ")".
        {statLine("a) (b c", "R", "5"), "a) (b c", 'R', 5},
        {statLine("smbd", "Z", "18446744073709551615"), "smbd", 'Z', 18446744073709551615u},
    };
    for (const Case& c : cases) {
        const auto identity = parseProcStat(c.text);
        ASSERT_TRUE(identity.has_value()) << c.text;
        EXPECT_EQ(identity->comm, c.comm);
        EXPECT_EQ(identity->state, c.state);
        EXPECT_EQ(identity->startTicks, c.start);
    }
    EXPECT_TRUE(parseProcStat(statLine("smbd", "Z", "1"))->gone());
    EXPECT_TRUE(parseProcStat(statLine("smbd", "X", "1"))->gone());
    EXPECT_FALSE(parseProcStat(statLine("smbd", "D", "1"))->gone());
}

TEST(ProcessIdentityTest, TextOfAnotherShapeGivesNothing) {
    const std::string full = statLine("smbd", "S", "987654");
    const std::string cases[] = {
        "",
        "4242 smbd S 1",
        statLine("smbd", "S", "98x7"),
        statLine("smbd", "S", "-5"),
        statLine("smbd", "SS", "1"),
        full.substr(0, full.find(" 987654")),  // cut before the start time
        "4242 )smbd( S" + full.substr(full.find(')') + 2),
    };
    for (const std::string& text : cases) EXPECT_EQ(parseProcStat(text), std::nullopt) << text;
}

TEST(ProcessIdentityTest, OwnProcessKeepsItsIdentity) {
    const auto first = readProcessIdentity(::getpid());
    ASSERT_TRUE(first.has_value());
    std::string comm = zent::test::readFileBytes("/proc/self/comm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    EXPECT_EQ(first->comm, comm);
    EXPECT_FALSE(first->gone());
    EXPECT_EQ(readProcessIdentity(::getpid())->startTicks, first->startTicks);
    EXPECT_TRUE(sameProcessAlive(::getpid(), first->startTicks));
    EXPECT_FALSE(sameProcessAlive(::getpid(), first->startTicks + 1)) << "another start time is another process";
}

TEST(ProcessIdentityTest, NoProcessForPidsThatNameNone) {
    for (const pid_t pid : {0, -1, -4242}) {
        EXPECT_EQ(readProcessIdentity(pid), std::nullopt) << pid;
        EXPECT_FALSE(sameProcessAlive(pid, 0)) << pid;
    }
}

}  // namespace
}  // namespace zent::platform::linuxos
