#pragma once
#include <optional>
#include <string>

#include "FileIo.h"

namespace zent::core {

// The log message (after the stamp) that says why a settings or list file was
// not read; nothing when it was read, or is simply not there.
std::optional<std::string> unreadFileMessage(const std::string& fileName, platform::ReadStatus status);

}  // namespace zent::core
