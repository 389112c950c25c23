#include <gmock/gmock.h>

#include <arpa/inet.h>

#include "NeighbourTable.h"

namespace zent::platform::linuxos {
namespace {

using ::testing::ElementsAre;
using ::testing::Optional;

std::uint32_t address(const char* text) { return ::inet_addr(text); }

TEST(NeighbourTableTest, FindsOnlyCompleteEntriesOfTheAddress) {
    const std::string table =
        "IP address       HW type     Flags       HW address            Mask     Device\n"
        "10.213.40.1      0x1         0x2         02:5a:45:4e:54:01     *        zc0\n"
        "10.213.40.9      0x1         0x0         00:00:00:00:00:00     *        zc0\n"
        "10.213.40.10     0x1         0x6         0a:0b:0c:0d:0e:0f     *        zc0\n"
        "10.213.40.11     0x1         0x2         zz:00:00:00:00:00     *        zc0\n"
        "10.213.40.12     0x1         0x2         \n"
        "not a line\n";
    EXPECT_THAT(findNeighbour(table, address("10.213.40.1")), Optional(ElementsAre(0x02, 0x5A, 0x45, 0x4E, 0x54, 0x01)));
    EXPECT_THAT(findNeighbour(table, address("10.213.40.10")), Optional(ElementsAre(0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F)));
    EXPECT_FALSE(findNeighbour(table, address("10.213.40.9")));   // still being asked for
    EXPECT_FALSE(findNeighbour(table, address("10.213.40.11")));  // not hexadecimal
    EXPECT_FALSE(findNeighbour(table, address("10.213.40.12")));  // no address
    EXPECT_FALSE(findNeighbour(table, address("10.213.40.2")));   // not there
    EXPECT_FALSE(findNeighbour("", address("10.213.40.1")));
}

}  // namespace
}  // namespace zent::platform::linuxos
