#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Inet.h"

namespace zent::platform::linuxos {

// Online when a default route leaves through an interface that is up: LAN for an
// Ethernet-like interface, modem for PPP and WWAN; a configured proxy adds the
// proxy flag. The file-system root is injectable so tests can feed their own files.
class LinuxInet final : public Inet {
public:
    using EnvLookup = std::function<std::string(const char*)>;
    explicit LinuxInet(std::string root = "", EnvLookup env = {});
    bool InternetGetConnectedState(std::uint32_t& flags, std::uint32_t reserved) override;
    // In LinuxOpenUrl.cpp: page requests through Qt Network, on the UI thread's
    // event loop, which needs a Qt application.
    std::uint64_t startOpenURL(const UrlRequest& request, std::function<void(const UrlAnswer&)> done) override;
    void cancelOpenURL(std::uint64_t id) override;

private:
    class UrlFetcher;
    class StateFiles;

    std::string root_;
    EnvLookup env_;
    std::shared_ptr<StateFiles> files_;  // the route and interface files, kept open
    std::shared_ptr<UrlFetcher> fetcher_;  // made at the first request
};

}  // namespace zent::platform::linuxos
