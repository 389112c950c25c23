#include "LogFiles.h"
#include "LogStamp.h"
#include "MonitorCore.h"
#include "OpenFiles.h"

namespace zent::core {
namespace {

constexpr std::size_t kLogLineCap = 50000;

}  // namespace

void MonitorCore::LogOpenFiles() {
    std::vector<OpenFileEntry> entries;
    if (EnumOpenFiles(*platform.netApi, "", "", entries) != platform::NERR_Success) return;
    for (const auto& entry : entries)
        addStampedLine(texts::OpenFilePath + plainLogText(entry.PathName) + texts::OpenFileUser +
                       plainLogText(entry.UserName));

    if (form2.lblJu.size() > kLogLineCap) {
        // What the cap discards is always saved first; a view that could not be
        // saved is kept and says so.
        const std::string stem = datedStem(platform.system->LocalNow());
        if (const auto written =
                saveToNewDatedFile(g.AppDir, stem, form2.lblJu.lines(), platform.codepage, *platform.pump)) {
            codFileName_ = *written;
            form2.lblJu.replaceAll({texts::Banner});
            addStampedLine(texts::LogAutoSaved);
            capSaveFailing_ = false;
        } else {
            // Once for a run of failing ticks, not once per tick.
            if (!capSaveFailing_) addStampedLine(texts::LogAutoSaveFailed);
            capSaveFailing_ = true;
            // Kept, but not without bound: past twice the cap the oldest lines go.
            if (form2.lblJu.size() > 2 * kLogLineCap) {
                const auto& all = form2.lblJu.lines();
                form2.lblJu.replaceAll(std::vector<std::string>(all.end() - kLogLineCap, all.end()));
                addStampedLine(texts::LogOldLinesDropped);
            }
        }
    } else {
        capSaveFailing_ = false;
    }
    if (view_) view_->selectLastLogLine();
}

}  // namespace zent::core
