#include "VirtualDisplay.h"

#include <QProcessEnvironment>
#include <chrono>
#include <thread>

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

int VirtualDisplay::xdotool(const QStringList& args, QString* output) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", name_);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("xdotool", args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output) *output = QString::fromUtf8(p.readAll()).trimmed();
    return p.exitCode();
}

QStringList VirtualDisplay::visibleWindows(const QString& titlePattern) const {
    QString found;
    if (xdotool({"search", "--onlyvisible", "--name", titlePattern}, &found) != 0) return {};
    return found.split('\n', Qt::SkipEmptyParts);
}

QString VirtualDisplay::waitForWindow(const QString& titlePattern, std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const QStringList found = visibleWindows(titlePattern);
        if (!found.isEmpty()) return found.first();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

}  // namespace zent::test
