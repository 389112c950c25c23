#include <gmock/gmock.h>

#include "GlobalAddress.h"
#include "SimMachine.h"

namespace zent::tools {
namespace {

using ::testing::Optional;

class GlobalAddressTest : public ::testing::Test {
protected:
    // Starts a fetch; answers land in answers.
    bool start() {
        return fetch.start([this](std::optional<std::string> text) { answers.push_back(std::move(text)); });
    }

    platform::sim::SimMachine machine;
    GlobalAddressFetch fetch{machine.inet};
    std::vector<std::optional<std::string>> answers;
};

TEST_F(GlobalAddressTest, AsksTheEchoPageOverHttpsWithItsLimits) {
    machine.inet.pages[kAddressEchoPage] = {true, 200, "203.0.113.7", {}};
    ASSERT_TRUE(start());
    ASSERT_EQ(machine.inet.fetchCalls.size(), 1u);
    const platform::UrlRequest& asked = machine.inet.fetchCalls.front();
    EXPECT_EQ(asked.url.rfind("https://", 0), 0u);
    EXPECT_EQ(asked.timeout, std::chrono::milliseconds(15000));
    EXPECT_EQ(asked.maxBodyBytes, 8192u);
    EXPECT_TRUE(answers.empty());  // the answer comes later, never inside the call
    machine.pump.yield();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_THAT(answers.front(), Optional(std::string("203.0.113.7")));
    EXPECT_FALSE(fetch.running());
}

TEST_F(GlobalAddressTest, ThePageIsShownAsPlainTextOnOneLine) {
    struct Case {
        std::string body;
        std::string shown;
    };
    const Case cases[] = {
        {"203.0.113.7\n", "203.0.113.7 "},
        {"<b>1.2.3.4</b>\r\n", "<b>1.2.3.4</b>  "},
        {"a\tb\x1b[31m", "a b [31m"},
        {"\xff\xfe" "x", "\xef\xbf\xbd\xef\xbf\xbdx"},  // not UTF-8: replacement characters
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(addressBoxText(c.body), c.shown) << c.body;
}

TEST_F(GlobalAddressTest, AFailedRequestGivesNothingToShow) {
    machine.inet.pages[kAddressEchoPage] = {false, 503, {}, "HTTP status 503"};
    ASSERT_TRUE(start());
    machine.pump.yield();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers.front().has_value());
}

TEST_F(GlobalAddressTest, OneFetchAtATime) {
    machine.inet.fetchDelayYields = 2;
    ASSERT_TRUE(start());
    EXPECT_FALSE(start());
    EXPECT_EQ(machine.inet.fetchCalls.size(), 1u);
    machine.deliverToolAnswers(true);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_TRUE(start());
}

TEST_F(GlobalAddressTest, DroppingTheFetchCancelsItsRequest) {
    machine.inet.pages[kAddressEchoPage] = {true, 200, "203.0.113.7", {}};
    machine.inet.fetchDelayYields = 3;
    {
        GlobalAddressFetch gone(machine.inet);
        ASSERT_TRUE(gone.start([this](std::optional<std::string> text) { answers.push_back(std::move(text)); }));
    }
    EXPECT_EQ(machine.inet.cancelledFetches.size(), 1u);
    machine.deliverToolAnswers(true);
    EXPECT_TRUE(answers.empty());
}

}  // namespace
}  // namespace zent::tools
