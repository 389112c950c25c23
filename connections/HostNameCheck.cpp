#include "HostNameCheck.h"

namespace zent::connections {

bool isPlainHostName(const std::string& name) {
    if (name.empty() || name.size() > 253) return false;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

}  // namespace zent::connections
