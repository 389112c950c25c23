#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "FileIo.h"
#include "MonitorCore.h"
#include "SimMachine.h"
#include "TempDir.h"

namespace zent::test {

// A main window that records what the core asks of it.
class FakeView final : public core::MainWindowView {
public:
    bool visible = false;
    std::string caption;
    std::vector<std::string> iconLoads;
    int refreshes = 0;
    int stopFocused = 0;
    int lastLineSelections = 0;
    int ended = 0;
    std::deque<std::optional<std::string>> saveAnswers;
    std::deque<std::optional<std::string>> openAnswers;
    std::vector<std::pair<std::string, std::string>> saveDialogs;  // folder, proposed
    std::vector<std::pair<std::string, std::string>> openDialogs;

    void showWindow() override { visible = true; }
    void hideWindow() override { visible = false; }
    bool isWindowVisible() const override { return visible; }
    void setCaption(const std::string& text) override { caption = text; }
    bool loadWindowIcon(const std::string& path) override {
        iconLoads.push_back(path);
        return platform::fileExists(path);
    }
    void refresh() override { ++refreshes; }
    void focusStopButton() override { ++stopFocused; }
    void selectLastLogLine() override { ++lastLineSelections; }
    std::optional<std::string> askSaveFileName(const std::string& folder, const std::string& proposed) override {
        saveDialogs.emplace_back(folder, proposed);
        if (saveAnswers.empty()) return std::nullopt;
        auto answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> askOpenFileName(const std::string& folder, const std::string& proposed) override {
        openDialogs.emplace_back(folder, proposed);
        if (openAnswers.empty()) return std::nullopt;
        auto answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }
    void popupTrayMenu() override { ++trayMenus; }
    void endProcess() override { ++ended; }
    int trayMenus = 0;
};

// The simulated machine and a fresh folder, which the fixtures below build on.
class SimMachineTest : public ::testing::Test {
protected:
    // The texts of the message boxes shown so far, in order.
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : machine.shell.messageBoxes) texts.push_back(box.text);
        return texts;
    }

    TempDir dir;
    platform::sim::SimMachine machine;
};

// A monitor core on the simulated machine, with a fresh application folder.
class CoreTest : public SimMachineTest {
protected:
    CoreTest() {
        core = std::make_unique<core::MonitorCore>(machine.platform());
        core->setView(&view);
        core->g.AppDir = dir.path() + "/";
    }

    std::string appFile(const std::string& name) const { return dir.file(name); }
    // Writes setting.ini with the given section body lines (CR LF ended).
    void writeSettings(const std::string& body) { writeFileBytes(appFile("setting.ini"), "[main]\r\n" + body); }
    std::vector<std::string> logLines() const { return core->form2.lblJu.lines(); }

    FakeView view;
    std::unique_ptr<core::MonitorCore> core;
};

}  // namespace zent::test
