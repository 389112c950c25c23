#include "SplitString.h"

namespace zent::core {

int SplitString(const std::string& text, const std::string& delimiter, std::vector<std::string>& pieces) {
    pieces.clear();
    if (delimiter.empty()) {
        pieces.push_back(text);
        return 0;
    }
    std::size_t start = 0;
    for (;;) {
        const auto found = text.find(delimiter, start);
        if (found == std::string::npos) break;
        pieces.push_back(text.substr(start, found - start));
        start = found + delimiter.size();
    }
    pieces.push_back(text.substr(start));
    return static_cast<int>(pieces.size() - 1);
}

}  // namespace zent::core
