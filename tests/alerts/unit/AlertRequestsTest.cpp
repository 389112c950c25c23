#include <gmock/gmock.h>

#include "AlertRequests.h"

namespace zent::alerts {
namespace {

constexpr std::int32_t rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

TEST(AlertRequestsTest, TheMonitorsAlert) {
    const std::string text1 = "[マシン名]\r\nKEIRI-PC\r\n[ユーザ名]\r\ntaro\r\n";
    EXPECT_EQ(autoCloseAlert(text1, false, kDriverAlertColor),
              (AlertRequest{"【 Zent Monitor 】\r\n[マシン名]\r\nKEIRI-PC\r\n[ユーザ名]\r\ntaro\r\n", 4, false, true, true,
                            rgb(70, 115, 255)}));
    EXPECT_TRUE(autoCloseAlert(text1, true, kDriverAlertColor).bFade);
}

TEST(AlertRequestsTest, ThePanelsWaitingAlerts) {
    EXPECT_EQ(userCloseAlert("x", true, false, 5),
              (AlertRequest{"Close on User Click\r\nメッセージを受信しました。\r\nx", 0, true, true, false, 5}));
    EXPECT_EQ(codeCloseAlert("x", false, true, 7),
              (AlertRequest{"Close By Code Only\r\nメッセージを受信しました。\r\nx", -1, false, false, true, 7}));
}

TEST(AlertRequestsTest, OptionColours) {
    const std::int32_t expected[] = {0x00C0FFFF, rgb(160, 195, 255), rgb(255, 200, 200), rgb(200, 255, 200)};
    for (int index = 0; index < 4; ++index) {
        std::int32_t colour = 0;
        EXPECT_TRUE(optionColor(index, colour));
        EXPECT_EQ(colour, expected[index]) << index;
    }
    for (const int other : {-1, 4, 99}) {
        std::int32_t colour = 12345;
        EXPECT_FALSE(optionColor(other, colour));
        EXPECT_EQ(colour, 12345);
    }
}

}  // namespace
}  // namespace zent::alerts
