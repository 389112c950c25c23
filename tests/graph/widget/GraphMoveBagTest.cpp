#include "GraphWidgetFixture.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <functional>

namespace zent::graph {
namespace {

TEST(graphMoveBag, TheMainWindowsStoredBagGivesABlackStripWithABlueGridAndACyanLine) {
    auto graph = test::mainWindowGraph();
    EXPECT_EQ(graph->BackColor(), 0);
    EXPECT_EQ(graph->BorderStyle(), 1);
    EXPECT_FLOAT_EQ(graph->GridSpaceX(), 150.0f);
    EXPECT_FLOAT_EQ(graph->GridSpaceY(), 900.0f);
    EXPECT_FLOAT_EQ(graph->GridStep(), 30.0f);
    EXPECT_EQ(graph->MaxValue(), 100000.0f);
    EXPECT_EQ(graph->MinValue(), 0.0f);
    EXPECT_EQ(graph->innerWidth(), 9615.0f);
    EXPECT_EQ(graph->innerHeight(), 4452.212890625f);
    EXPECT_EQ(graph->ScaleMode(), 1);
    EXPECT_EQ(graph->MousePointer(), 0);
    EXPECT_TRUE(graph->ToolTipText().isEmpty());
    EXPECT_TRUE(graph->MouseIcon().isNull());
    EXPECT_EQ(graph->GraphColor(), 16777088);
    EXPECT_EQ(graph->GridColor(), 16711680);
    EXPECT_EQ(graph->model().samples(), std::vector<float>{0.0f});
    // Written back, only the values that differ from their defaults remain.
    EXPECT_EQ(test::writtenBag(*graph).toText(),
              "BackColor=0\r\n"
              "GridSpaceY=60\r\n"
              "MaxValue=100000\r\n"
              "innerWidth=9615\r\n"
              "innerHeight=4452.213\r\n"
              "GraphColor=16777088\r\n"
              "GridColor=16711680\r\n");
}

TEST(graphMoveBag, ANewControlWritesOnlyItsBlackBackground) {
    graphMove graph(TwipsPerPixel{15, 15});
    EXPECT_EQ(test::writtenBag(graph).toText(), "BackColor=0\r\n");
}

TEST(graphMoveBag, EveryPropertySurvivesAWriteAndARead) {
    const PropertyBag source = PropertyBag::fromText(
        "BackColor=&H123456\n"
        "BorderStyle=0\n"
        "GridSpaceX=12.5\n"
        "GridSpaceY=7.25\n"
        "GridStep=3\n"
        "MaxValue=500\n"
        "MinValue=-500\n"
        "innerWidth=1234.5\n"
        "innerHeight=-678.25\n"
        "ScaleMode=6\n"
        "MousePointer=99\n"
        "ToolTipText=B\xC3\xBCro \\\\ line\\nnext = \\t tab\n"
        "GraphColor=&H80000008\n"
        "GridColor=6636321\n");
    graphMove first(TwipsPerPixel{15, 15});
    first.UserControl_ReadProperties(source);
    QPixmap icon(8, 4);
    icon.fill(QColor(1, 2, 3));
    first.setMouseIcon(icon);
    const PropertyBag written = test::writtenBag(first);
    EXPECT_EQ(written.entries().size(), 15u);

    graphMove second(TwipsPerPixel{12, 12});
    second.UserControl_ReadProperties(PropertyBag::fromText(written.toText()));
    EXPECT_EQ(test::writtenBag(second).toText(), written.toText());
    EXPECT_EQ(second.BackColor(), 0x123456);
    EXPECT_EQ(second.BorderStyle(), 0);
    EXPECT_EQ(second.model().gridSpaceXPixels(), 12.5f);
    EXPECT_EQ(second.model().gridSpaceYPixels(), 7.25f);
    EXPECT_EQ(second.model().gridStepPixels(), 3.0f);
    EXPECT_EQ(second.MaxValue(), 500.0f);
    EXPECT_EQ(second.MinValue(), -500.0f);
    EXPECT_EQ(second.innerWidth(), 1234.5f);
    EXPECT_EQ(second.innerHeight(), -678.25f);
    EXPECT_EQ(second.ScaleMode(), 6);
    EXPECT_EQ(second.MousePointer(), 99);
    EXPECT_EQ(second.ToolTipText(), QString::fromUtf8("B\xC3\xBCro \\ line\nnext = \t tab"));
    EXPECT_EQ(second.GraphColor(), static_cast<std::int32_t>(0x80000008u));
    EXPECT_EQ(second.GridColor(), 6636321);
    ASSERT_EQ(second.MouseIcon().size(), QSize(8, 4));
    EXPECT_EQ(second.MouseIcon().toImage().pixelColor(7, 3), QColor(1, 2, 3));
}

TEST(graphMoveBag, StoredValuesTheControlRefusesTakeTheirDefaults) {
    using Read = std::function<double(const graphMove&)>;
    const Read step = [](const graphMove& g) { return g.GridStep(); };
    const Read spaceX = [](const graphMove& g) { return g.GridSpaceX(); };
    const Read maxValue = [](const graphMove& g) { return g.MaxValue(); };
    const Read minValue = [](const graphMove& g) { return g.MinValue(); };
    const Read width = [](const graphMove& g) { return g.innerWidth(); };
    const Read border = [](const graphMove& g) { return g.BorderStyle(); };
    const Read mode = [](const graphMove& g) { return g.ScaleMode(); };
    const Read pointer = [](const graphMove& g) { return g.MousePointer(); };
    const Read back = [](const graphMove& g) { return g.BackColor(); };
    const Read line = [](const graphMove& g) { return g.GraphColor(); };
    const Read icon = [](const graphMove& g) { return g.MouseIcon().isNull() ? 0.0 : 1.0; };
    const struct {
        const char* text;
        Read read;
        double expected;
    } cases[] = {
        {"GridStep=0", step, 30.0},
        {"gridstep=-2", step, 30.0},
        {"GridStep=1e-50", step, 30.0},
        {"GridSpaceX=nan", spaceX, 150.0},
        {"GridSpaceX=inf", spaceX, 150.0},
        {"MaxValue=0", maxValue, 100.0},
        {"MaxValue=0", minValue, 0.0},
        {"MaxValue=inf\nMinValue=5", maxValue, 100.0},
        {"MaxValue=inf\nMinValue=5", minValue, 5.0},
        {"MaxValue=7\nMinValue=7", maxValue, 100.0},
        {"MaxValue=7\nMinValue=7", minValue, 0.0},
        {"MinValue=100", maxValue, 100.0},  // meets the default MaxValue
        {"MinValue=100", minValue, 0.0},
        {"MaxValue=3e38\nMinValue=-3e38", maxValue, 100.0},
        {"MaxValue=3e38\nMinValue=-3e38", minValue, 0.0},
        {"innerWidth=0", width, 2715.0},
        {"innerWidth=much", width, 2715.0},
        {"BorderStyle=2", border, 1.0},
        {"BorderStyle=99999", border, 1.0},
        {"ScaleMode=12", mode, 1.0},
        {"MousePointer=50", pointer, 0.0},
        {"BackColor=&H7F000000", back, static_cast<std::int32_t>(0x8000000Fu)},
        {"GraphColor=abc", line, 65280.0},
        {"MouseIcon=!!not base64", icon, 0.0},
        {"MouseIcon=aGVsbG8=", icon, 0.0},  // base64, but not a picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        graphMove graph(TwipsPerPixel{15, 15});
        graph.UserControl_ReadProperties(PropertyBag::fromText(c.text));
        EXPECT_DOUBLE_EQ(c.read(graph), c.expected);
    }
}

TEST(graphMoveBag, ReadingDrawsNothingAndNotifiesOnlyTheIcon) {
    graphMove graph(TwipsPerPixel{15, 15});
    const QImage before = graph.picture();
    test::ChangeLog log(graph);
    ASSERT_TRUE(PropertyBagFile::apply(graph, test::storedBagPath()));
    EXPECT_EQ(graph.picture(), before);
    EXPECT_EQ(log.names, QStringList{QStringLiteral("MouseIcon")});
    graph.show();
    EXPECT_NE(graph.picture(), before);
}

TEST(graphMoveBag, AMissingFileLeavesTheControlAsItWas) {
    graphMove graph(TwipsPerPixel{15, 15});
    EXPECT_FALSE(PropertyBagFile::apply(graph, QStringLiteral("/nonexistent/graph.properties")));
    EXPECT_EQ(graph.BackColor(), 0);
    EXPECT_FALSE(PropertyBagFile::read(QStringLiteral(":/no/such/resource")).has_value());
}

}  // namespace
}  // namespace zent::graph
