#include "LogFiles.h"
#include "LogStamp.h"
#include "MonitorCore.h"

namespace zent::core {

void MonitorCore::sessionEnding() {
    // Nothing ticks any more, so the saved file ends with the session-end line.
    form2.Timer1.setEnabled(false);
    form2.Timer2.setEnabled(false);
    form2.Timer3.setEnabled(false);
    saveForSessionEnd();
}

void MonitorCore::sessionSaveRequested() { saveForSessionEnd(); }

void MonitorCore::saveForSessionEnd() {
    if (g.settings.LogFlag == 0) return;
    const auto& view = form2.lblJu;
    const bool unchangedSinceLastEnd = sessionEndSave_ && view.size() == sessionEndSave_->lines &&
                                       view.size() > 0 && view.line(view.size() - 1) == sessionEndSave_->lastLine;
    if (unchangedSinceLastEnd && sessionEndSave_->written) return;
    if (!unchangedSinceLastEnd) {
        addStampedLine(texts::SessionEnded);
        sessionEndSave_ = SessionEndSave{view.size(), view.line(view.size() - 1), false};
    }
    // The lines as they stand now: ticks that run while the free name is searched
    // for do not come after the session-end line in the file.
    const std::vector<std::string> lines = view.lines();
    if (const auto written = saveToNewDatedFile(g.AppDir, datedStem(platform.system->LocalNow()), lines,
                                                platform.codepage, *platform.pump)) {
        codFileName_ = *written;
        sessionEndSave_->written = true;
    }
}

}  // namespace zent::core
