#include "LanSurvey.h"

#include "LanList.h"
#include "Status.h"
#include "ToolTexts.h"

namespace zent::tools {
namespace {

// Each call asks for one entry, in a buffer of 1000 bytes.
constexpr std::uint32_t kEnumBufferBytes = 1000;
constexpr std::uint16_t kSocketsVersion = 0x0101;

platform::NetResource container(const std::string& remoteName) {
    return platform::NetResource{platform::RESOURCE_GLOBALNET,
                                 platform::RESOURCETYPE_ANY,
                                 platform::RESOURCEDISPLAYTYPE_DOMAIN,
                                 platform::RESOURCEUSAGE_CONTAINER,
                                 std::nullopt,
                                 remoteName,
                                 std::nullopt,
                                 std::string(platform::kWindowsNetworkProvider)};
}

// The next entry's remote name; nothing at the end (or when nothing comes).
std::optional<std::string> nextRemoteName(platform::Mpr& mpr, platform::EnumHandle handle) {
    std::uint32_t count = 1;
    std::vector<platform::NetResource> entries;
    if (mpr.WNetEnumResource(handle, count, entries, kEnumBufferBytes) != platform::NERR_Success || count == 0 ||
        entries.empty())
        return std::nullopt;
    return textBeforeNul(entries.front().lpRemoteName.value_or(std::string()));
}

}  // namespace

LanSurvey::LanSurvey(platform::Platform& platform, Events events) : platform_(platform), events_(std::move(events)) {}

LanSurvey::~LanSurvey() {
    if (domainHandle_) platform_.mpr->WNetCloseEnum(*domainHandle_);
}

std::function<void(std::uint32_t, platform::EnumHandle)> LanSurvey::openAnswer(
    void (LanSurvey::*step)(std::uint32_t, platform::EnumHandle)) {
    return [this, token = Token(alive_), mpr = platform_.mpr, step](std::uint32_t status, platform::EnumHandle handle) {
        if (token.expired()) {
            if (status == platform::NERR_Success) mpr->WNetCloseEnum(handle);
            return;
        }
        (this->*step)(status, handle);
    };
}

void LanSurvey::start() {
    if (running_) return;
    running_ = true;
    platform_.mpr->WNetOpenEnum(platform::RESOURCE_GLOBALNET, platform::RESOURCETYPE_ANY, 0, container(std::string()),
                                openAnswer(&LanSurvey::topLevelOpened));
    events_.append(providerLine());
}

void LanSurvey::topLevelOpened(std::uint32_t status, platform::EnumHandle handle) {
    if (status == platform::NERR_Success) {
        while (const auto name = nextRemoteName(*platform_.mpr, handle)) {
            if (domains_.size() < kMaxDomains) domains_.push_back(*name);
        }
        platform_.mpr->WNetCloseEnum(handle);
    }
    nextDomain();
}

void LanSurvey::nextDomain() {
    if (nextDomain_ == domains_.size()) {
        finish();
        return;
    }
    const std::string& domain = domains_[nextDomain_++];
    events_.append(domainLine(domain));
    platform_.mpr->WNetOpenEnum(platform::RESOURCE_GLOBALNET, platform::RESOURCETYPE_ANY, 0, container(domain),
                                openAnswer(&LanSurvey::domainOpened));
}

void LanSurvey::domainOpened(std::uint32_t status, platform::EnumHandle handle) {
    if (status != platform::NERR_Success) {
        nextDomain();
        return;
    }
    domainHandle_ = handle;
    nextMachine();
}

void LanSurvey::nextMachine() {
    // Machines whose sockets start fails need no answer: their lines are done here.
    for (;;) {
        const auto remoteName = nextRemoteName(*platform_.mpr, *domainHandle_);
        if (!remoteName) {
            platform_.mpr->WNetCloseEnum(*domainHandle_);
            domainHandle_.reset();
            nextDomain();
            return;
        }
        const std::string name = machineNameOf(*remoteName);
        events_.append(shownText(name));
        if (platform_.sockets->WSAStartup(kSocketsVersion) == 0) {
            platform_.sockets->startMachineLookup(
                name, [this, token = Token(alive_)](std::optional<platform::HostEnt> host) {
                    if (!token.expired()) machineLookedUp(host);
                });
            return;
        }
        events_.append(machineLineEnd(std::string(), std::string()));
    }
}

void LanSurvey::machineLookedUp(const std::optional<platform::HostEnt>& host) {
    const std::string ip = host && !host->h_addr_list.empty() ? AddressCharsToText(host->h_addr_list.front()) : "";
    if (platform_.sockets->WSACleanup() != 0) {
        const Token token(alive_);
        platform_.shell->MessageBox(texts::SocketsCleanupError, texts::DialogTitle,
                                    platform::MB_OK | platform::MB_ICONEXCLAMATION);
        if (token.expired()) return;  // the window closed while the box was shown
    }
    if (ip.empty()) {
        machineDone(ip, std::string());
        return;
    }
    const std::uint32_t target = arpTarget(ip);
    if (target == 0) {
        machineDone(ip, texts::ArpFailed);
        return;
    }
    platform_.ipHelper->SendARP(target, 0, 6,
                                [this, token = Token(alive_), ip](std::uint32_t status, std::vector<std::uint8_t> mac) {
                                    if (!token.expired()) arpAnswered(ip, status, mac);
                                });
}

void LanSurvey::arpAnswered(const std::string& ip, std::uint32_t status, const std::vector<std::uint8_t>& address) {
    machineDone(ip, macText(status, address));
}

void LanSurvey::machineDone(const std::string& ip, const std::string& mac) {
    events_.append(machineLineEnd(ip, mac));
    nextMachine();
}

void LanSurvey::finish() {
    running_ = false;
    if (events_.finished) events_.finished();
}

}  // namespace zent::tools
