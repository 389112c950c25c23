#include "SmbclientMessage.h"

#include <cerrno>

#include "NetbiosName.h"
#include "Status.h"

namespace zent::platform::linuxos {
namespace {

// smbclient prints a line or two; a name query and a connection attempt take a
// few seconds at most when nothing answers.
constexpr ChildLimits kMessageLimits{std::chrono::milliseconds(10000), 64u << 10};

// Printed once the server is connected, before the text is read.
constexpr const char* kConnectedPrompt = "Type your message";

bool contains(const ChildResult& run, const char* text) {
    return run.out.find(text) != std::string::npos || run.err.find(text) != std::string::npos;
}

}  // namespace

std::vector<std::string> smbclientMessageArguments(const SmbclientMessage& message) {
    std::vector<std::string> argv{"smbclient"};
    if (!message.conf.empty()) argv.push_back("--configfile=" + message.conf);
    argv.push_back("--message=" + message.recipient);
    if (isIpv4Text(message.recipient)) argv.push_back("--ip-address=" + message.recipient);
    argv.push_back("--user=" + message.sender);
    argv.push_back("--netbiosname=" + message.sender);
    argv.push_back("--no-pass");
    return argv;
}

std::string smbclientMessageInput(const std::string& text) {
    std::string input;
    input.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            input += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            input += text[i];
        }
    }
    return input;
}

std::uint32_t smbclientMessageStatus(const ChildResult& run) {
    switch (run.end) {
        case ChildResult::End::NotStarted:
            return run.startError == ENOENT || run.startError == EACCES ? NERR_ServiceNotInstalled : NERR_NetworkError;
        case ChildResult::End::TimedOut:
            return contains(run, kConnectedPrompt) ? NERR_NetworkError : NERR_NameNotFound;
        case ChildResult::End::OutputTooLarge:
        case ChildResult::End::Signalled:
            return NERR_NetworkError;
        case ChildResult::End::Exited:
            break;
    }
    // "Connection to NAME failed. Error NT_STATUS_..." (no such name, nothing
    // listening, unreachable): the server was never reached.
    if (contains(run, "Connection to ") && contains(run, " failed")) return NERR_NameNotFound;
    // A refused message ("cli_message returned NT_STATUS_...") still exits with 0.
    if (run.exitCode != 0 || contains(run, "NT_STATUS_") || !contains(run, kConnectedPrompt)) return NERR_NetworkError;
    return NERR_Success;
}

std::uint32_t sendSmbclientMessage(const SmbclientMessage& message) {
    const std::string input = smbclientMessageInput(message.text);
    if (input.size() > kMaxChildInput) return ERROR_INVALID_PARAMETER;
    return smbclientMessageStatus(runChild(smbclientMessageArguments(message), kMessageLimits, input));
}

}  // namespace zent::platform::linuxos
