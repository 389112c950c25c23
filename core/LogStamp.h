#pragma once
#include <string>

#include "System.h"

namespace zent::core {

// "[YYYY/MM/DD HH:MM:SS]" for one clock reading.
std::string logStamp(const platform::LocalTime& time);
// "YYYYMMDD", the date part of dated log names.
std::string datedStem(const platform::LocalTime& time);
// Replaces control characters (CR, LF, TAB, NEL, ...), line separators and the
// invisible and bidirectional format characters by blanks, so text from other
// machines can neither start a forged line in a log file nor read as another name.
std::string plainLogText(const std::string& text);

}  // namespace zent::core
