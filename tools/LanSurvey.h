#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform.h"

namespace zent::tools {

// One run of "調査開始": the provider's domains and workgroups (at most
// kMaxDomains), then each one's machines, each with its IPv4 address and MAC
// address. Every wait (browse list, name lookup, ARP) is an answer that comes
// later from the event loop, so the run holds nothing while it waits. The text
// comes out in pieces as the lines grow (append); finished follows the last.
// Dropping the object ends the run: answers still to come are dropped and the
// enumerations it holds are closed.
class LanSurvey {
public:
    struct Events {
        std::function<void(const std::string& text)> append;
        std::function<void()> finished;
    };

    LanSurvey(platform::Platform& platform, Events events);
    LanSurvey(const LanSurvey&) = delete;
    LanSurvey& operator=(const LanSurvey&) = delete;
    ~LanSurvey();

    void start();
    bool running() const { return running_; }

private:
    using Token = std::weak_ptr<const bool>;

    void topLevelOpened(std::uint32_t status, platform::EnumHandle handle);
    void nextDomain();
    void domainOpened(std::uint32_t status, platform::EnumHandle handle);
    void nextMachine();
    void machineLookedUp(const std::optional<platform::HostEnt>& host);
    void arpAnswered(const std::string& ip, std::uint32_t status, const std::vector<std::uint8_t>& address);
    void machineDone(const std::string& ip, const std::string& mac);
    void finish();
    // An open's answer for this run, or else for nobody: the enumeration it opened
    // for a run that has ended is closed at once.
    std::function<void(std::uint32_t, platform::EnumHandle)> openAnswer(
        void (LanSurvey::*step)(std::uint32_t, platform::EnumHandle));

    platform::Platform& platform_;
    Events events_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    bool running_ = false;
    std::vector<std::string> domains_;
    std::size_t nextDomain_ = 0;
    std::optional<platform::EnumHandle> domainHandle_;
};

}  // namespace zent::tools
