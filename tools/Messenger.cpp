#include "Messenger.h"

#include "NetbiosName.h"
#include "Status.h"
#include "ToolTexts.h"

namespace zent::tools {

void startMessengerSend(platform::NetApi& netApi, const std::string& recipient, const std::string& sender,
                        const std::string& text, std::function<void(std::uint32_t status)> done) {
    if (!platform::isMessengerRecipient(recipient)) {
        done(platform::NERR_NameNotFound);
        return;
    }
    netApi.startMessageBufferSend(std::string(), recipient, sender, text, std::move(done));
}

const char* messengerResultText(std::uint32_t status) {
    switch (status) {
        case platform::NERR_Success:
            return texts::SendSucceeded;
        case platform::NERR_NameNotFound:
            return texts::SendNameNotFound;
        default:
            return texts::SendFailed;
    }
}

QString limitedMessage(const QString& text) {
    if (text.size() <= kMaxMessageUnits) return text;
    qsizetype keep = kMaxMessageUnits;
    if (text.at(keep - 1).isHighSurrogate()) --keep;
    return text.left(keep);
}

}  // namespace zent::tools
