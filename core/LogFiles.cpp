#include "LogFiles.h"

#include "CoreTexts.h"

namespace zent::core {
namespace {

constexpr unsigned kMaxDatedNumber = 100000;

std::optional<unsigned> findFreeDatedNumber(const std::string& appDir, const std::string& stem,
                                            platform::EventPump& pump) {
    for (unsigned n = 1; n <= kMaxDatedNumber; ++n) {
        const std::string path = datedLogPath(appDir, stem, n);
        pump.yield();
        if (!platform::fileExists(path) && !platform::folderExists(path)) return n;
    }
    return std::nullopt;
}

}  // namespace

std::string datedLogPath(const std::string& appDir, const std::string& stem, unsigned n) {
    return appDir + texts::LogFolder + "/" + stem + "-" + std::to_string(n) + ".txt";
}

std::optional<std::string> findFreeDatedName(const std::string& appDir, const std::string& stem,
                                             platform::EventPump& pump) {
    if (const auto n = findFreeDatedNumber(appDir, stem, pump)) return datedLogPath(appDir, stem, *n);
    return std::nullopt;
}

bool isDatedLogTemporaryBase(const std::string& base) {
    if (base.size() != 8) return false;
    for (const char c : base)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string logFileText(const std::vector<std::string>& lines, const platform::Codepage& codepage) {
    std::string text;
    for (const auto& line : lines) {
        text += codepage.toNarrow(line);
        text += "\r\n";
    }
    return text;
}

LogFileContent readLogFile(const std::string& path, const platform::Codepage& codepage, std::size_t limit) {
    const platform::FileRead file = platform::readWholeFile(path, limit, platform::Oversize::TakeFirst);
    LogFileContent content{file.status, {}};
    using platform::ReadStatus;
    if (file.status != ReadStatus::Ok && file.status != ReadStatus::TooLarge && file.status != ReadStatus::ReadFailed)
        return content;
    std::string_view bytes = file.bytes;
    // After a cut the text past the last line end is part of a line (perhaps of
    // a character): it is left out.
    if (file.status != ReadStatus::Ok) {
        const auto lastEnd = bytes.rfind('\n');
        bytes = lastEnd == std::string_view::npos ? std::string_view{} : bytes.substr(0, lastEnd + 1);
    }
    const platform::Codepage fileCodepage = codepage.forFileText(bytes);
    std::size_t start = 0;
    while (start < bytes.size()) {
        auto nl = bytes.find('\n', start);
        if (nl == std::string_view::npos) nl = bytes.size();
        std::string_view line = bytes.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        content.lines.push_back(fileCodepage.toUtf8(line));
        start = nl + 1;
    }
    return content;
}

std::optional<std::string> saveToNewDatedFile(const std::string& appDir, const std::string& stem,
                                              const std::vector<std::string>& lines,
                                              const platform::Codepage& codepage, platform::EventPump& pump) {
    const std::string folder = appDir + texts::LogFolder;
    if (!platform::ensureFolder(folder)) return std::nullopt;
    const auto first = findFreeDatedNumber(appDir, stem, pump);
    if (!first) return std::nullopt;
    // The search yields, so the lines are taken once it is over, and the file
    // holds exactly what the view held when the writing began.
    platform::StagedFile staged;
    if (!staged.write(folder + "/" + stem, logFileText(lines, codepage))) return std::nullopt;
    // A name taken meanwhile by another writer moves on to the next number.
    for (unsigned n = *first; n <= kMaxDatedNumber; ++n) {
        const std::string path = datedLogPath(appDir, stem, n);
        switch (staged.takeNewName(path)) {
        case platform::StagedFile::Taken::Yes: return path;
        case platform::StagedFile::Taken::Exists: continue;
        case platform::StagedFile::Taken::Failed: return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace zent::core
