#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "ChildProcess.h"

namespace zent::platform::linuxos {
namespace {

using namespace std::chrono_literals;

TEST(ChildProcessInputTest, TheChildReadsTheInputToItsEnd) {
    const std::string input = "first line\nzweite Zeile ü\n" + std::string(kMaxChildInput - 27, 'x');
    ASSERT_EQ(input.size(), kMaxChildInput);
    const ChildResult run = runChild({"cat"}, ChildLimits{10s, 1u << 20}, input);
    EXPECT_TRUE(run.exitedWith(0));
    EXPECT_EQ(run.out, input);
}

TEST(ChildProcessInputTest, EmptyInputIsAnImmediateEnd) {
    const ChildResult run = runChild({"wc", "-c"}, ChildLimits{10s, 1u << 20}, "");
    EXPECT_TRUE(run.exitedWith(0));
    EXPECT_EQ(run.out, "0\n");
}

TEST(ChildProcessInputTest, InputBeyondThePipeDoesNotStartTheChild) {
    const ChildResult run = runChild({"cat"}, ChildLimits{10s, 1u << 20}, std::string(kMaxChildInput + 1, 'x'));
    EXPECT_EQ(run.end, ChildResult::End::NotStarted);
    EXPECT_EQ(run.startError, E2BIG);
}

}  // namespace
}  // namespace zent::platform::linuxos
