#include "MonitorCore.h"

namespace zent::core {

// The one exit sequence, for the exit button and the tray menu's exit entry.
void MonitorCore::ExitProgram() {
    // The confirmation and the log-name search yield: a second request meanwhile is ignored.
    if (exiting_) return;
    exiting_ = true;
    if (platform.shell->MessageBox(texts::ConfirmExit, texts::AppTitle,
                                   platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
        exiting_ = false;
        return;
    }
    if (form2.LogCache && writeHostCache) writeHostCache();
    Form_Unload();
    if (g.settings.LogFlag != 0) saveLogToDatedFile();
    RemoveTrayIcon();
    form2.Timer1.setEnabled(false);
    form2.Timer2.setEnabled(false);
    form2.Timer3.setEnabled(false);
    if (view_) view_->endProcess();
}

void MonitorCore::Form_Unload() {
    if (view_) view_->hideWindow();
}

void MonitorCore::cmdVER_Click() {
    if (g.OSFamily != "NT") {
        platform.shell->MessageBox(texts::ToolNeedsNt, texts::AppTitle, platform::MB_OK);
        return;
    }
    if (showToolWindow) showToolWindow();
}

void MonitorCore::cmdOPTION_Click() {
    // The dialog shows the main window again when it closes.
    if (!showOptionsDialog) return;
    Form_Unload();
    showOptionsDialog();
}

}  // namespace zent::core
