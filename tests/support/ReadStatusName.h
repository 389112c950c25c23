#pragma once
#include <ostream>

#include "FileIo.h"

namespace zent::platform {

// Names the read results in test output and in what child processes report.
inline const char* readStatusName(ReadStatus status) {
    switch (status) {
    case ReadStatus::Ok: return "Ok";
    case ReadStatus::Missing: return "Missing";
    case ReadStatus::CannotOpen: return "CannotOpen";
    case ReadStatus::NotRegular: return "NotRegular";
    case ReadStatus::TooLarge: return "TooLarge";
    case ReadStatus::ReadFailed: return "ReadFailed";
    }
    return "?";
}

inline void PrintTo(ReadStatus status, std::ostream* os) { *os << readStatusName(status); }

}  // namespace zent::platform
