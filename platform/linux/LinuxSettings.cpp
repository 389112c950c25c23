#include "LinuxSettings.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace zent::platform::linuxos {

std::optional<std::string> LinuxSettings::GetSetting(const std::string& appName, const std::string& section,
                                                     const std::string& key) {
    // The per-user store of the program: ~/.config/Zent_Quonda2/<appName>.conf.
    QSettings store(QStringLiteral("Zent_Quonda2"), QString::fromStdString(appName));
    const QString path = QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
    if (!store.contains(path)) return std::nullopt;
    const QVariant value = store.value(path);
    // An unquoted text with commas reads back as a list; it is one value here.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

}  // namespace zent::platform::linuxos
