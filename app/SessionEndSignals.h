#pragma once
#include <QObject>
#include <QSocketNotifier>
#include <memory>

// Turns SIGTERM and SIGHUP into a Qt signal on the UI thread: for this program
// they are the end of the desktop session.
class SessionEndSignals final : public QObject {
    Q_OBJECT
public:
    explicit SessionEndSignals(QObject* parent = nullptr);
    ~SessionEndSignals() override;

signals:
    void sessionEnding();

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};
