#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <string>

namespace zent::test {

// A private Xvfb for a test: the server picks the first free display number itself
// and prints it once it accepts clients; TCP is off, so only local clients reach it.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts the server with one screen ("1280x1024x24") and any further arguments;
    // why it did not come up, or empty once it accepts clients.
    std::string start(const QString& screen, const QStringList& moreArguments = {});
    // Ends the server with a signal it handles, so it removes its socket and lock file.
    void stop();

    // The DISPLAY value for clients (":3").
    const QString& name() const { return name_; }

    // Runs xdotool on this display; its exit code (-1 when it hangs), and what it
    // printed in output.
    int xdotool(const QStringList& args, QString* output = nullptr) const;
    // The ids of the visible windows whose title matches the pattern.
    QStringList visibleWindows(const QString& titlePattern) const;
    // The first visible window whose title matches, once one shows; empty after limit.
    QString waitForWindow(const QString& titlePattern, std::chrono::milliseconds limit) const;

private:
    QProcess server_;
    QString name_;
};

}  // namespace zent::test
