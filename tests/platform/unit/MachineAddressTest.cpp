#include <gmock/gmock.h>

#include "MachineAddress.h"

namespace zent::platform::linuxos {
namespace {

using ::testing::ElementsAre;
using Address = std::array<std::uint8_t, 4>;

TEST(MachineAddressTest, NetbiosQueryEndsTheOptionsBeforeTheName) {
    EXPECT_THAT(nmblookupArguments("KEIRI-PC", ""), ElementsAre("nmblookup", "--", "KEIRI-PC"));
    EXPECT_THAT(nmblookupArguments("KEIRI-PC", "/tmp/c.conf"),
                ElementsAre("nmblookup", "--configfile=/tmp/c.conf", "--", "KEIRI-PC"));
}

TEST(MachineAddressTest, TakesTheAnswerLinesOfTheNameAskedFor) {
    const std::string output =
        "querying KEIRI-PC on 192.168.0.255\n"
        "192.168.0.12 keiri-pc<00>\n"
        "192.168.0.12 KEIRI-PC<00>\n"        // the same address once
        "10.0.0.4 KEIRI-PC<00>\r\n"
        "10.0.0.5 OTHER<00>\n"               // another name
        "10.0.0.6 KEIRI-PC<20>\n"            // another record type
        "300.0.0.1 KEIRI-PC<00>\n"           // not an address
        "010.0.0.1 KEIRI-PC<00>\n"
        "name_query failed to find name KEIRI-PC\n"
        "garbage\n";
    EXPECT_THAT(parseNmblookupAnswer(output, "KEIRI-PC"),
                ElementsAre(Address{192, 168, 0, 12}, Address{10, 0, 0, 4}));
    EXPECT_TRUE(parseNmblookupAnswer("name_query failed to find name X\n", "X").empty());
    EXPECT_TRUE(parseNmblookupAnswer("", "X").empty());
}

TEST(MachineAddressTest, NamesThatAreNoNetbiosNamesAreNotQueried) {
    // Neither resolves nor may reach nmblookup as an option or a record type.
    EXPECT_FALSE(lookupMachineAddress("", "").has_value());
    EXPECT_FALSE(lookupMachineAddress(std::string("A\0B", 3), "").has_value());
}

}  // namespace
}  // namespace zent::platform::linuxos
