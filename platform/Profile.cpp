#include "Profile.h"

#include <optional>
#include <string_view>
#include <vector>

#include "Blanks.h"
#include "FileIo.h"

namespace zent::platform {
namespace {

// One line of the file as it stands on disk, terminator included, so that lines
// we do not touch are written back byte for byte.
struct RawLine {
    std::string bytes;

    std::string content() const {
        std::string text = bytes;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text;
    }
};

bool equalsIgnoreAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::vector<RawLine> splitLines(const std::string& bytes) {
    std::vector<RawLine> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const auto nl = bytes.find('\n', start);
        const auto end = nl == std::string::npos ? bytes.size() : nl + 1;
        lines.push_back({bytes.substr(start, end - start)});
        start = end;
    }
    return lines;
}

// A UTF-8 byte order mark that an editor may have put before the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::optional<std::string> sectionName(const RawLine& line, bool firstLine) {
    std::string text = line.content();
    if (firstLine && text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    text = trimBlanks(text);
    if (text.size() < 2 || text.front() != '[') return std::nullopt;
    const auto close = text.find(']');
    if (close == std::string::npos) return std::nullopt;
    return trimBlanks(text.substr(1, close - 1));
}

// The half-open range of body lines of a section: after its header, up to the next header.
struct SectionRange {
    std::size_t header;
    std::size_t bodyBegin;
    std::size_t bodyEnd;
};

std::optional<SectionRange> findSection(const std::vector<RawLine>& lines, const std::string& narrowName) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i], i == 0);
        if (!name || !equalsIgnoreAsciiCase(*name, narrowName)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !sectionName(lines[end], false)) ++end;
        return SectionRange{i, i + 1, end};
    }
    return std::nullopt;
}

std::string join(const std::vector<RawLine>& lines) {
    std::string out;
    for (const auto& line : lines) out += line.bytes;
    return out;
}

void ensureLastLineEnded(std::vector<RawLine>& lines) {
    if (!lines.empty() && !lines.back().bytes.empty() && lines.back().bytes.back() != '\n')
        lines.back().bytes += "\r\n";
}

bool isBlankOrComment(const std::string& text) {
    const std::string t = trimBlanks(text);
    return t.empty() || t.front() == ';';
}

// The file as it stands, and the code page it is written in; no lines for a
// missing file. Nothing when the file exists but cannot be read whole, so a
// writer does not replace it with less.
struct ExistingFile {
    std::vector<RawLine> lines;
    Codepage codepage;
};

std::optional<ExistingFile> readExisting(const std::string& path, const Codepage& codepage) {
    const FileRead file = readWholeFile(path);
    if (file.status == ReadStatus::Missing) return ExistingFile{{}, codepage};
    if (!file.ok()) return std::nullopt;
    // New lines take the code page of the lines around them, which stay byte for byte.
    return ExistingFile{splitLines(file.bytes), codepage.forFileText(file.bytes)};
}

}  // namespace

std::string GetPrivateProfileSection(const std::string& section, std::size_t bufferSize, const std::string& path,
                                     const Codepage& codepage, ReadStatus* status) {
    const FileRead file = readWholeFile(path);
    if (status != nullptr) *status = file.status;
    if (!file.ok() || bufferSize < 2) return {};
    const Codepage fileCodepage = codepage.forFileText(file.bytes);
    const auto lines = splitLines(file.bytes);
    const auto range = findSection(lines, fileCodepage.toNarrow(section));
    if (!range) return {};
    std::string out;
    for (std::size_t i = range->bodyBegin; i < range->bodyEnd; ++i) {
        const std::string text = lines[i].content();
        if (isBlankOrComment(text)) continue;
        out += fileCodepage.toUtf8(trimBlanks(text));
        out.push_back('\0');
    }
    if (out.size() > bufferSize - 2) {
        // Cut before the character that would not fit whole, so the text stays UTF-8.
        std::size_t end = bufferSize - 2;
        while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0u) == 0x80u) --end;
        out.resize(end);
    }
    return out;
}

bool WritePrivateProfileSection(const std::string& section, const std::string& text, const std::string& path,
                                const Codepage& localeCodepage) {
    auto existing = readExisting(path, localeCodepage);
    if (!existing) return false;
    std::vector<RawLine>& lines = existing->lines;
    const Codepage& codepage = existing->codepage;

    std::vector<RawLine> body;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto nul = text.find('\0', start);
        if (nul == std::string::npos) nul = text.size();
        const std::string line = text.substr(start, nul - start);
        if (!line.empty()) body.push_back({codepage.toNarrow(line) + "\r\n"});
        start = nul + 1;
    }

    const std::string narrowName = codepage.toNarrow(section);
    if (const auto range = findSection(lines, narrowName)) {
        // A header on the last line may lack its line end; the body lines we insert bring their own.
        if (range->bodyBegin == lines.size()) ensureLastLineEnded(lines);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range->bodyBegin),
                    lines.begin() + static_cast<std::ptrdiff_t>(range->bodyEnd));
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(range->bodyBegin), body.begin(), body.end());
    } else {
        ensureLastLineEnded(lines);
        lines.push_back({"[" + narrowName + "]\r\n"});
        lines.insert(lines.end(), body.begin(), body.end());
    }
    return replaceFileAtomically(path, join(lines));
}

bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& path, const Codepage& localeCodepage) {
    auto existing = readExisting(path, localeCodepage);
    if (!existing) return false;
    std::vector<RawLine>& lines = existing->lines;
    const Codepage& codepage = existing->codepage;

    const std::string narrowKey = codepage.toNarrow(key);
    const RawLine entry{narrowKey + "=" + codepage.toNarrow(value) + "\r\n"};
    const auto found = findSection(lines, codepage.toNarrow(section));
    // Only a line that gets a line after it needs its own line end.
    if (!found || found->bodyEnd == lines.size()) ensureLastLineEnded(lines);
    if (const auto range = found) {
        std::size_t insertAt = range->bodyBegin;
        for (std::size_t i = range->bodyBegin; i < range->bodyEnd; ++i) {
            const std::string text = lines[i].content();
            if (isBlankOrComment(text)) continue;
            const auto eq = text.find('=');
            if (eq != std::string::npos && equalsIgnoreAsciiCase(trimBlanks(text.substr(0, eq)), narrowKey)) {
                lines[i] = entry;
                return replaceFileAtomically(path, join(lines));
            }
            insertAt = i + 1;
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
    } else {
        lines.push_back({"[" + codepage.toNarrow(section) + "]\r\n"});
        lines.push_back(entry);
    }
    return replaceFileAtomically(path, join(lines));
}

}  // namespace zent::platform
