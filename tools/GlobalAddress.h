#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Inet.h"

namespace zent::tools {

// The address-echo page: it answers with the address that the request came from.
inline constexpr const char* kAddressEchoPage = "https://api.ipify.org/";
inline constexpr std::chrono::milliseconds kAddressEchoTimeout{15000};
inline constexpr std::size_t kAddressEchoMaxBytes = 8192;

// One fetch of "取得" at a time. done gets the text for the box, or nothing when
// the request failed (the box keeps its text). Dropping the object cancels a
// fetch in progress, whose done then never runs.
class GlobalAddressFetch {
public:
    explicit GlobalAddressFetch(platform::Inet& inet, std::string page = kAddressEchoPage)
        : inet_(inet), page_(std::move(page)) {}
    GlobalAddressFetch(const GlobalAddressFetch&) = delete;
    GlobalAddressFetch& operator=(const GlobalAddressFetch&) = delete;
    ~GlobalAddressFetch();

    // false, doing nothing, while a fetch is in progress.
    bool start(std::function<void(std::optional<std::string>)> done);
    bool running() const { return request_ != 0; }

private:
    platform::Inet& inet_;
    std::string page_;
    std::uint64_t request_ = 0;
};

// The page's answer as the box shows it: the whole answer as plain text, valid
// UTF-8, with line breaks and other control characters replaced by blanks.
std::string addressBoxText(const std::string& body);

}  // namespace zent::tools
