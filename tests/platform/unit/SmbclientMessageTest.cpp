#include <gmock/gmock.h>

#include <cerrno>

#include "SmbclientMessage.h"
#include "Status.h"

namespace zent::platform::linuxos {
namespace {

using ::testing::ElementsAre;
using End = ChildResult::End;

TEST(SmbclientMessageTest, ArgumentsNameTheRecipientAndTheSenderAsOptionValues) {
    EXPECT_THAT(smbclientMessageArguments({"KEIRI-PC", "MYPC", "hi", ""}),
                ElementsAre("smbclient", "--message=KEIRI-PC", "--user=MYPC", "--netbiosname=MYPC", "--no-pass"));
    // An address is also where to connect; the conf comes first.
    EXPECT_THAT(smbclientMessageArguments({"192.168.0.7", "MYPC", "hi", "/tmp/client.conf"}),
                ElementsAre("smbclient", "--configfile=/tmp/client.conf", "--message=192.168.0.7",
                            "--ip-address=192.168.0.7", "--user=MYPC", "--netbiosname=MYPC", "--no-pass"));
}

TEST(SmbclientMessageTest, LineEndsReachSmbclientAsLineFeeds) {
    EXPECT_EQ(smbclientMessageInput("one\r\ntwo\rthree\nfour"), "one\ntwo\nthree\nfour");
    EXPECT_EQ(smbclientMessageInput(""), "");
}

ChildResult run(End end, int exitCode, std::string out, std::string err = {}, int startError = 0) {
    ChildResult result;
    result.end = end;
    result.exitCode = exitCode;
    result.out = std::move(out);
    result.err = std::move(err);
    result.startError = startError;
    return result;
}

TEST(SmbclientMessageTest, MapsHowSmbclientEndedToTheSendStatus) {
    const std::string prompt = "Type your message, ending it with a Control-D\n";
    struct Case {
        const char* what;
        ChildResult run;
        std::uint32_t status;
    };
    const Case cases[] = {
        {"sent", run(End::Exited, 0, prompt), NERR_Success},
        {"name does not resolve",
         run(End::Exited, 1, "Connection to NOSUCH failed. Error NT_STATUS_INVALID_ADDRESS\n"), NERR_NameNotFound},
        {"nothing listens",
         run(End::Exited, 1, "", "Connection to PC failed. Error NT_STATUS_CONNECTION_REFUSED\n"), NERR_NameNotFound},
        {"no connection in time", run(End::TimedOut, -1, ""), NERR_NameNotFound},
        {"refused after connecting, with exit 0",
         run(End::Exited, 0, prompt + "cli_message returned NT_STATUS_CONNECTION_DISCONNECTED\n"), NERR_NetworkError},
        {"hung after connecting", run(End::TimedOut, -1, prompt), NERR_NetworkError},
        {"exit 1 without a reason", run(End::Exited, 1, prompt), NERR_NetworkError},
        {"exit 0 without connecting", run(End::Exited, 0, ""), NERR_NetworkError},
        {"not installed", run(End::NotStarted, -1, "", "", ENOENT), NERR_ServiceNotInstalled},
        {"killed", run(End::Signalled, -1, prompt), NERR_NetworkError},
        {"talks without end", run(End::OutputTooLarge, -1, prompt), NERR_NetworkError},
    };
    for (const Case& c : cases) EXPECT_EQ(smbclientMessageStatus(c.run), c.status) << c.what;
}

}  // namespace
}  // namespace zent::platform::linuxos
