#include "LinuxSettings.h"

#include <QSettings>

namespace zent::platform::linuxos {

std::optional<std::string> LinuxSettings::GetSetting(const std::string& appName, const std::string& section,
                                                     const std::string& key) {
    QSettings store(QStringLiteral("Zent"), QString::fromStdString(appName));
    const QString path = QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
    if (!store.contains(path)) return std::nullopt;
    return store.value(path).toString().toStdString();
}

}  // namespace zent::platform::linuxos
