#pragma once
#include <functional>
#include <string>
#include <vector>

namespace zent::alerts {

// Wayland lets no program place its own windows, so popups could not stand at the lower
// right. Where the session is Wayland and an X server is there too (XWayland), the
// program runs on X instead: "xcb". Empty when the user chose a platform
// (QT_QPA_PLATFORM or -platform) or when there is no X server to go to.
std::string preferredQtPlatform(const std::function<std::string(const char* name)>& environment,
                                const std::vector<std::string>& arguments);

// Sets QT_QPA_PLATFORM to the preferred platform, if any; before the application object
// is made.
void preferX11OnWayland(int argc, char** argv);

}  // namespace zent::alerts
