#include "DesktopEntries.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <system_error>

#include "FileIo.h"

namespace zent::platform::linuxos {
namespace {

namespace fs = std::filesystem;

// A desktop file larger than this is not one.
constexpr std::uintmax_t kMaxEntrySize = 256 * 1024;

std::string_view trim(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// The string escapes of a desktop file value: \s \n \t \r \\.
std::string unescapeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default: out += '\\'; out += value[i]; break;
        }
    }
    return out;
}

// The arguments of an Exec= value: split at blanks; a double-quoted argument may
// hold blanks, and in it a backslash keeps the next character.
std::vector<std::string> execArguments(std::string_view exec) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (i < exec.size()) {
        while (i < exec.size() && (exec[i] == ' ' || exec[i] == '\t')) ++i;
        if (i == exec.size()) break;
        std::string argument;
        bool quoted = false;
        for (; i < exec.size(); ++i) {
            const char c = exec[i];
            if (quoted) {
                if (c == '\\' && i + 1 < exec.size()) argument += exec[++i];
                else if (c == '"') quoted = false;
                else argument += c;
            } else if (c == '"') {
                quoted = true;
            } else if (c == ' ' || c == '\t') {
                break;
            } else {
                argument += c;
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string realPathOf(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return {};
    return resolved;
}

std::optional<std::string> readSmallFile(const fs::path& path) {
    FileRead file = readWholeFile(path.string(), kMaxEntrySize);
    if (!file.ok()) return std::nullopt;
    return std::move(file.bytes);
}

}  // namespace

std::string programOfExec(std::string_view exec) {
    const auto arguments = execArguments(exec);
    if (arguments.empty()) return {};
    if (fileNameOf(arguments[0]) != "env") return arguments[0];
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-u" || argument == "-C" || argument == "--unset" || argument == "--chdir") {
            ++i;  // an option with its own argument
            continue;
        }
        if (argument.empty() || argument[0] == '-' || argument.find('=') != std::string::npos) continue;
        return argument;
    }
    return {};
}

std::optional<DesktopEntry> parseDesktopEntry(std::string_view text) {
    DesktopEntry entry;
    bool inGroup = false;
    bool sawGroup = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            if (inGroup) break;  // the group has ended
            inGroup = line == "[Desktop Entry]";
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup) continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trim(line.substr(0, equals));  // "Icon[de]" and the like do not match
        const std::string value = unescapeValue(trim(line.substr(equals + 1)));
        if (key == "Exec") entry.program = programOfExec(value);
        else if (key == "TryExec") entry.tryExec = value;
        else if (key == "Icon") entry.icon = value;
        else if (key == "Hidden") entry.hidden = value == "true";
    }
    if (!sawGroup) return std::nullopt;
    return entry;
}

void DesktopEntryIcons::add(const std::string& program, const std::string& icon) {
    if (program.empty()) return;
    if (program.find('/') == std::string::npos) {
        byBareName_.emplace(program, icon);
        return;
    }
    if (program[0] != '/') return;  // relative to nothing we know
    byPath_.emplace(program, icon);
    if (const std::string real = realPathOf(program); !real.empty()) byPath_.emplace(real, icon);
    byFileName_.emplace(fileNameOf(program), icon);
}

DesktopEntryIcons::DesktopEntryIcons(const std::vector<std::string>& dataFolders) {
    std::set<std::string> ids;
    for (const auto& folder : dataFolders) {
        const fs::path applications = fs::path(folder) / "applications";
        std::error_code error;
        std::vector<fs::path> files;
        for (fs::recursive_directory_iterator it(applications, fs::directory_options::skip_permission_denied, error), end;
             !error && it != end; it.increment(error)) {
            if (it->path().extension() == ".desktop" && it->is_regular_file(error)) files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());  // a stable order for entries that name the same program
        for (const auto& file : files) {
            // The desktop-file id: the path under applications/, with "-" for "/".
            std::string id = file.lexically_relative(applications).string();
            std::replace(id.begin(), id.end(), '/', '-');
            if (!ids.insert(id).second) continue;
            const auto text = readSmallFile(file);
            if (!text) continue;
            const auto entry = parseDesktopEntry(*text);
            if (!entry || entry->hidden || entry->icon.empty()) continue;
            add(entry->program, entry->icon);
            add(entry->tryExec, entry->icon);
        }
    }
}

std::vector<std::string> DesktopEntryIcons::dataFoldersFromEnvironment() {
    std::vector<std::string> folders;
    const auto addAbsolute = [&](const std::string& folder) {
        if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
    };
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home != nullptr && *home == '/') addAbsolute(home);
    else if (const char* user = std::getenv("HOME"); user != nullptr && *user == '/')
        addAbsolute(std::string(user) + "/.local/share");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::istringstream list(dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share");
    for (std::string folder; std::getline(list, folder, ':');) addAbsolute(folder);
    return folders;
}

std::optional<std::string> DesktopEntryIcons::iconFor(const std::string& path) const {
    if (path.empty()) return std::nullopt;
    if (const auto it = byPath_.find(path); it != byPath_.end()) return it->second;
    const std::string name = fileNameOf(path);
    if (const auto it = byBareName_.find(name); it != byBareName_.end()) return it->second;
    if (const auto it = byFileName_.find(name); it != byFileName_.end()) return it->second;
    return std::nullopt;
}

ProgramIcon chooseProgramIcon(const std::string& path, const DesktopEntryIcons& entries,
                              const std::function<bool(const std::string&)>& themeHasIcon) {
    if (path.empty()) return {};
    if (const auto icon = entries.iconFor(path)) {
        if ((*icon)[0] == '/') {
            if (::access(icon->c_str(), R_OK) == 0) return ProgramIcon{{}, *icon};
        } else {
            // A theme name is given without extension; some entries add one all the same.
            std::string name = *icon;
            for (const std::string_view extension : {".png", ".svg", ".xpm"})
                if (name.size() > extension.size() && name.ends_with(extension)) name.resize(name.size() - extension.size());
            if (themeHasIcon(name)) return ProgramIcon{name, {}};
        }
    }
    const std::string name = fileNameOf(path);
    if (!name.empty() && themeHasIcon(name)) return ProgramIcon{name, {}};
    return {};
}

}  // namespace zent::platform::linuxos
