#include "DnsCacheFile.h"

namespace zent::connections {
namespace {

bool enclosedInQuotes(const std::string& field) {
    return field.size() >= 2 && field.front() == '"' && field.back() == '"';
}

std::string unquoted(std::string field) {
    if (enclosedInQuotes(field)) return field.substr(1, field.size() - 2);
    return field;
}

// The reader takes one pair of enclosing quotes off, so a field that has them
// gets one more pair.
std::string quotedForReading(const std::string& field) {
    return enclosedInQuotes(field) ? "\"" + field + "\"" : field;
}

}  // namespace

CacheFileRead readCacheFile(const std::string& path, const platform::Codepage& codepage) {
    CacheFileRead read;
    read.codepage = codepage;
    platform::FileRead file = platform::readWholeFile(path, platform::kReadLimit, platform::Oversize::TakeFirst);
    read.status = file.status;
    if (file.status == platform::ReadStatus::TooLarge) {
        file.bytes.erase(file.bytes.rfind('\n') + 1);  // the last line may be cut: it goes
    } else if (!file.ok()) {
        return read;
    }
    read.codepage = codepage.forFileText(file.bytes);
    const std::string text = read.codepage.toUtf8(file.bytes);
    file.bytes = {};
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto comma = line.find(',');
        if (comma == std::string::npos) continue;
        read.entries.emplace_back(unquoted(line.substr(0, comma)), unquoted(line.substr(comma + 1)));
    }
    return read;
}

bool writeCacheFile(const std::string& path, const CacheEntries& entries, const platform::Codepage& codepage,
                    const platform::Codepage& fallback) {
    std::string text;
    for (const auto& [address, name] : entries)
        text += quotedForReading(address) + "," + quotedForReading(name) + "\r\n";
    const platform::Codepage& used = codepage.canHold(text) ? codepage : fallback;
    return platform::replaceFileAtomically(path, used.toNarrow(text));
}

}  // namespace zent::connections
