#pragma once
#include <string>

namespace zent::core {

// The application folder, ending with "/": ZENT_APPDIR when set; else the
// executable's folder when it is writable and not a system folder (/usr, /bin,
// /opt, /etc, ...); else the per-user data folder.
std::string chooseAppDir(const std::string& fromEnvironment, const std::string& executableDir,
                         const std::string& userDataDir);

// Puts the state icons into the folder when they are missing there.
void installIcons(const std::string& appDir);

}  // namespace zent::core
