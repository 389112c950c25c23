#include "AlertRequests.h"

#include "AlertTexts.h"

namespace zent::alerts {
namespace {

constexpr std::int32_t rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

}  // namespace

bool optionColor(int index, std::int32_t& color) {
    switch (index) {
    case 0: color = 0x00C0FFFF; return true;
    case 1: color = rgb(160, 195, 255); return true;
    case 2: color = rgb(255, 200, 200); return true;
    case 3: color = rgb(200, 255, 200); return true;
    default: return false;
    }
}

AlertRequest autoCloseAlert(const std::string& text1, bool fadeTicked, std::int32_t alertColor) {
    return AlertRequest{std::string(texts::MonitorTitle) + "\r\n" + text1, 4, fadeTicked, true, true, alertColor};
}

AlertRequest userCloseAlert(const std::string& text1, bool fadeTicked, bool squareTicked, std::int32_t alertColor) {
    return AlertRequest{std::string(texts::CloseOnUserClick) + "\r\n" + texts::MessageReceived + "\r\n" + text1, 0,
                        fadeTicked, true, squareTicked, alertColor};
}

AlertRequest codeCloseAlert(const std::string& text1, bool fadeTicked, bool squareTicked, std::int32_t alertColor) {
    return AlertRequest{std::string(texts::CloseByCodeOnly) + "\r\n" + texts::MessageReceived + "\r\n" + text1, -1,
                        fadeTicked, false, squareTicked, alertColor};
}

}  // namespace zent::alerts
