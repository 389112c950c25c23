#include <new>

#include "FileIo.h"
#include "LogFiles.h"
#include "LogStamp.h"
#include "MonitorCore.h"

namespace zent::core {

void MonitorCore::Command1_Click() {
    if (platform.shell->MessageBox(texts::ConfirmClear, texts::AppTitle,
                                   platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    form2.lblJu.replaceAll({texts::Banner});
}

void MonitorCore::Command6_Click() {
    const std::string folder = g.AppDir + texts::LogFolder;
    platform::ensureFolder(folder);
    const auto proposed =
        findFreeDatedName(g.AppDir, datedStem(platform.system->LocalNow()), *platform.pump);
    codFileName_ = proposed.value_or("");
    // SaveLogAs: the dialog, then the write.
    std::optional<std::string> chosen;
    if (view_) chosen = view_->askSaveFileName(folder, codFileName_);
    codFileName_.clear();
    if (!chosen || chosen->empty()) return;
    std::string path = *chosen;
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".txt") != 0) path += ".txt";
    // The user chose this file, so it may replace one; the view stays as it is either way.
    // The write goes through a temporary beside it, so a failure leaves the old file whole.
    platform::replaceFileAtomically(path, logFileText(form2.lblJu.lines(), platform.codepage));
}

void MonitorCore::Command7_Click() {
    // The reading yields: a second Load meanwhile is ignored.
    if (loadingLog_) return;
    const std::string folder = g.AppDir + texts::LogFolder;
    platform::ensureFolder(folder);
    std::optional<std::string> chosen;
    if (view_) chosen = view_->askOpenFileName(folder, codFileName_);
    if (!chosen || chosen->empty()) return;
    codFileName_ = *chosen;

    // A large file takes a while: it is read off the UI thread, which yields meanwhile.
    loadingLog_ = true;
    LogFileContent content;
    bool outOfMemory = false;
    const platform::Codepage& codepage = platform.codepage;
    const std::string path = *chosen;
    platform.pump->runAside([&content, &outOfMemory, &codepage, &path] {
        try {
            content = readLogFile(path, codepage);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
            content = {};
        }
    });
    loadingLog_ = false;

    using platform::ReadStatus;
    const auto tell = [this](const char* text) {
        platform.shell->MessageBox(text, texts::AppTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    };
    if (outOfMemory || content.status == ReadStatus::NotRegular) {
        tell(texts::LogLoadRefused);
        return;
    }
    // A file that cannot be opened changes nothing; a read error part-way keeps the lines before it.
    if (content.status == ReadStatus::Missing || content.status == ReadStatus::CannotOpen) return;
    form2.lblJu.replaceAll(std::move(content.lines));
    if (content.status == ReadStatus::TooLarge) tell(texts::LogLoadCut);
}

void MonitorCore::saveLogToDatedFile() {
    const std::string stem = datedStem(platform.system->LocalNow());
    if (const auto written = saveToNewDatedFile(g.AppDir, stem, form2.lblJu.lines(), platform.codepage,
                                                *platform.pump))
        codFileName_ = *written;
}

void MonitorCore::AutoSaveLog() {
    if (g.settings.LogFlag == 0) return;
    saveLogToDatedFile();
}

}  // namespace zent::core
