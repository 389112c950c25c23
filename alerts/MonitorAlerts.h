#pragma once
#include <functional>
#include <string>

#include "frmAlertWindow.h"

namespace zent::alerts {

// The monitor's way to its popups: each call writes the alert text into the driver's
// Text1 and calls its Command1_Click, which raises one popup. The driver's hidden
// window is made on the first call and goes with the last copy of the hook. A failure
// to raise the popup reaches the caller.
std::function<void(const std::string& text)> monitorAlertHook(AlertContext context);

}  // namespace zent::alerts
