#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

#include "DisplayPlatform.h"

namespace zent::alerts {
namespace {

TEST(DisplayPlatformTest, WaylandSessionsRunOnXWaylandUnlessTheUserChose) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        std::vector<std::string> arguments;
        std::string platform;
    };
    const Case cases[] = {
        {"wayland with X", {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, {}, "xcb"},
        {"wayland display only", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":1"}}, {}, "xcb"},
        {"wayland without X", {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}}, {}, ""},
        {"X session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, {}, ""},
        {"user chose wayland", {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}}, {}, ""},
        {"user chose offscreen", {{"QT_QPA_PLATFORM", "offscreen"}, {"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}}, {}, ""},
        {"argument", {{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}}, {"-platform", "wayland"}, ""},
        {"nothing", {}, {}, ""},
    };
    for (const auto& c : cases) {
        const auto lookup = [&](const char* key) {
            const auto it = c.environment.find(key);
            return it == c.environment.end() ? std::string() : it->second;
        };
        EXPECT_EQ(preferredQtPlatform(lookup, c.arguments), c.platform) << c.name;
    }
}

}  // namespace
}  // namespace zent::alerts
