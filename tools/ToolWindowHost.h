#pragma once
#include <QPointer>
#include <functional>
#include <string>

#include "Platform.h"
#include "frmMACHINE.h"

namespace zent::tools {

// The tool window's one default instance: made, loaded and centred on the first
// showing after it was closed; shown again while it is open.
class ToolWindowHost {
public:
    ToolWindowHost(platform::Platform& platform, std::function<std::string()> computerName)
        : platform_(platform), computerName_(std::move(computerName)) {}
    ToolWindowHost(const ToolWindowHost&) = delete;
    ToolWindowHost& operator=(const ToolWindowHost&) = delete;
    ~ToolWindowHost();

    void show();
    // The open window, if any.
    frmMACHINE* window() const { return window_; }

private:
    platform::Platform& platform_;
    std::function<std::string()> computerName_;
    QPointer<frmMACHINE> window_;
};

}  // namespace zent::tools
