#include <gmock/gmock.h>

#include <sys/stat.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BuiltProgram.h"
#include "SambaServer.h"  // ZENT_REAL_TEST_CANNOT_RUN
#include "TempDir.h"
#include "VirtualDisplay.h"

namespace zent::test {
namespace {

using namespace std::chrono_literals;

std::string missingTool() {
    for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "xprop"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return tool;
    return {};
}

// Runs a tool against the display and returns what it printed, or nothing when it failed.
std::optional<std::string> run(const QString& display, const QString& program, const QStringList& arguments) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return tool.readAllStandardOutput().toStdString();
}

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// xwininfo's absolute place and size of one window.
std::optional<WindowGeometry> geometryOf(const QString& display, const std::string& id) {
    const auto out = run(display, "xwininfo", {"-id", QString::fromStdString(id)});
    if (!out) return std::nullopt;
    auto field = [&](const char* name) -> std::optional<int> {
        const auto at = out->find(name);
        if (at == std::string::npos) return std::nullopt;
        return std::stoi(out->substr(at + std::string(name).size()));
    };
    const auto x = field("Absolute upper-left X:"), y = field("Absolute upper-left Y:");
    const auto w = field("Width:"), h = field("Height:");
    if (!x || !y || !w || !h) return std::nullopt;
    return WindowGeometry{*x, *y, *w, *h};
}

// The real binary on the demo machine, under a virtual X server of the test's own
// (1280 x 1024, with a 40-pixel panel at the bottom announced as the work area).
class PopupWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string tool = missingTool(); !tool.empty())
            ZENT_REAL_TEST_CANNOT_RUN("popup windows under a virtual X server need " + tool + " on PATH");
        // The server keeps the root window's properties when the last client goes (-noreset).
        if (const std::string why = xserver.start("1280x1024x24", {"-noreset"}); !why.empty())
            ZENT_REAL_TEST_CANNOT_RUN(why);
        display = xserver.name();
        ASSERT_TRUE(run(display, "xprop", {"-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                                           "0, 0, 1280, 984"}));
    }
    void TearDown() override {
        killBuiltProgram(program);
        xserver.stop();
    }

    void startProgram() {
        ::chmod(dir.path().c_str(), 0700);
        writeFileBytes(dir.file("setting.ini"),
                       "[main]\r\ntime=1\r\nopen=0\r\nstart=1\r\nlogflag=1\r\nwindow=1\r\n");
        QProcessEnvironment env = builtProgramEnvironment(dir);
        env.insert("DISPLAY", display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("WAYLAND_DISPLAY");
        env.insert("ZENT_PLATFORM", "sim");
        ASSERT_TRUE(startBuiltProgram(program, env));
    }

    // The program's visible popup windows (160 x 107 at 96 dpi) and where they stand.
    std::map<std::string, WindowGeometry> popups() {
        std::map<std::string, WindowGeometry> found;
        const auto ids = run(display, "xdotool",
                             {"search", "--onlyvisible", "--pid", QString::number(program.processId()), ""});
        if (!ids) return found;  // none yet
        std::size_t start = 0;
        while (start < ids->size()) {
            auto end = ids->find('\n', start);
            if (end == std::string::npos) end = ids->size();
            const std::string id = ids->substr(start, end - start);
            start = end + 1;
            if (id.empty()) continue;
            const auto g = geometryOf(display, id);
            if (g && g->width == 160 && g->height == 107) found[id] = *g;
        }
        return found;
    }

    TempDir dir;
    VirtualDisplay xserver;
    QString display;
    QProcess program;
};

TEST_F(PopupWindowsTest, PopupsRiseAtTheLowerRightAboveThePanelAndCloseByThemselves) {
    startProgram();
    // The demo machine starts with two sessions: the first tick, a second after
    // start, raises a popup for each. Slot 1 rests on the panel (877 + 107 = 984),
    // slot 2 one popup higher (771).
    std::map<std::string, WindowGeometry> resting;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (resting.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(program.state(), QProcess::Running);
        for (const auto& [id, g] : popups()) {
            EXPECT_EQ(g.x + g.width, 1280) << "popup " << id << " is not at the right edge";
            if (g.y == 877 || g.y == 771) resting[id] = g;
        }
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_EQ(resting.size(), 2u) << "no two popups came to rest in slots 1 and 2";
    std::set<int> tops;
    for (const auto& [id, g] : resting) tops.insert(g.y);
    EXPECT_EQ(tops, (std::set<int>{771, 877}));

    // About five seconds after they rose they have gone by themselves, and the program runs on.
    const auto gone = std::chrono::steady_clock::now() + 15s;
    bool anyLeft = true;
    while (anyLeft && std::chrono::steady_clock::now() < gone) {
        std::this_thread::sleep_for(200ms);
        const auto now = popups();
        anyLeft = false;
        for (const auto& [id, g] : resting) anyLeft = anyLeft || now.count(id) != 0;
    }
    EXPECT_FALSE(anyLeft) << "the popups did not close by themselves";
    EXPECT_EQ(program.state(), QProcess::Running);
}

// The program finds the CJK font that setup installs through fontconfig, as on a
// fresh desktop: once a popup with its Japanese heading has been drawn, the program
// has the Noto CJK font file open.
TEST_F(PopupWindowsTest, ThePopupsJapaneseTextComesFromTheInstalledCjkFont) {
    startProgram();
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (popups().empty() && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(program.state(), QProcess::Running);
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(popups().empty()) << "no popup rose";
    std::string maps;
    const auto mapped = std::chrono::steady_clock::now() + 10s;
    do {
        maps = readFileBytes("/proc/" + std::to_string(program.processId()) + "/maps");
        if (maps.find("NotoSansCJK") != std::string::npos) break;
        std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < mapped);
    EXPECT_NE(maps.find("NotoSansCJK"), std::string::npos) << "no Noto Sans CJK font file is open in the program";
}

}  // namespace
}  // namespace zent::test
