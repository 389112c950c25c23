#include "DisplayPlatform.h"

#include <cstdlib>

namespace zent::alerts {

std::string preferredQtPlatform(const std::function<std::string(const char* name)>& environment,
                                const std::vector<std::string>& arguments) {
    if (!environment("QT_QPA_PLATFORM").empty()) return {};
    for (const auto& argument : arguments) {
        if (argument == "-platform" || argument == "--platform" || argument.rfind("-platform=", 0) == 0)
            return {};
    }
    const bool wayland = environment("XDG_SESSION_TYPE") == "wayland" || !environment("WAYLAND_DISPLAY").empty();
    if (!wayland || environment("DISPLAY").empty()) return {};
    return "xcb";
}

void preferX11OnWayland(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    const std::string platform = preferredQtPlatform(
        [](const char* name) {
            const char* value = std::getenv(name);
            return std::string(value ? value : "");
        },
        arguments);
    if (!platform.empty()) ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

}  // namespace zent::alerts
