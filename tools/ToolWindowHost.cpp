#include "ToolWindowHost.h"

#include <QGuiApplication>
#include <QScreen>

namespace zent::tools {

ToolWindowHost::~ToolWindowHost() { delete window_.data(); }

void ToolWindowHost::show() {
    if (!window_) {
        auto* window = new frmMACHINE(platform_, computerName_ ? computerName_() : std::string());
        QObject::connect(window, &frmMACHINE::unloaded, window, [this, window] {
            if (window_ == window) window_ = nullptr;
        });
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        window_ = window;
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

}  // namespace zent::tools
