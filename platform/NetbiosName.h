#pragma once
#include <string_view>

// Checks of the names that messenger messages and NetBIOS queries are sent to.
namespace zent::platform {

// A NetBIOS machine name: 1 to 15 characters (code points), none of them a control
// character or one of \ / : * ? " < > |, and not beginning with "-" (it would
// read as an option) or a blank.
bool isNetbiosName(std::string_view name);
// An IPv4 address in dotted decimal form: four numbers 0 to 255 without leading
// zeros, nothing else.
bool isIpv4Text(std::string_view text);
// Where a messenger message may go: a NetBIOS name or an IPv4 address.
inline bool isMessengerRecipient(std::string_view name) { return isIpv4Text(name) || isNetbiosName(name); }

}  // namespace zent::platform
