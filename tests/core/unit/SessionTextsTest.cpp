#include <gtest/gtest.h>

#include "SessionTexts.h"

namespace zent::test {
namespace {

TEST(SessionTextsTest, FormatSeconds) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "00:00:00"}, {3725, "01:02:05"}, {360000, "100:00:00"}, {59, "00:00:59"}, {32768LL * 60, "546:08:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(core::FormatSeconds(seconds), text) << seconds;
}

TEST(SessionTextsTest, FormatByteSizeKeepsThreeSignificantDigitsCut) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 バイト"},          {1023, "1023 バイト"},     {1024, "1.00 KB"},
        {1536, "1.50 KB"},        {2047, "1.99 KB"},         {15360, "15.0 KB"},
        {153600, "150 KB"},       {1022976, "999 KB"},       {1024000, "0.97 MB"},
        {1048575, "0.99 MB"},     {1048576, "1.00 MB"},
        {250000, "244 KB"},       {5ULL << 30, "5.00 GB"},   {UINT64_MAX, "15.9 EB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(core::FormatByteSize(bytes), text) << bytes;
}

TEST(SessionTextsTest, CountCellsThatAreNoNumberCountAsZero) {
    EXPECT_EQ(core::countCellBytes("2048"), 2048u);
    EXPECT_EQ(core::countCellBytes(""), 0u);
    EXPECT_EQ(core::countCellBytes("abc"), 0u);
    EXPECT_EQ(core::countCellBytes("-5"), 0u);
}

}  // namespace
}  // namespace zent::test
