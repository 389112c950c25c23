#pragma once
#include <memory>
#include <string>

#include "Platform.h"
#include "SimMachine.h"

// The demo (ZENT_PLATFORM=sim): the simulated machine's network and system families
// with the real desktop (tray icon, message boxes, popups, browser), so the program
// shows itself working on any desktop without Samba.

// Fills the simulated machine with a small LAN: two interfaces whose counters move,
// open files, sessions that change every few seconds (a machine joins, one leaves,
// a machine on the demo's deny list joins and is cut, all leave), over and over, and a
// few TCP connections of two programs, and a LAN for the tool window.
void setUpSimDemo(zent::platform::sim::SimMachine& machine);

// The simulated machine behind the real desktop shell.
std::unique_ptr<zent::platform::Backend> makeSimDemoBackend();

// The demo keeps its files apart: in "demo/" under the usual application folder,
// unless ZENT_APPDIR chose the folder.
std::string simDemoAppDir(const std::string& appDir, bool chosenByEnvironment);

// Puts the demo's settings (a three-second tick, the window shown) and its deny list
// into the folder when they are missing there.
void seedSimDemoFiles(const std::string& appDir);
