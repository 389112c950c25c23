#pragma once
#include <string>

namespace zent::connections {

// True when a resolver's answer is a plain host name: ASCII letters, digits, "-",
// "_" and ".", at most 253 characters. Anything else (a comma, a line break, a
// control or non-ASCII character) could corrupt the cache file or forge list text.
bool isPlainHostName(const std::string& name);

}  // namespace zent::connections
