#include "GraphWidgetFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <string>
#include <vector>

namespace zent::graph {
namespace {

struct Raised {
    std::string name;
    int button = 0;
    int shift = 0;
    float x = 0.0f;
    float y = 0.0f;
};

class MouseRecorder {
public:
    explicit MouseRecorder(graphMove& graph) {
        const auto record = [this](const char* name) {
            return [this, name](std::int16_t b, std::int16_t s, float x, float y) { events.push_back({name, b, s, x, y}); };
        };
        QObject::connect(&graph, &graphMove::MouseDown, record("MouseDown"));
        QObject::connect(&graph, &graphMove::MouseMove, record("MouseMove"));
        QObject::connect(&graph, &graphMove::MouseUp, record("MouseUp"));
        QObject::connect(&graph, &graphMove::Click, [this] { events.push_back({"Click"}); });
        QObject::connect(&graph, &graphMove::DblClick, [this] { events.push_back({"DblClick"}); });
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Raised& e : events) out.push_back(e.name);
        return out;
    }
    std::vector<Raised> events;
};

void send(graphMove& graph, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(at), QPointF(graph.mapToGlobal(at)), button, held, modifiers);
    QCoreApplication::sendEvent(&graph, &event);
}

TEST(graphMoveMouse, PressAndReleaseRaiseDownUpAndClickInPictureUnits) {
    auto graph = test::mainWindowGraph();
    MouseRecorder recorder(*graph);
    const QPoint at(12, 7);  // interior pixel (10, 5)
    send(*graph, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier);
    send(*graph, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    ASSERT_EQ(recorder.names(), (std::vector<std::string>{"MouseDown", "MouseUp", "Click"}));
    const Raised& down = recorder.events[0];
    EXPECT_EQ(down.button, 1);
    EXPECT_EQ(down.shift, 1 | 4);
    // 9615 units over 641 pixels is 15 a pixel; 4452.213 over 33 about 134.9.
    EXPECT_FLOAT_EQ(down.x, 150.0f);
    EXPECT_NEAR(down.y, 5 * 4452.213 / 33, 1e-3);
    EXPECT_EQ(recorder.events[1].shift, 2);
}

TEST(graphMoveMouse, ButtonsAreNumberedOneTwoFour) {
    const struct {
        Qt::MouseButton button;
        int expected;
    } cases[] = {{Qt::LeftButton, 1}, {Qt::RightButton, 2}, {Qt::MiddleButton, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto graph = test::mainWindowGraph();
        MouseRecorder recorder(*graph);
        send(*graph, QEvent::MouseButtonPress, QPoint(20, 20), c.button, c.button);
        send(*graph, QEvent::MouseMove, QPoint(21, 20), Qt::NoButton, c.button);
        send(*graph, QEvent::MouseButtonRelease, QPoint(21, 20), c.button, Qt::NoButton);
        ASSERT_EQ(recorder.names(), (std::vector<std::string>{"MouseDown", "MouseMove", "MouseUp", "Click"}));
        EXPECT_EQ(recorder.events[0].button, c.expected);
        EXPECT_EQ(recorder.events[1].button, c.expected);
        EXPECT_EQ(recorder.events[2].button, c.expected);
    }
}

TEST(graphMoveMouse, ADoubleClickRaisesClickOnceAndThenDblClick) {
    auto graph = test::mainWindowGraph();
    MouseRecorder recorder(*graph);
    const QPoint at(100, 10);
    send(*graph, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send(*graph, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    send(*graph, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    send(*graph, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"MouseDown", "MouseUp", "Click", "DblClick", "MouseUp"}));
}

TEST(graphMoveMouse, MovingWithoutButtonsIsReportedAndReleasingOutsideIsNoClick) {
    auto graph = test::mainWindowGraph();
    MouseRecorder recorder(*graph);
    send(*graph, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton, Qt::NoButton);
    send(*graph, QEvent::MouseButtonPress, QPoint(30, 10), Qt::LeftButton, Qt::LeftButton);
    send(*graph, QEvent::MouseButtonRelease, QPoint(900, 10), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(recorder.names(), (std::vector<std::string>{"MouseMove", "MouseDown", "MouseUp"}));
    EXPECT_EQ(recorder.events[0].button, 0);
    EXPECT_FLOAT_EQ(recorder.events[0].x, 0.0f);
    EXPECT_FLOAT_EQ(recorder.events[2].x, 898.0f * 15.0f);
}

}  // namespace
}  // namespace zent::graph
