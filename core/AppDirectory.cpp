#include "AppDirectory.h"

#include <unistd.h>

#include <QDir>
#include <QFile>

#include "CoreTexts.h"

namespace zent::core {
namespace {

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

}  // namespace

std::string chooseAppDir(const std::string& fromEnvironment, const std::string& executableDir,
                         const std::string& userDataDir) {
    if (!fromEnvironment.empty()) {
        QDir().mkpath(QString::fromStdString(fromEnvironment));
        return withSlash(fromEnvironment);
    }
    if (!executableDir.empty() && ::access(executableDir.c_str(), W_OK) == 0) return withSlash(executableDir);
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
