#include "Platform.h"

#include <cstdlib>

namespace zent::platform {

std::string backendNameFromEnvironment() {
    const char* name = std::getenv("ZENT_PLATFORM");
    if (name == nullptr || *name == '\0') return "linux";
    return name;
}

}  // namespace zent::platform
