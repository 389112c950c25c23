#include <gtest/gtest.h>

#include "LanList.h"
#include "Status.h"

namespace zent::tools {
namespace {

TEST(LanListTest, LinesAsTheListWritesThem) {
    EXPECT_EQ(providerLine(), "Microsoft Windows Network\r\n");
    EXPECT_EQ(domainLine("WORKGROUP"), "【WORKGROUP】\r\n");
    EXPECT_EQ(machineLineEnd("192.168.0.5", "00:1A:2B:3C:4D:5E"), ",192.168.0.5,00:1A:2B:3C:4D:5E\r\n");
    EXPECT_EQ(machineLineEnd("", ""), ",,\r\n");
}

TEST(LanListTest, NamesFromTheNetworkCannotBreakALine) {
    EXPECT_EQ(domainLine("WORK\r\nGROUP"), "【WORK  GROUP】\r\n");
    EXPECT_EQ(shownText("PC\x1b" "1\t"), "PC 1 ");
    EXPECT_EQ(shownText("PC\xe2\x80\xae" "1"), "PC 1");  // a right-to-left override
    EXPECT_EQ(shownText("\xc0\xaf"), "\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(textBeforeNul(std::string("PC1\0junk", 8)), "PC1");
}

TEST(LanListTest, AMachinesNameIsItsRemoteNameWithoutTheFirstTwoCharacters) {
    EXPECT_EQ(machineNameOf("\\\\KEIRI-PC"), "KEIRI-PC");
    EXPECT_EQ(machineNameOf("\\\\"), "");
    EXPECT_EQ(machineNameOf("X"), "");
    EXPECT_EQ(machineNameOf("経理PC"), "PC");  // characters, not bytes
}

TEST(LanListTest, EveryByteOfAnAddressAsItsDecimalNumber) {
    for (int value = 0; value < 256; ++value) {
        const auto b = static_cast<std::uint8_t>(value);
        const std::string n = std::to_string(value);
        EXPECT_EQ(AddressCharsToText({b, 0, 255, b}), n + ".0.255." + n);
    }
}

TEST(LanListTest, MacTextIsTwoUpperCaseDigitsPerByte) {
    using platform::NERR_Success;
    struct Case {
        std::uint32_t status;
        std::vector<std::uint8_t> address;
        const char* text;
    };
    const Case cases[] = {
        {NERR_Success, {0x00, 0x1A, 0x2B, 0x0C, 0x0D, 0xFF}, "00:1A:2B:0C:0D:FF"},
        {NERR_Success, {0x02, 0x00, 0x00, 0x00, 0x00, 0x01}, "02:00:00:00:00:01"},
        {NERR_Success, {0x00, 0x00, 0x00, 0x00, 0x0A, 0x01}, "(SendARP call failed)"},  // first four bytes zero
        {NERR_Success, {}, "(SendARP call failed)"},
        {NERR_Success, {0xAB, 0xCD}, "AB:CD"},  // as many bytes as came
        {platform::ERROR_BAD_NET_NAME, {0x02, 0x00, 0x00, 0x00, 0x00, 0x01}, "(SendARP call failed)"},
    };
    for (const Case& c : cases) EXPECT_EQ(macText(c.status, c.address), c.text);
}

TEST(LanListTest, TheArpTargetIsTheAddressInNetworkOrder) {
    EXPECT_EQ(arpTarget("0.0.0.0"), 0u);
    const std::uint32_t target = arpTarget("10.1.2.3");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&target);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes[3], 3);
}

}  // namespace
}  // namespace zent::tools
