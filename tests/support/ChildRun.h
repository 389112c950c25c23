#pragma once
#include <chrono>
#include <functional>
#include <string>

namespace zent::test {

struct ChildOutcome {
    bool finished = false;  // false: it ran past its time and was killed
    int exitCode = -1;
    std::string output;     // what the body returned
};

// Runs body in a forked child, so a call that hangs or blows up cannot take the
// test with it. The text that body returns comes back through a pipe; a child
// still running after limit is killed.
ChildOutcome runTimedInChild(const std::function<std::string()>& body, std::chrono::milliseconds limit);

// The ordinary user (nobody) that runAsOrdinaryUser becomes.
inline constexpr unsigned kOrdinaryUser = 65534;
// Like runTimedInChild, but a child that runs as root first becomes the ordinary
// user, so that the permission bits of files hold for it as for anyone who is not
// root. Its output is "cannot drop root" when that fails.
ChildOutcome runAsOrdinaryUser(const std::function<std::string()>& body, std::chrono::milliseconds limit);
// Makes path the ordinary user's (as root; anyone else already is that user).
bool giveToOrdinaryUser(const std::string& path);

}  // namespace zent::test
