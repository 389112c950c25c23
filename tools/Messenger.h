#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "NetApi.h"

// The messenger tab's send, without the window.
namespace zent::tools {

// The most UTF-16 code units a message holds as it is sent (a line break goes as
// CR LF, two units).
inline constexpr int kMaxMessageUnits = 50;

// Starts a send of text from sender to recipient through the local computer;
// done gets the platform's status when it comes. A recipient that is neither a
// NetBIOS name nor an IPv4 address is not found: done runs at once, and nothing is
// asked of the platform.
void startMessengerSend(platform::NetApi& netApi, const std::string& recipient, const std::string& sender,
                        const std::string& text, std::function<void(std::uint32_t status)> done);

// The message box text for a send's status.
const char* messengerResultText(std::uint32_t status);

// The UTF-16 code units that text of the message box takes when it is sent: one
// per unit, two per line break ("\n", sent as CR LF).
qsizetype sentUnits(const QString& held);
// Text as the message box holds it once inserted: every line break (CR LF, CR, LF,
// the paragraph and line separators) becomes "\n".
QString heldText(const QString& inserted);
// The start of inserted, as the box holds it, that takes at most room units when
// sent; never half a surrogate pair.
QString fittingPart(const QString& inserted, qsizetype room);

}  // namespace zent::tools
