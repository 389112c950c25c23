#include "VirtualDisplay.h"

#include <chrono>

namespace zent::test {

VirtualDisplay::~VirtualDisplay() { stop(); }

std::string VirtualDisplay::start(const QString& screen, const QStringList& moreArguments) {
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.start("Xvfb", QStringList{"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"} + moreArguments);
    if (!server_.waitForStarted(10000)) return "Xvfb does not start";
    QByteArray number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!number.contains('\n') && server_.state() == QProcess::Running &&
           std::chrono::steady_clock::now() < deadline) {
        server_.waitForReadyRead(200);
        number += server_.readAllStandardOutput();
    }
    if (!number.contains('\n')) return "Xvfb gave no display number";
    name_ = ":" + QString::fromLatin1(number.left(number.indexOf('\n')).trimmed());
    return {};
}

void VirtualDisplay::stop() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(5000)) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}

}  // namespace zent::test
