#pragma once
#include <optional>
#include <string>
#include <string_view>

// Small file helpers shared by every family: whole-file reads, atomic replacement
// of settings files, and exclusive creation of files that must never be replaced.
namespace zent::platform {

bool fileExists(const std::string& path);
bool folderExists(const std::string& path);
// Creates the folder when missing; true when it exists afterwards.
bool ensureFolder(const std::string& path);
std::optional<std::string> readWholeFile(const std::string& path);
// Writes a temporary file beside path, then renames it over path.
bool replaceFileAtomically(const std::string& path, std::string_view bytes);
// Creates path only if it does not exist yet, then writes bytes.
enum class CreateResult { Created, Exists, Failed };
CreateResult createFileExclusively(const std::string& path, std::string_view bytes);
// Replaces or creates path in place (the user's own choice of file).
bool writeFile(const std::string& path, std::string_view bytes);

}  // namespace zent::platform
