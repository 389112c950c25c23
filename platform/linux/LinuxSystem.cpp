#include "LinuxSystem.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <cctype>
#include <cstdlib>

namespace zent::platform::linuxos {

bool LinuxSystem::GetVersionEx(OsVersionInfo& info) {
    struct utsname name {};
    if (::uname(&name) != 0) return false;
    // Linux offers every feature of the NT family.
    info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    unsigned major = 0, minor = 0, build = 0;
    std::sscanf(name.release, "%u.%u.%u", &major, &minor, &build);
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    info.dwBuildNumber = build;
    info.szCSDVersion = name.version;
    if (info.szCSDVersion.size() > 127) info.szCSDVersion.resize(127);
    // Popups always get their gradient; transparency works where the desktop composites.
    info.windowEffects = WINDOW_EFFECTS_GRADIENT_TRANSPARENCY;
    return true;
}

std::optional<std::string> LinuxSystem::GetComputerName(std::size_t bufferSize) {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return std::nullopt;
    // The NetBIOS form that the file server uses: the first label, upper case, 15 bytes at most.
    std::string name(host);
    name = name.substr(0, name.find('.'));
    if (name.size() > 15) name.resize(15);
    for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.empty() || name.size() + 1 > bufferSize) return std::nullopt;
    return name;
}

std::optional<std::string> LinuxSystem::GetUserName() {
    if (const struct passwd* pw = ::getpwuid(::geteuid())) return std::string(pw->pw_name);
    return std::nullopt;
}

std::uint64_t LinuxSystem::GetTickCount64() {
    struct timespec ts {};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

std::uint32_t LinuxSystem::GetTickCount() { return static_cast<std::uint32_t>(GetTickCount64()); }

std::string LinuxSystem::GetTempPath() {
    std::string path = QDir::tempPath().toStdString();
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

LocalTime LinuxSystem::LocalNow() {
    const time_t now = ::time(nullptr);
    struct tm parts {};
    ::localtime_r(&now, &parts);
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                     parts.tm_hour, parts.tm_min, parts.tm_sec};
}

bool LinuxSystem::AcquireInstanceGuard(const std::string& key) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    QString folder = runtime && *runtime && QDir(runtime).exists() ? QString::fromLocal8Bit(runtime) : QDir::tempPath();
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha1).toHex().left(16);
    const QString path = folder + QStringLiteral("/zent-quonda2-%1-%2.lock").arg(::getuid()).arg(QString::fromLatin1(digest));
    instanceLock_ = std::make_unique<QLockFile>(path);
    instanceLock_->setStaleLockTime(0);
    return instanceLock_->tryLock(0);
}

}  // namespace zent::platform::linuxos
