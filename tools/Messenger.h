#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "NetApi.h"

// The messenger tab's send, without the window.
namespace zent::tools {

// The most UTF-16 code units a message holds.
inline constexpr int kMaxMessageUnits = 50;

// Starts a send of text from sender to recipient through the local computer;
// done gets the platform's status when it comes. A recipient that is neither a
// NetBIOS name nor an IPv4 address is not found: done runs at once, and nothing is
// asked of the platform.
void startMessengerSend(platform::NetApi& netApi, const std::string& recipient, const std::string& sender,
                        const std::string& text, std::function<void(std::uint32_t status)> done);

// The message box text for a send's status.
const char* messengerResultText(std::uint32_t status);

// text cut to kMaxMessageUnits UTF-16 code units, never between the two halves of
// a surrogate pair.
QString limitedMessage(const QString& text);

}  // namespace zent::tools
