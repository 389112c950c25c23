#include "GraphWidgetFixture.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <cmath>
#include <functional>
#include <limits>

namespace zent::graph {
namespace {

QPixmap smallIcon() {
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    return icon;
}

struct WriteCase {
    const char* name;
    std::function<void(graphMove&)> write;
    bool redraws;
};

TEST(graphMoveProperties, EachWriteNotifiesItsNameAndOnlyLayoutWritesRedraw) {
    const std::vector<WriteCase> cases = {
        {"BackColor", [](graphMove& g) { g.setBackColor(0x0000FF); }, true},
        {"BorderStyle", [](graphMove& g) { g.setBorderStyle(0); }, true},
        {"GridSpaceX", [](graphMove& g) { g.setGridSpaceX(300.0f); }, true},
        {"GridSpaceY", [](graphMove& g) { g.setGridSpaceY(450.0f); }, true},
        {"GridStep", [](graphMove& g) { g.setGridStep(60.0f); }, true},
        {"MaxValue", [](graphMove& g) { g.setMaxValue(50000.0f); }, false},
        {"MinValue", [](graphMove& g) { g.setMinValue(10000.0f); }, false},
        {"ScaleMode", [](graphMove& g) { g.setScaleMode(3); }, false},
        {"ToolTipText", [](graphMove& g) { g.setToolTipText(QStringLiteral("traffic")); }, false},
        {"MousePointer", [](graphMove& g) { g.setMousePointer(2); }, false},
        {"GridColor", [](graphMove& g) { g.setGridColor(0x00FFFF); }, false},
        {"GraphColor", [](graphMove& g) { g.setGraphColor(0x0000FF); }, false},
        {"MouseIcon", [](graphMove& g) { g.setMouseIcon(smallIcon()); }, false},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto graph = test::mainWindowGraph();
        for (float v : {10000.0f, 60000.0f, 30000.0f}) ASSERT_TRUE(graph->setValue(v));
        const QImage before = graph->picture();
        test::ChangeLog log(*graph);
        c.write(*graph);
        EXPECT_EQ(log.names, QStringList{QString::fromLatin1(c.name)});
        EXPECT_EQ(graph->picture() != before, c.redraws);
    }
}

struct RefusedCase {
    const char* name;
    std::function<GraphStatus(graphMove&)> write;
    GraphStatus expected;
};

TEST(graphMoveProperties, RefusedWritesReportWhyAndChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<RefusedCase> cases = {
        {"innerWidth at run time", [](graphMove& g) { return g.setInnerWidth(100.0f); },
         GraphStatus::NotSupportedAtRunTime},
        {"innerHeight at run time", [](graphMove& g) { return g.setInnerHeight(100.0f); },
         GraphStatus::NotSupportedAtRunTime},
        {"innerWidth in design mode",
         [](graphMove& g) {
             g.setAmbientUserMode(false);
             return g.setInnerWidth(100.0f);
         },
         GraphStatus::NotPermitted},
        {"GridStep 0", [](graphMove& g) { return g.setGridStep(0.0f); }, GraphStatus::InvalidPropertyValue},
        {"GridSpaceX negative", [](graphMove& g) { return g.setGridSpaceX(-150.0f); },
         GraphStatus::InvalidPropertyValue},
        {"GridSpaceY not a number", [&](graphMove& g) { return g.setGridSpaceY(nan); },
         GraphStatus::InvalidPropertyValue},
        {"MaxValue infinite", [](graphMove& g) { return g.setMaxValue(std::numeric_limits<float>::infinity()); },
         GraphStatus::InvalidPropertyValue},
        {"MinValue not a number", [&](graphMove& g) { return g.setMinValue(nan); },
         GraphStatus::InvalidPropertyValue},
        {"BorderStyle 2", [](graphMove& g) { return g.setBorderStyle(2); }, GraphStatus::InvalidPropertyValue},
        {"BorderStyle beyond 16 bits", [](graphMove& g) { return g.setBorderStyle(40000); }, GraphStatus::Overflow},
        {"ScaleMode 9", [](graphMove& g) { return g.setScaleMode(9); }, GraphStatus::InvalidPropertyValue},
        {"ScaleMode beyond 16 bits", [](graphMove& g) { return g.setScaleMode(65536 + 3); }, GraphStatus::Overflow},
        {"MousePointer 16", [](graphMove& g) { return g.setMousePointer(16); }, GraphStatus::InvalidPropertyValue},
        {"MousePointer -1", [](graphMove& g) { return g.setMousePointer(-1); }, GraphStatus::InvalidPropertyValue},
        {"BackColor not a colour", [](graphMove& g) { return g.setBackColor(0x02000000); },
         GraphStatus::InvalidPropertyValue},
        {"GraphColor not a colour", [](graphMove& g) { return g.setGraphColor(-1); },
         GraphStatus::InvalidPropertyValue},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto graph = test::mainWindowGraph();
        ASSERT_TRUE(graph->setValue(30000.0f));
        const std::string stored = test::writtenBag(*graph).toText();
        const QImage before = graph->picture();
        test::ChangeLog log(*graph);
        EXPECT_EQ(c.write(*graph), c.expected);
        EXPECT_TRUE(log.names.isEmpty());
        EXPECT_EQ(test::writtenBag(*graph).toText(), stored);
        EXPECT_EQ(graph->picture(), before);
    }
}

TEST(graphMoveProperties, BoundWritesInEitherOrderEndInThePairWritten) {
    using BoundWrite = std::function<GraphStatus(graphMove&)>;
    const BoundWrite maxToZero = [](graphMove& g) { return g.setMaxValue(0.0f); };
    const BoundWrite minToMinus100 = [](graphMove& g) { return g.setMinValue(-100.0f); };
    const struct {
        const char* name;
        BoundWrite first;
        BoundWrite second;
        QStringList notified;
    } cases[] = {
        // The first write meets the stored MinValue 0.
        {"MaxValue first", maxToZero, minToMinus100, {QStringLiteral("MaxValue"), QStringLiteral("MinValue")}},
        {"MinValue first", minToMinus100, maxToZero, {QStringLiteral("MinValue"), QStringLiteral("MaxValue")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto graph = test::mainWindowGraph();
        ASSERT_TRUE(graph->setValue(30000.0f));
        const QImage before = graph->picture();
        test::ChangeLog log(*graph);
        EXPECT_EQ(c.first(*graph), GraphStatus::Ok);
        EXPECT_EQ(c.second(*graph), GraphStatus::Ok);
        EXPECT_EQ(log.names, c.notified);
        EXPECT_EQ(graph->MaxValue(), 0.0f);
        EXPECT_EQ(graph->MinValue(), -100.0f);
        EXPECT_EQ(graph->picture(), before);
    }
}

TEST(graphMoveProperties, MeetingBoundsAreStoredButReadBackAsTheDefaultRange) {
    auto graph = test::mainWindowGraph();
    ASSERT_EQ(graph->setMinValue(100000.0f), GraphStatus::Ok);
    const PropertyBag stored = test::writtenBag(*graph);
    EXPECT_FLOAT_EQ(stored.readFloat("MaxValue", 100.0f), 100000.0f);
    EXPECT_FLOAT_EQ(stored.readFloat("MinValue", 0.0f), 100000.0f);

    graphMove restored(TwipsPerPixel{15, 15});
    restored.UserControl_ReadProperties(stored);
    EXPECT_EQ(restored.MaxValue(), 100.0f);
    EXPECT_EQ(restored.MinValue(), 0.0f);
}

TEST(graphMoveProperties, AnEmptyBagGivesTheDefaultsAndADesignSizedUserScale) {
    graphMove graph(TwipsPerPixel{15, 15});
    graph.UserControl_ReadProperties(PropertyBag{});
    graph.resize(400, 300);
    graph.show();
    EXPECT_FLOAT_EQ(graph.GridSpaceX(), 150.0f);
    EXPECT_FLOAT_EQ(graph.GridSpaceY(), 150.0f);
    EXPECT_FLOAT_EQ(graph.GridStep(), 30.0f);
    EXPECT_FLOAT_EQ(graph.MaxValue(), 100.0f);
    EXPECT_FLOAT_EQ(graph.MinValue(), 0.0f);
    EXPECT_EQ(graph.ScaleMode(), 1);
    EXPECT_EQ(graph.GraphColor(), 0x00FF00);
    EXPECT_EQ(graph.GridColor(), 0x008000);
    // The drawing scale stays 2715 x 1635 units whatever the size on screen.
    EXPECT_FLOAT_EQ(graph.innerWidth(), 2715.0f);
    EXPECT_FLOAT_EQ(graph.innerHeight(), 1635.0f);
}

TEST(graphMoveProperties, ScaleModeChangesWhatTheSizesReadNotTheStoredPixels) {
    auto graph = test::mainWindowGraph();
    EXPECT_FLOAT_EQ(graph->GridSpaceY(), 900.0f);
    ASSERT_EQ(graph->setScaleMode(4), GraphStatus::Ok);
    EXPECT_FLOAT_EQ(graph->GridSpaceX(), 1.25f);
    EXPECT_FLOAT_EQ(graph->GridSpaceY(), 3.75f);  // 900 twips, 240 to a character's height
    EXPECT_FLOAT_EQ(graph->model().gridSpaceYPixels(), 60.0f);
    // The picture now measures its interior (641 x 33 pixels) in characters.
    EXPECT_FLOAT_EQ(graph->innerWidth(), 641.0f / 8.0f);
    EXPECT_FLOAT_EQ(graph->innerHeight(), 33.0f / 16.0f);
    ASSERT_EQ(graph->setScaleMode(3), GraphStatus::Ok);
    EXPECT_FLOAT_EQ(graph->GridStep(), 2.0f);
    EXPECT_FLOAT_EQ(graph->innerWidth(), 641.0f);
}

TEST(graphMoveProperties, TwipsPerPixelCanBeInjected) {
    graphMove graph(TwipsPerPixel{15, 15});
    graph.setTwipsPerPixel(TwipsPerPixel{12, 12});
    EXPECT_FLOAT_EQ(graph.GridSpaceX(), 120.0f);
    // Without an injected value the screen's DPI decides (96 offscreen: 15).
    graphMove screen;
    const double dpi = screen.logicalDpiX();
    EXPECT_DOUBLE_EQ(screen.twipsPerPixel().x, 1440.0 / dpi);
}

TEST(graphMoveProperties, ToolTipIsShownAsPlainText) {
    graphMove graph(TwipsPerPixel{15, 15});
    graph.setToolTipText(QStringLiteral("<b>bytes</b>"));
    EXPECT_EQ(graph.ToolTipText(), QStringLiteral("<b>bytes</b>"));
    EXPECT_TRUE(graph.toolTip().contains(QStringLiteral("&lt;b&gt;bytes&lt;/b&gt;")));
    graph.setToolTipText(QStringLiteral("bytes received"));
    EXPECT_EQ(graph.toolTip(), QStringLiteral("bytes received"));
}

TEST(graphMoveProperties, MousePointerPicksTheCursor) {
    QWidget host;  // a child widget, whose cursor can be unset
    graphMove graph(TwipsPerPixel{15, 15}, &host);
    ASSERT_EQ(graph.setMousePointer(2), GraphStatus::Ok);
    EXPECT_EQ(graph.cursor().shape(), Qt::CrossCursor);
    ASSERT_EQ(graph.setMousePointer(99), GraphStatus::Ok);
    EXPECT_FALSE(graph.testAttribute(Qt::WA_SetCursor));  // no icon yet: the default
    graph.setMouseIcon(smallIcon());
    EXPECT_EQ(graph.cursor().shape(), Qt::BitmapCursor);
    ASSERT_EQ(graph.setMousePointer(0), GraphStatus::Ok);
    EXPECT_FALSE(graph.testAttribute(Qt::WA_SetCursor));
}

TEST(graphMoveProperties, ReadOnlySurfaceMembers) {
    graphMove graph(TwipsPerPixel{15, 15});
    graph.show();
    EXPECT_TRUE(graph.HasDC());
    EXPECT_EQ(graph.hDC(), &graph.picture());
    EXPECT_EQ(graph.hwnd(), graph.winId());
    EXPECT_STREQ(graphMove::kClassName, "zent_quonda2.graphMove");
}

}  // namespace
}  // namespace zent::graph
