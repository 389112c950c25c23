// Only the sanitized build checks for leaks; the test exists there alone.
#ifdef ZENT_LEAK_LIBRARY
#include <gmock/gmock.h>

#include <QProcess>
#include <QThread>

#include "BuiltProgram.h"
#include "TempDir.h"

namespace zent::test {
namespace {

using ::testing::HasSubstr;

// The program ends with _Exit, past the checker's own hook at exit: a leak must
// still fail the run, whichever way the program ends.
TEST(LeakCheckTest, ALeakInTheProcessFailsTheSanitizedBinaryAtItsEnd) {
    TempDir dir;
    QProcessEnvironment env = builtProgramEnvironment(dir);
    env.insert("LD_PRELOAD", ZENT_LEAK_LIBRARY);
    // The preloaded library comes before the sanitizer's runtime in the load order.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    QProcess program;
    ASSERT_TRUE(startBuiltProgram(program, env, QProcess::SeparateChannels));
    QThread::msleep(1500);
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    program.terminate();  // the end of the desktop session
    ASSERT_TRUE(program.waitForFinished(30000));
    const std::string errors = program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_THAT(errors, HasSubstr("LeakSanitizer: detected memory leaks"));
    EXPECT_THAT(errors, HasSubstr("4096 byte(s)"));
    killBuiltProgram(program);
}

}  // namespace
}  // namespace zent::test
#endif
