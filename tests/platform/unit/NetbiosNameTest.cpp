#include <gtest/gtest.h>

#include <string>

#include "NetbiosName.h"

namespace zent::platform {
namespace {

TEST(NetbiosNameTest, TellsNamesAndAddressesFromEverythingElse) {
    struct Case {
        std::string text;
        bool name;
        bool ipv4;
    };
    const Case cases[] = {
        {"KEIRI-PC", true, false},
        {"pc1", true, false},
        {"ABCDEFGHIJKLMNO", true, false},     // 15 characters
        {"ABCDEFGHIJKLMNOP", false, false},   // 16
        {"経理ＰＣ", true, false},              // characters, not bytes
        {"経理経理経理経理経理経理経理経理", false, false},  // 16 characters
        {"", false, false},
        {"-Ufoo", false, false},              // would read as an option
        {" PC", false, false},
        {"PC 1", true, false},
        {"a\\b", false, false},
        {"a/b", false, false},
        {"a:b", false, false},
        {"a*", false, false},
        {"a?", false, false},
        {"a\"b", false, false},
        {"a<b", false, false},
        {"a>b", false, false},
        {"a|b", false, false},
        {"a\nb", false, false},
        {"a\tb", false, false},
        {std::string("a\0b", 3), false, false},
        {"a\x7f", false, false},
        {"a\xc2\x85", false, false},          // NEL, a C1 control
        {"\xff\xfe", false, false},           // not UTF-8
        {"192.168.1.20", true, true},
        {"0.0.0.0", true, true},
        {"255.255.255.255", true, true},
        {"256.1.1.1", true, false},
        {"010.1.1.1", true, false},           // a leading zero: no address
        {"1.2.3", true, false},
        {"1.2.3.4.5", true, false},
        {"1.2.3.", true, false},
        {"1..3.4", true, false},
        {"1.2.3.4 ", true, false},
        {"1234.1.1.1", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNetbiosName(c.text), c.name) << c.text;
        EXPECT_EQ(isIpv4Text(c.text), c.ipv4) << c.text;
        EXPECT_EQ(isMessengerRecipient(c.text), c.name || c.ipv4) << c.text;
    }
}

}  // namespace
}  // namespace zent::platform
