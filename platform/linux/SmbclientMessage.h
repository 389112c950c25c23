#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace zent::platform::linuxos {

// A messenger message through `smbclient -M`: the recipient as the called NetBIOS
// name (and, for an IPv4 recipient, as the address to connect to), the sender as
// the user and NetBIOS name the message comes from, the text on standard input.
struct SmbclientMessage {
    std::string recipient;  // a NetBIOS name or an IPv4 address, already checked
    std::string sender;     // a NetBIOS name, already checked
    std::string text;       // UTF-8; line ends become LF, which smbclient sends as CR LF
    std::string conf;       // the smb.conf to read; empty: the system's
};

// The argument vector: options in their --name=value form, so that no value can
// read as an option.
std::vector<std::string> smbclientMessageArguments(const SmbclientMessage& message);
// The text as smbclient reads it.
std::string smbclientMessageInput(const std::string& text);
// What a run ended in: 0 when the message went; NERR_NameNotFound when no server
// was reached (the name does not resolve, nothing answers at the address, or no
// connection came within the time limit); NERR_ServiceNotInstalled without
// smbclient; NERR_NetworkError for a server that did not take the message.
std::uint32_t smbclientMessageStatus(const ChildResult& run);
// Runs smbclient with its time limit; blocks until it has ended.
std::uint32_t sendSmbclientMessage(const SmbclientMessage& message);

}  // namespace zent::platform::linuxos
