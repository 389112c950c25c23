#include "LinuxMpr.h"

#include <QTimer>
#include <cstdlib>

#include "AnswerLater.h"
#include "SmbBrowser.h"
#include "Status.h"

namespace zent::platform::linuxos {

void LinuxMpr::WNetOpenEnum(std::uint32_t dwScope, std::uint32_t, std::uint32_t, const NetResource& container,
                            std::function<void(std::uint32_t, EnumHandle)> done) {
    const std::string domain = container.lpRemoteName.value_or(std::string());
    // Machines and their shares are not browsed here; nor is anything but the LAN.
    if (dwScope != RESOURCE_GLOBALNET || domain.rfind("\\\\", 0) == 0 ||
        domain.find('\0') != std::string::npos) {
        QTimer::singleShot(0, [done = std::move(done)] { done(ERROR_NOT_SUPPORTED, 0); });
        return;
    }
    const char* conf = std::getenv("ZENT_SMB_CLIENT_CONF");
    answerLater<BrowseResult>(
        [domain, conf = std::string(conf != nullptr ? conf : "")] { return browseContainer(domain, conf); },
        [open = open_, done = std::move(done)](BrowseResult result) {
            if (result.status != NERR_Success) {
                done(result.status, 0);
                return;
            }
            done(NERR_Success, open->open(std::move(result.entries)));
        });
}

std::uint32_t LinuxMpr::WNetEnumResource(EnumHandle handle, std::uint32_t& count, std::vector<NetResource>& entries,
                                         std::uint32_t bufferSize) {
    return open_->next(handle, count, entries, bufferSize);
}

std::uint32_t LinuxMpr::WNetCloseEnum(EnumHandle handle) { return open_->close(handle); }

}  // namespace zent::platform::linuxos
