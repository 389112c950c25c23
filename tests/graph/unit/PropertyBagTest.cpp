#include "PropertyBag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace zent::graph {
namespace {

TEST(graphPropertyBag, KeysMatchWithoutRegardToCase) {
    const PropertyBag bag = PropertyBag::fromText("backcolor=255\nGRIDSPACEY=60\n");
    EXPECT_EQ(bag.readInt32("BackColor", 7), 255);
    EXPECT_FLOAT_EQ(bag.readFloat("GridSpaceY", 10.0f), 60.0f);
    EXPECT_FLOAT_EQ(bag.readFloat("gridspacex", 10.0f), 10.0f);
}

TEST(graphPropertyBag, ReadsLinesDefensively) {
    const std::string text =
        "\xEF\xBB\xBF"          // byte-order mark
        "# a comment\r\n"
        "; another\n"
        "\n"
        "no equals sign\n"
        "=no key\n"
        "  MaxValue  =  100000  \r\n"
        "maxvalue=50000\n"       // a later duplicate wins
        "ToolTipText= keeps = and blanks \r\n"
        "GridColor=&HFF0000\n"
        "BackColor=&H8000000F&\n"
        "last=no line end";
    const PropertyBag bag = PropertyBag::fromText(text);
    EXPECT_FLOAT_EQ(bag.readFloat("MaxValue", 0.0f), 50000.0f);
    EXPECT_EQ(bag.readText("ToolTipText", ""), " keeps = and blanks ");
    EXPECT_EQ(bag.readInt32("GridColor", 0), 0xFF0000);
    EXPECT_EQ(bag.readInt32("BackColor", 0), static_cast<std::int32_t>(0x8000000Fu));
    EXPECT_EQ(bag.readText("last", ""), "no line end");
    EXPECT_EQ(bag.entries().size(), 5u);
}

TEST(graphPropertyBag, ValuesThatDoNotParseTakeTheDefault) {
    const struct {
        const char* text;
        std::optional<std::int32_t> whole;
        std::optional<float> number;
    } cases[] = {
        {"12", 12, 12.0f},
        {"-2147483633", -2147483633, -2147483633.0f},
        {"+5", 5, 5.0f},
        {"1.5", std::nullopt, 1.5f},
        {"1e3", std::nullopt, 1000.0f},
        {"4452.213", std::nullopt, 4452.213f},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"2147483648", std::nullopt, 2147483648.0f},
        {"&H", std::nullopt, std::nullopt},
        {"&H123456789", std::nullopt, std::nullopt},
        {"&HXYZ", std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseBagInt32(c.text), c.whole);
        EXPECT_EQ(parseBagFloat(c.text), c.number);
        const PropertyBag bag = PropertyBag::fromText(std::string("k=") + c.text);
        EXPECT_EQ(bag.readInt32("k", 99), c.whole.value_or(99));
        EXPECT_EQ(bag.readFloat("k", 99.0f), c.number.value_or(99.0f));
    }
}

TEST(graphPropertyBag, WritesLeaveOutDefaultsAndReadBackExactly) {
    PropertyBag bag;
    bag.writeInt32("BackColor", 0, static_cast<std::int32_t>(0x8000000Fu));
    bag.writeFloat("GridSpaceX", 10.0f, 10.0f);
    bag.writeFloat("innerHeight", 4452.212890625f, 1635.0f);
    bag.writeFloat("tiny", 1e-7f, 0.0f);
    bag.writeFloat("huge", 1e30f, 0.0f);
    bag.writeText("ToolTipText", "two\nlines\\ and a\ttab\r", "");
    bag.writeText("Empty", "", "");
    EXPECT_EQ(bag.toText(),
              "BackColor=0\r\n"
              "innerHeight=4452.213\r\n"
              "tiny=0.0000001\r\n"
              "huge=1e+30\r\n"
              "ToolTipText=two\\nlines\\\\ and a\\ttab\\r\r\n");

    const PropertyBag back = PropertyBag::fromText(bag.toText());
    EXPECT_EQ(back.entries(), bag.entries());
    EXPECT_EQ(back.readFloat("innerHeight", 0.0f), 4452.212890625f);
    EXPECT_EQ(back.readFloat("tiny", 0.0f), 1e-7f);
    EXPECT_EQ(back.readFloat("huge", 0.0f), 1e30f);

    // Writing the default again removes a value written before.
    bag.writeInt32("BackColor", static_cast<std::int32_t>(0x8000000Fu), static_cast<std::int32_t>(0x8000000Fu));
    EXPECT_FALSE(bag.find("backcolor").has_value());
}

TEST(graphPropertyBag, UnknownEscapesStayAsWritten) {
    const PropertyBag bag = PropertyBag::fromText("k=a\\qb\\\n");
    EXPECT_EQ(bag.readText("k", ""), "a\\qb\\");
}

}  // namespace
}  // namespace zent::graph
