#pragma once
#include <string>

#include "System.h"

namespace zent::core {

// "[YYYY/MM/DD HH:MM:SS]" for one clock reading.
std::string logStamp(const platform::LocalTime& time);
// "YYYYMMDD", the date part of dated log names.
std::string datedStem(const platform::LocalTime& time);
// Replaces control characters (CR, LF, TAB, NEL, ...) and line separators by
// blanks, so text from other machines cannot start a forged line in a log file.
std::string plainLogText(const std::string& text);

}  // namespace zent::core
