#include "FileNameFromPath.h"

#include <sys/stat.h>

#include "ConnectionTexts.h"

namespace zent::connections {

std::string listFileName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GetFileNameFromPath(const std::string& sFullPath) {
    if (sFullPath.empty()) return texts::UnknownProgram;
    // Like a search for the file itself: a link is reported as the link, not followed.
    struct stat st {};
    if (::lstat(sFullPath.c_str(), &st) != 0) return {};
    std::string path = sFullPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return listFileName(path);
}

}  // namespace zent::connections
