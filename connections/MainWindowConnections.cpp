#include "MainWindowConnections.h"

#include "Form2.h"
#include "MonitorCore.h"

namespace zent::connections {

MainWindowConnections::MainWindowConnections(core::MonitorCore& core, core::Form2& window)
    : viewer(core), list(viewer, *window.ListView5, *window.ResolveHostchk, window.menuHost(), *core.platform.shell) {}

}  // namespace zent::connections
