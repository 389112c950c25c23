#include <gmock/gmock.h>

#include "NetResourceEnumerations.h"
#include "Status.h"

namespace zent::platform {
namespace {

NetResource named(std::string name) {
    NetResource entry;
    entry.lpRemoteName = std::move(name);
    entry.lpProvider = kWindowsNetworkProvider;
    return entry;
}

TEST(NetResourceEnumerationsTest, HandsOutTheEntriesInOrderThenReportsTheEnd) {
    NetResourceEnumerations table;
    const EnumHandle handle = table.open({named("A"), named("B"), named("C")});
    std::vector<NetResource> got;
    std::uint32_t count = 2;
    ASSERT_EQ(table.next(handle, count, got, 1000), NERR_Success);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(got[1].lpRemoteName, "B");
    count = 2;
    ASSERT_EQ(table.next(handle, count, got, 1000), NERR_Success);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(got[0].lpRemoteName, "C");
    count = 1;
    EXPECT_EQ(table.next(handle, count, got, 1000), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(table.close(handle), NERR_Success);
    EXPECT_EQ(table.next(handle, count, got, 1000), ERROR_INVALID_HANDLE);
    EXPECT_EQ(table.close(handle), ERROR_INVALID_HANDLE);
}

TEST(NetResourceEnumerationsTest, AnEntryTakesItsRecordAndItsTextsOfTheBuffer) {
    NetResourceEnumerations table;
    // 32 + "AB\0" (3) + provider (25 + 1) = 61 bytes.
    const EnumHandle handle = table.open({named("AB"), named("CD")});
    std::uint32_t count = 2;
    std::vector<NetResource> got;
    EXPECT_EQ(table.next(handle, count, got, 60), ERROR_MORE_DATA);
    EXPECT_EQ(count, 0u);
    count = 2;
    ASSERT_EQ(table.next(handle, count, got, 61 + 60), NERR_Success);  // one fits, the next does not
    EXPECT_EQ(count, 1u);
    count = 1;
    EXPECT_EQ(table.next(handle, count, got, 61), NERR_Success);
    EXPECT_EQ(got.at(0).lpRemoteName, "CD");
}

TEST(NetResourceEnumerationsTest, ALongCommentIsCutToFortyEightBytesOfWholeCharacters) {
    struct Case {
        std::optional<std::string> comment;
        std::optional<std::string> handedOut;
    };
    std::string kana;
    for (int n = 0; n < 20; ++n) kana += "あ";  // 3 bytes each
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"Samba server", "Samba server"},
        {std::string(48, 'c'), std::string(48, 'c')},
        {std::string(1000, 'c'), std::string(48, 'c')},
        {kana, kana.substr(0, 48)},             // 16 whole characters
        {"x" + kana, "x" + kana.substr(0, 45)},  // the 16th would end past 48
    };
    for (const Case& c : cases) {
        NetResourceEnumerations table;
        NetResource entry = named("\\\\PC-A");
        entry.lpComment = c.comment;
        const EnumHandle handle = table.open({entry});
        std::uint32_t count = 1;
        std::vector<NetResource> got;
        ASSERT_EQ(table.next(handle, count, got, 1000), NERR_Success) << c.comment.value_or("(null)").size();
        EXPECT_EQ(got.at(0).lpComment, c.handedOut);
        EXPECT_EQ(got.at(0).lpRemoteName, "\\\\PC-A");
    }
}

}  // namespace
}  // namespace zent::platform
