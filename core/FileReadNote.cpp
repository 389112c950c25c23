#include "FileReadNote.h"

#include "CoreTexts.h"

namespace zent::core {

std::optional<std::string> unreadFileMessage(const std::string& fileName, platform::ReadStatus status) {
    using platform::ReadStatus;
    switch (status) {
    case ReadStatus::Ok:
    case ReadStatus::Missing: return std::nullopt;
    case ReadStatus::NotRegular: return "  " + fileName + texts::FileNotRegular;
    case ReadStatus::TooLarge: return "  " + fileName + texts::FileTooLarge;
    case ReadStatus::CannotOpen:
    case ReadStatus::ReadFailed: break;
    }
    return "  " + fileName + texts::FileUnreadable;
}

}  // namespace zent::core
