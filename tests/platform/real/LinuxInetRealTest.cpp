#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <chrono>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "Inet.h"
#include "LinuxInet.h"
#include "NetnsLab.h"

namespace zent::test {
namespace {

using namespace std::chrono_literals;

// The online check keeps its route and interface files open between calls: each
// call must still see the machine as it is then. One LinuxInet, in a namespace of
// its own (a child process, whose /proc/self/net is that namespace), while its only
// link with a default route goes down, comes back, and is deleted and made again
// under the same name.
TEST(LinuxInetReal, EachCheckSeesTheRoutesAndLinksAsTheyAreThen) {
    if (const std::string why = NetnsLab::whyUnavailable(); !why.empty()) ZENT_REAL_TEST_CANNOT_RUN(why);
    NetnsLab lab;
    std::string error;
    const std::string netns = lab.add("-inet", error);
    if (netns.empty()) ZENT_REAL_TEST_CANNOT_RUN("cannot make a network namespace: " + error);
    const auto ip = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"-n", netns});
        return NetnsLab::ip(args);
    };
    const auto makeLink = [&] {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"link", "add", "zent-lan", "type", "veth", "peer", "name", "zent-lan-peer"},
              {"addr", "add", "10.213.50.1/24", "dev", "zent-lan"},
              {"link", "set", "dev", "zent-lan-peer", "up"},
              {"link", "set", "dev", "zent-lan", "up"},
              {"route", "add", "default", "via", "10.213.50.2", "dev", "zent-lan"}})
            if (const std::string failed = ip(args); !failed.empty()) return failed;
        return std::string();
    };

    const auto outcome = runTimedInChild(
        [&]() -> std::string {
            if (!enterNetns(netns)) return "cannot enter the namespace";
            // sysfs shows the links of the namespace it was mounted in: one of its own.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::umount2("/sys", MNT_DETACH) != 0 || ::mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0)
                return "cannot mount a sysfs of the namespace";
            platform::linuxos::LinuxInet inet;
            std::string seen;
            const auto check = [&](const char* step) {
                std::uint32_t flags = 0;
                const bool online = inet.InternetGetConnectedState(flags, 0);
                seen += std::string(step) + ":" + (online ? "online" : "offline") +
                        ((flags & platform::INTERNET_CONNECTION_LAN) ? "/lan" : "") + " ";
            };
            check("no link");
            if (const std::string failed = makeLink(); !failed.empty()) return failed;
            check("link");
            if (const std::string failed = ip({"link", "set", "dev", "zent-lan", "down"}); !failed.empty())
                return failed;
            check("down");
            ip({"link", "set", "dev", "zent-lan", "up"});
            ip({"route", "replace", "default", "via", "10.213.50.2", "dev", "zent-lan"});
            check("up again");
            if (const std::string failed = ip({"link", "del", "zent-lan"}); !failed.empty()) return failed;
            check("deleted");
            if (const std::string failed = makeLink(); !failed.empty()) return failed;
            check("made again");
            return seen;
        },
        60s);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.output,
              "no link:offline link:online/lan down:offline up again:online/lan deleted:offline "
              "made again:online/lan ");
}

}  // namespace
}  // namespace zent::test
