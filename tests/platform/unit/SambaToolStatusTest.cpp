#include <gmock/gmock.h>

#include <cerrno>

#include "SambaToolStatus.h"
#include "Status.h"

namespace zent::platform::linuxos {
namespace {

ChildResult ended(ChildResult::End end, int exitCode = 0, std::string err = {}, int startError = 0) {
    ChildResult run;
    run.end = end;
    run.exitCode = exitCode;
    run.err = std::move(err);
    run.startError = startError;
    return run;
}

TEST(SambaToolStatusTest, MapsHowTheToolEndedToAStatus) {
    using End = ChildResult::End;
    struct Case {
        const char* what;
        ChildResult run;
        bool root;
        std::uint32_t status;
    };
    const Case cases[] = {
        {"exit 0", ended(End::Exited, 0), true, NERR_Success},
        {"smbstatus as a user", ended(End::Exited, 1, "smbstatus only works as root!\n"), true, ERROR_ACCESS_DENIED},
        {"smbcontrol as a user", ended(End::Exited, 1, "Could not init messaging context, not root?\n"), true,
         ERROR_ACCESS_DENIED},
        {"any refusal without root", ended(End::Exited, 1, "something"), false, ERROR_ACCESS_DENIED},
        {"other failure as root", ended(End::Exited, 1, "Can't find pid\n"), true, ERROR_BAD_NETPATH},
        {"killed by a signal", ended(End::Signalled), true, ERROR_BAD_NETPATH},
        {"not installed", ended(End::NotStarted, -1, "", ENOENT), true, NERR_ServiceNotInstalled},
        {"not executable", ended(End::NotStarted, -1, "", EACCES), true, ERROR_ACCESS_DENIED},
        {"no memory to start", ended(End::NotStarted, -1, "", ENOMEM), true, ERROR_NOT_ENOUGH_MEMORY},
        {"too slow", ended(End::TimedOut), true, ERROR_TIMEOUT},
        {"too much output", ended(End::OutputTooLarge), true, ERROR_NOT_ENOUGH_MEMORY},
    };
    for (const Case& c : cases) EXPECT_EQ(statusOfToolRun(c.run, c.root), c.status) << c.what;
}

}  // namespace
}  // namespace zent::platform::linuxos
