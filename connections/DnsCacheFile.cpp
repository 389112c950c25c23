#include "DnsCacheFile.h"

#include "FileIo.h"

namespace zent::connections {
namespace {

std::string unquoted(std::string part) {
    if (part.size() >= 2 && part.front() == '"' && part.back() == '"') return part.substr(1, part.size() - 2);
    return part;
}

}  // namespace

std::optional<CacheEntries> readCacheFile(const std::string& path, const platform::Codepage& codepage) {
    platform::FileRead file = platform::readWholeFile(path);
    if (file.status == platform::ReadStatus::TooLarge) {
        file.bytes.erase(file.bytes.rfind('\n') + 1);  // the last line may be cut: it goes
    } else if (!file.ok()) {
        return std::nullopt;
    }
    const std::string text = codepage.toUtf8(file.bytes);
    CacheEntries entries;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto comma = line.find(',');
        if (comma == std::string::npos) continue;
        entries.emplace_back(unquoted(line.substr(0, comma)), unquoted(line.substr(comma + 1)));
    }
    return entries;
}

bool writeCacheFile(const std::string& path, const CacheEntries& entries, const platform::Codepage& codepage) {
    std::string text;
    for (const auto& [address, name] : entries) text += address + "," + name + "\r\n";
    return platform::replaceFileAtomically(path, codepage.toNarrow(text));
}

}  // namespace zent::connections
