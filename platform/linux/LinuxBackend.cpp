#include "LinuxBackend.h"

#include "LinuxInet.h"
#include "LinuxIpHelper.h"
#include "LinuxMpr.h"
#include "LinuxNetApi.h"
#include "LinuxProcesses.h"
#include "LinuxSettings.h"
#include "LinuxShell.h"
#include "LinuxSockets.h"
#include "LinuxSystem.h"
#include "QtEventPump.h"

namespace zent::platform::linuxos {
namespace {

class LinuxBackend final : public Backend {
public:
    LinuxBackend() : sockets_(pump_), netApi_(pump_), ipHelper_(pump_) {
        platform_.system = &system_;
        platform_.inet = &inet_;
        platform_.sockets = &sockets_;
        platform_.shell = &shell_;
        platform_.settings = &settings_;
        platform_.pump = &pump_;
        platform_.netApi = &netApi_;
        platform_.ipHelper = &ipHelper_;
        platform_.processes = &processes_;
        platform_.mpr = &mpr_;
        platform_.codepage = Codepage::fromLocale();
    }
    Platform& platform() override { return platform_; }

private:
    QtEventPump pump_;
    LinuxSystem system_;
    LinuxInet inet_;
    LinuxSockets sockets_;
    LinuxShell shell_;
    LinuxSettings settings_;
    LinuxNetApi netApi_;
    LinuxIpHelper ipHelper_;
    LinuxProcesses processes_;
    LinuxMpr mpr_;
    Platform platform_;
};

}  // namespace

std::unique_ptr<Backend> makeLinuxBackend() { return std::make_unique<LinuxBackend>(); }

}  // namespace zent::platform::linuxos
