#pragma once
#include <optional>
#include <string>

// The per-user settings store, read only.
namespace zent::platform {

class Settings {
public:
    virtual ~Settings() = default;
    virtual std::optional<std::string> GetSetting(const std::string& appName, const std::string& section,
                                                  const std::string& key) = 0;
};

}  // namespace zent::platform
