#include <gtest/gtest.h>

#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <filesystem>

#include "LinuxSettings.h"
#include "TempDir.h"

namespace zent::test {
namespace {

using platform::linuxos::LinuxSettings;

// The user's settings folder pointed at a folder of the test's own.
class SettingsFolder {
public:
    SettingsFolder() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir_.path()));
    }
    ~SettingsFolder() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    void write(const std::string& relativePath, const std::string& text) {
        const std::string path = dir_.file(relativePath);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        writeFileBytes(path, text);
    }

private:
    TempDir dir_;
};

TEST(LinuxSettingsReal, ReadsTheProgramsOwnStoreBySectionAndKey) {
    SettingsFolder folder;
    folder.write("Zent_Quonda2/Zent_Quonda2.conf",
                 "[dns]\nMaxSize=12\nFilename=/srv/zent,cache/dns.ini\n[other]\nMaxSize=99\n");
    // A store under another organisation is not this program's.
    folder.write("Zent/Zent_Quonda2.conf", "[dns]\nMaxSize=77\nExtra=1\n");

    LinuxSettings settings;
    EXPECT_EQ(settings.GetSetting("Zent_Quonda2", "dns", "MaxSize"), "12");
    EXPECT_EQ(settings.GetSetting("Zent_Quonda2", "dns", "Filename"), "/srv/zent,cache/dns.ini");
    EXPECT_EQ(settings.GetSetting("Zent_Quonda2", "other", "MaxSize"), "99");
    EXPECT_EQ(settings.GetSetting("Zent_Quonda2", "dns", "Extra"), std::nullopt);
    EXPECT_EQ(settings.GetSetting("Zent_Quonda2", "dns", "Missing"), std::nullopt);
}

TEST(LinuxSettingsReal, NoStoreMeansNoValues) {
    SettingsFolder folder;
    LinuxSettings settings;
    EXPECT_EQ(settings.GetSetting("Zent_Quonda2", "dns", "MaxSize"), std::nullopt);
}

}  // namespace
}  // namespace zent::test
