#pragma once
#include "ConnectionListWidget.h"
#include "ConnectionViewer.h"

namespace zent::core {
class Form2;
class MonitorCore;
}  // namespace zent::core

namespace zent::connections {

// The connection viewer on the main window: its logic, hooked to the monitor core
// (the watcher tick, the cache save at exit), and its list on Form2's ListView5
// with the popup menu of Form2's menu host.
class MainWindowConnections {
public:
    MainWindowConnections(core::MonitorCore& core, core::Form2& window);

    ConnectionViewer viewer;
    ConnectionListWidget list;
};

}  // namespace zent::connections
