#include "LinuxShell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QUrl>

namespace zent::platform::linuxos {

int LinuxShell::MessageBox(const std::string& text, const std::string& title, std::uint32_t style) {
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    const std::uint32_t icon = style & 0xF0u;
    if (icon == MB_ICONQUESTION) box.setIcon(QMessageBox::Question);
    else if (icon == MB_ICONEXCLAMATION) box.setIcon(QMessageBox::Warning);
    if ((style & 0x0Fu) == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}

void LinuxShell::Beep() { QApplication::beep(); }

bool LinuxShell::OpenUrl(const std::string& url) {
    const QUrl target(QString::fromStdString(url), QUrl::StrictMode);
    if (!target.isValid() || (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(target);
}

bool LinuxShell::TrayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool LinuxShell::Shell_NotifyIcon(std::uint32_t message, const NotifyIconData& data) {
    auto applyIcon = [&] {
        QIcon icon;
        if (!data.iconFile.empty() && QFileInfo::exists(QString::fromStdString(data.iconFile)))
            icon = QIcon(QString::fromStdString(data.iconFile));
        if (icon.isNull()) icon = QApplication::windowIcon();
        tray_->setIcon(icon);
        tray_->setToolTip(QString::fromStdString(data.szTip));
    };
    switch (message) {
    case NIM_ADD:
        if (tray_) return false;  // already there
        tray_ = std::make_unique<QSystemTrayIcon>();
        connect(tray_.get(), &QSystemTrayIcon::activated, this, &LinuxShell::onActivated);
        applyIcon();
        tray_->show();
        return true;
    case NIM_MODIFY:
        if (!tray_) return false;
        applyIcon();
        if (!tray_->isVisible()) tray_->show();
        return true;
    case NIM_DELETE:
        if (!tray_) return false;
        tray_->hide();
        tray_.reset();
        return true;
    default:
        return false;
    }
}

void LinuxShell::SetTrayCallback(std::function<void(std::uint32_t)> callback) { callback_ = std::move(callback); }

void LinuxShell::onActivated(QSystemTrayIcon::ActivationReason reason) {
    if (!callback_) return;
    switch (reason) {
    case QSystemTrayIcon::Trigger: callback_(WM_LBUTTONDOWN); break;
    case QSystemTrayIcon::DoubleClick: callback_(WM_LBUTTONDBLCLK); break;
    case QSystemTrayIcon::Context: callback_(WM_RBUTTONDOWN); break;
    default: break;
    }
}

ProgramIcon LinuxShell::SHGetFileInfoIcon(const std::string& path) {
    if (const auto it = programIcons_.find(path); it != programIcons_.end()) return it->second;
    if (!desktopEntries_)
        desktopEntries_ = std::make_unique<DesktopEntryIcons>(DesktopEntryIcons::dataFoldersFromEnvironment());
    const ProgramIcon icon = chooseProgramIcon(path, *desktopEntries_, [](const std::string& name) {
        return QIcon::hasThemeIcon(QString::fromStdString(name));
    });
    programIcons_.emplace(path, icon);
    return icon;
}

}  // namespace zent::platform::linuxos
