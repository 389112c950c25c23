#include "MonitorAlerts.h"

#include <QPointer>
#include <memory>

#include "frmDemo.h"

namespace zent::alerts {
namespace {

class DriverHolder {
public:
    explicit DriverHolder(AlertContext context) : context_(std::move(context)) {}
    ~DriverHolder() { delete driver_.data(); }
    DriverHolder(const DriverHolder&) = delete;
    DriverHolder& operator=(const DriverHolder&) = delete;

    frmDemo& driver() {
        if (!driver_) driver_ = new frmDemo(context_);
        return *driver_;
    }

private:
    AlertContext context_;
    QPointer<frmDemo> driver_;
};

}  // namespace

std::function<void(const std::string& text)> monitorAlertHook(AlertContext context) {
    auto holder = std::make_shared<DriverHolder>(std::move(context));
    return [holder](const std::string& text) {
        frmDemo& demo = holder->driver();
        demo.setText1(text);
        demo.Command1_Click();
    };
}

}  // namespace zent::alerts
