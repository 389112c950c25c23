#include "MachineListFile.h"

#include "Blanks.h"
#include "FileIo.h"

namespace zent::core {
namespace {

std::string quotedLine(const std::string& item) { return "\"" + item + "\"\r\n"; }

}  // namespace

std::vector<std::string> parseListItems(const std::string& text) {
    std::vector<std::string> items;
    std::size_t pos = 0;
    const std::size_t n = text.size();
    while (pos < n) {
        while (pos < n && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
        if (pos >= n) break;
        std::string item;
        if (text[pos] == '"') {
            const auto close = text.find('"', pos + 1);
            const auto end = close == std::string::npos ? n : close;
            item = text.substr(pos + 1, end - pos - 1);
            pos = close == std::string::npos ? n : close + 1;
            // Anything after the closing quote up to the separator is dropped.
            while (pos < n && text[pos] != ',' && text[pos] != '\n') ++pos;
        } else {
            std::size_t end = pos;
            while (end < n && text[end] != ',' && text[end] != '\n') ++end;
            item = platform::trimBlanks(text.substr(pos, end - pos));
            if (!item.empty() && item.back() == '\r') item = platform::trimBlanks(item.substr(0, item.size() - 1));
            pos = end;
        }
        items.push_back(item);
        if (pos < n && text[pos] == ',') ++pos;
        else if (pos < n && text[pos] == '\n') ++pos;
        // A CR LF pair: the CR was either inside a quoted tail or trimmed above.
    }
    return items;
}

void createListFileIfMissing(const std::string& path, const platform::Codepage&) {
    if (platform::fileExists(path) || platform::folderExists(path)) return;
    platform::createFileExclusively(path, quotedLine("NG"));
}

platform::ReadStatus readListFile(const std::string& path, MachineList& list, const platform::Codepage& codepage) {
    const platform::FileRead file = platform::readWholeFile(path);
    if (!file.ok()) return file.status;
    const auto items = parseListItems(codepage.forFileText(file.bytes).toUtf8(file.bytes));
    for (std::size_t i = 0; i < items.size() && i < list.size(); ++i) list[i] = items[i];
    return file.status;
}

bool writeListFile(const std::string& path, const MachineList& list, const platform::Codepage& codepage) {
    std::string items;
    for (const auto& item : list) items += item;
    // The file stays in the code page it is in (one from a Windows machine stays
    // CP932), unless that cannot hold the new text.
    const platform::FileRead old = platform::readWholeFile(path);
    platform::Codepage fileCodepage = old.ok() ? codepage.forFileText(old.bytes) : codepage;
    if (!fileCodepage.canHold(items)) fileCodepage = codepage;
    std::string text;
    for (const auto& item : list) text += quotedLine(fileCodepage.toNarrow(item));
    return platform::replaceFileAtomically(path, text);
}

}  // namespace zent::core
