#pragma once
#include "SimMachine.h"

// Fills the simulated machine with a small LAN for running the program without
// real servers: two interfaces whose counters move, a few sessions and open files,
// and a LAN for the tool window.
void setUpSimDemo(zent::platform::sim::SimMachine& machine);
