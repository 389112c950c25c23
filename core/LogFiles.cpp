#include "LogFiles.h"

#include "CoreTexts.h"
#include "FileIo.h"

namespace zent::core {
namespace {

constexpr unsigned kMaxDatedNumber = 100000;

}  // namespace

std::string datedLogPath(const std::string& appDir, const std::string& stem, unsigned n) {
    return appDir + texts::LogFolder + "/" + stem + "-" + std::to_string(n) + ".txt";
}

std::optional<std::string> findFreeDatedName(const std::string& appDir, const std::string& stem,
                                             platform::EventPump& pump) {
    for (unsigned n = 1; n <= kMaxDatedNumber; ++n) {
        const std::string path = datedLogPath(appDir, stem, n);
        pump.yield();
        if (!platform::fileExists(path) && !platform::folderExists(path)) return path;
    }
    return std::nullopt;
}

std::string logFileText(const std::vector<std::string>& lines, const platform::Codepage& codepage) {
    std::string text;
    for (const auto& line : lines) {
        text += codepage.toNarrow(line);
        text += "\r\n";
    }
    return text;
}

std::optional<std::vector<std::string>> readLogFile(const std::string& path, const platform::Codepage& codepage) {
    const auto bytes = platform::readWholeFile(path);
    if (!bytes) return std::nullopt;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes->size()) {
        auto nl = bytes->find('\n', start);
        if (nl == std::string::npos) nl = bytes->size();
        std::string line = bytes->substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(codepage.toUtf8(line));
        start = nl + 1;
    }
    return lines;
}

std::optional<std::string> saveToNewDatedFile(const std::string& appDir, const std::string& stem,
                                              const std::vector<std::string>& lines,
                                              const platform::Codepage& codepage, platform::EventPump& pump) {
    if (!platform::ensureFolder(appDir + texts::LogFolder)) return std::nullopt;
    auto candidate = findFreeDatedName(appDir, stem, pump);
    // The search yields, so the lines are taken once it is over, and the file
    // holds exactly what the view held when the writing began.
    for (int attempt = 0; candidate && attempt < 1000; ++attempt) {
        const std::string text = logFileText(lines, codepage);
        switch (platform::createFileExclusively(*candidate, text)) {
        case platform::CreateResult::Created: return candidate;
        case platform::CreateResult::Failed: return std::nullopt;
        case platform::CreateResult::Exists: candidate = findFreeDatedName(appDir, stem, pump); break;
        }
    }
    return std::nullopt;
}

}  // namespace zent::core
