#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Shell.h"

// The icons that desktop entries (applications/*.desktop under the XDG data folders)
// give the programs they start.
namespace zent::platform::linuxos {

// What one desktop file says in its [Desktop Entry] group.
struct DesktopEntry {
    std::string program;  // the program of Exec= (env and its assignments skipped)
    std::string tryExec;  // TryExec=
    std::string icon;     // Icon=: a theme icon name or an absolute file path
    bool hidden = false;  // Hidden=true: the entry counts as deleted
};

// Reads a desktop file's text; nothing when it has no [Desktop Entry] group.
std::optional<DesktopEntry> parseDesktopEntry(std::string_view text);

// The program of an Exec= value: its first argument, unquoted and unescaped; after
// "env", the first argument that is neither an option (nor its argument) nor an
// assignment.
std::string programOfExec(std::string_view exec);

class DesktopEntryIcons {
public:
    // Reads the entries under <folder>/applications of each folder, the first folder
    // first; an entry whose desktop-file id an earlier folder has is passed over.
    explicit DesktopEntryIcons(const std::vector<std::string>& dataFolders);

    // $XDG_DATA_HOME (else ~/.local/share), then $XDG_DATA_DIRS (else
    // /usr/local/share:/usr/share); relative entries are ignored.
    static std::vector<std::string> dataFoldersFromEnvironment();

    // The Icon= of the entry that starts the program at path: one whose Exec= or
    // TryExec= names that path (or a link to it), else one that names the program
    // by its file name alone, else an absolute one with the same file name.
    std::optional<std::string> iconFor(const std::string& path) const;

private:
    void add(const std::string& program, const std::string& icon);

    std::unordered_map<std::string, std::string> byPath_;      // absolute programs, and their real paths
    std::unordered_map<std::string, std::string> byBareName_;  // programs named without a folder
    std::unordered_map<std::string, std::string> byFileName_;  // file names of absolute programs
};

// The icon for the program at path: its desktop entry's icon when the file exists or
// the theme has that name, else the theme icon named like the program's file, else
// none (the generic executable icon).
ProgramIcon chooseProgramIcon(const std::string& path, const DesktopEntryIcons& entries,
                              const std::function<bool(const std::string&)>& themeHasIcon);

}  // namespace zent::platform::linuxos
