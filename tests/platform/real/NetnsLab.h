#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SambaServer.h"  // realTestsRequired()

// Network namespaces of a test's own, made and removed with `ip`, and a way to run
// code inside them: a thread that enters a namespace leaves the rest of the test
// process where it was.
namespace zent::test {

struct CommandResult {
    int exitCode = -1;  // -1: did not start, was killed or timed out
    std::string output; // stdout and stderr together, cut at 64 KiB
};

// Runs a program with an argument vector (no shell), killing it after limit.
CommandResult runCommand(const std::vector<std::string>& argv,
                         std::chrono::milliseconds limit = std::chrono::seconds(20));

class NetnsLab {
public:
    NetnsLab() = default;
    ~NetnsLab();  // deletes every namespace it made
    NetnsLab(const NetnsLab&) = delete;
    NetnsLab& operator=(const NetnsLab&) = delete;

    // Why namespaces cannot be made here (not root, no `ip`); empty when they can.
    static std::string whyUnavailable();

    // Makes the namespace "zent-ifs-<pid><suffix>"; returns its name, or empty with error set.
    std::string add(const std::string& suffix, std::string& error);
    // Runs `ip` with args; returns an error text, empty on success.
    static std::string ip(const std::vector<std::string>& args);

private:
    std::vector<std::string> names_;
};

// Moves the calling thread into the named network namespace.
bool enterNetns(const std::string& name);

// Runs body on a new thread and waits for it; body typically begins with enterNetns.
void runOnThread(const std::function<void()>& body);

}  // namespace zent::test
