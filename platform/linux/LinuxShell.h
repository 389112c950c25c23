#pragma once
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <map>
#include <memory>
#include <string>

#include "DesktopEntries.h"
#include "Shell.h"

namespace zent::platform::linuxos {

class LinuxShell final : public QObject, public Shell {
    Q_OBJECT
public:
    int MessageBox(const std::string& text, const std::string& title, std::uint32_t style) override;
    void Beep() override;
    bool OpenUrl(const std::string& url) override;
    bool TrayAvailable() override;
    bool Shell_NotifyIcon(std::uint32_t message, const NotifyIconData& data) override;
    void SetTrayCallback(std::function<void(std::uint32_t mouseMessage)> callback) override;
    ProgramIcon SHGetFileInfoIcon(const std::string& path) override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    std::unique_ptr<QSystemTrayIcon> tray_;
    std::function<void(std::uint32_t)> callback_;
    std::unique_ptr<DesktopEntryIcons> desktopEntries_;  // read at the first icon asked for
    std::map<std::string, ProgramIcon> programIcons_;    // by path
};

}  // namespace zent::platform::linuxos
