#include "GlobalAddress.h"

#include "LanList.h"

namespace zent::tools {

GlobalAddressFetch::~GlobalAddressFetch() {
    if (request_ != 0) inet_.cancelOpenURL(request_);
}

bool GlobalAddressFetch::start(std::function<void(std::optional<std::string>)> done) {
    if (request_ != 0) return false;
    const platform::UrlRequest request{page_, kAddressEchoTimeout, kAddressEchoMaxBytes};
    request_ = inet_.startOpenURL(request, [this, done = std::move(done)](const platform::UrlAnswer& answer) {
        request_ = 0;
        done(answer.ok ? std::optional<std::string>(addressBoxText(answer.body)) : std::nullopt);
    });
    return true;
}

std::string addressBoxText(const std::string& body) { return shownText(body); }

}  // namespace zent::tools
