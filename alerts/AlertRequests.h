#pragma once
#include <cstdint>
#include <string>

namespace zent::alerts {

// One call of DisplayMessage, as the driver makes it.
struct AlertRequest {
    std::string SMessage;
    std::int32_t DisplaySeconds = 0;
    bool bFade = false;
    bool bAutoFit = false;
    bool bSquare = false;
    std::int32_t iBackColor = 0;

    bool operator==(const AlertRequest&) const = default;
};

// RGB(70, 115, 255): the driver's colour after load.
inline constexpr std::int32_t kDriverAlertColor = 70 | (115 << 8) | (255 << 16);

// The colour of option button index 0 .. 3 (yellow, blue, red, green); none for others.
bool optionColor(int index, std::int32_t& color);

// `Command1_Click`, the monitor's alert: the title line over the text box, shown for 4
// seconds, sliding unless fade is ticked, always square.
AlertRequest autoCloseAlert(const std::string& text1, bool fadeTicked, std::int32_t alertColor);
// `Command2_Click`: a popup that waits for a click.
AlertRequest userCloseAlert(const std::string& text1, bool fadeTicked, bool squareTicked, std::int32_t alertColor);
// `Command3_Click` when no such popup shows: a popup that only code can close.
AlertRequest codeCloseAlert(const std::string& text1, bool fadeTicked, bool squareTicked, std::int32_t alertColor);

}  // namespace zent::alerts
