#pragma once
#include "Settings.h"

namespace zent::platform::linuxos {

class LinuxSettings final : public Settings {
public:
    std::optional<std::string> GetSetting(const std::string& appName, const std::string& section,
                                          const std::string& key) override;
};

}  // namespace zent::platform::linuxos
