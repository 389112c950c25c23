#pragma once
#include <string>

namespace zent::connections {

// The program's name as the list shows it: the part of the path after its last "/",
// or the whole path when it has none.
std::string listFileName(const std::string& path);

// The name under which the file system reports the file at sFullPath: "Unknown" for
// an empty path, empty text when no such file exists (it was deleted meanwhile).
std::string GetFileNameFromPath(const std::string& sFullPath);

}  // namespace zent::connections
