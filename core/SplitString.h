#pragma once
#include <string>
#include <vector>

namespace zent::core {

// Splits text at every occurrence of delimiter; pieces gets the n + 1 pieces and
// the result is n, the number of delimiters found. The delimiter must not be empty.
int SplitString(const std::string& text, const std::string& delimiter, std::vector<std::string>& pieces);

}  // namespace zent::core
