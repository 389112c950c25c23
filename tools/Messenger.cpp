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

qsizetype sentUnits(const QString& held) { return held.size() + held.count(u'\n'); }

QString heldText(const QString& inserted) {
    QString held = inserted;
    held.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : held) {
        if (c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
    }
    return held;
}

QString fittingPart(const QString& inserted, qsizetype room) {
    const QString held = heldText(inserted);
    qsizetype keep = 0;
    for (qsizetype used = 0; keep < held.size();) {
        const qsizetype length = held.at(keep).isHighSurrogate() && keep + 1 < held.size() ? 2 : 1;
        const qsizetype units = held.at(keep) == u'\n' ? 2 : length;
        if (used + units > room) break;
        used += units;
        keep += length;
    }
    return held.left(keep);
}

}  // namespace zent::tools
