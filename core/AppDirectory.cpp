#include "AppDirectory.h"

#include <unistd.h>

#include <cstdlib>

#include <QDir>
#include <QFile>

#include "CoreTexts.h"

namespace zent::core {
namespace {

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Folders that belong to the system: a program installed there keeps its files in
// the per-user folder, even when it runs as root and could write beside itself.
bool isSystemFolder(const std::string& folder) {
    static const char* const systemRoots[] = {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32",
                                              "/opt", "/etc", "/boot", "/var", "/srv", "/snap", "/nix"};
    char* resolved = ::realpath(folder.c_str(), nullptr);
    const std::string real = resolved != nullptr ? std::string(resolved) : folder;
    std::free(resolved);
    if (real == "/") return true;
    for (const std::string root : systemRoots)
        if (real == root || real.rfind(root + "/", 0) == 0) return true;
    return false;
}

}  // namespace

std::string chooseAppDir(const std::string& fromEnvironment, const std::string& executableDir,
                         const std::string& userDataDir) {
    if (!fromEnvironment.empty()) {
        QDir().mkpath(QString::fromStdString(fromEnvironment));
        return withSlash(fromEnvironment);
    }
    if (!executableDir.empty() && !isSystemFolder(executableDir) && ::access(executableDir.c_str(), W_OK) == 0)
        return withSlash(executableDir);
    QDir().mkpath(QString::fromStdString(userDataDir));
    return withSlash(userDataDir);
}

void installIcons(const std::string& appDir) {
    for (const char* name : {texts::IconOn, texts::IconOff, texts::IconCut}) {
        const QString target = QString::fromStdString(appDir) + QString::fromLatin1(name);
        if (QFile::exists(target)) continue;
        if (QFile::copy(QStringLiteral(":/icons/") + QString::fromLatin1(name), target))
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

}  // namespace zent::core
