#pragma once
#include <memory>
#include <string>

#include "Codepage.h"
#include "EventPump.h"
#include "Inet.h"
#include "IpHelper.h"
#include "Mpr.h"
#include "NetApi.h"
#include "Processes.h"
#include "Settings.h"
#include "Shell.h"
#include "Sockets.h"
#include "Status.h"
#include "System.h"

// The machine the program runs on: one object per interface family. The backend
// that builds it owns the families; the pointers stay valid while it lives.
namespace zent::platform {

struct Platform {
    System* system = nullptr;
    Inet* inet = nullptr;
    Sockets* sockets = nullptr;
    Shell* shell = nullptr;
    Settings* settings = nullptr;
    EventPump* pump = nullptr;
    NetApi* netApi = nullptr;
    IpHelper* ipHelper = nullptr;
    Processes* processes = nullptr;
    Mpr* mpr = nullptr;
    Codepage codepage{"UTF-8"};
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual Platform& platform() = 0;
};

// "linux" or "sim", from ZENT_PLATFORM; linux when unset.
std::string backendNameFromEnvironment();

}  // namespace zent::platform
