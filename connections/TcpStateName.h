#pragma once
#include <string>

namespace zent::connections {

// The name of a TCP state given as decimal text ("5" gives "ESTABLISHED"); an exact
// comparison, so "05", "13" and the empty text give empty text.
std::string TcpStateName(const std::string& state);

}  // namespace zent::connections
