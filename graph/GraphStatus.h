#pragma once

namespace zent::graph {

// Outcome of a property write, numbered like the host platform's run-time errors so a
// host that reports them can show the usual numbers.
enum class GraphStatus : int {
    Ok = 0,
    Overflow = 6,                 // a 32-bit value that does not fit the 16-bit property
    InvalidPropertyValue = 380,   // the value is refused (out of range, zero, not finite...)
    NotSupportedAtRunTime = 382,  // innerWidth / innerHeight written while the host runs
    NotPermitted = 387,           // innerWidth / innerHeight written in design mode
};

}  // namespace zent::graph
