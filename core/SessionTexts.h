#pragma once
#include <cstdint>
#include <string>

// How the session pass writes times and byte counts.
namespace zent::core {

// Hours, minutes and seconds of a count of seconds, each at least two digits.
std::string FormatSeconds(std::int64_t seconds);
// The short byte-size text of the shell: "532 バイト", "1.50 KB", "15.0 MB", "150 GB".
std::string FormatByteSize(std::uint64_t bytes);
// The decimal text of a per-tick count cell as bytes; 0 when it is no number.
std::uint64_t countCellBytes(const std::string& cell);

}  // namespace zent::core
