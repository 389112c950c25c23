#include "BuiltProgram.h"

#include <QString>

namespace zent::test {

QProcessEnvironment builtProgramEnvironment(const TempDir& appDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZENT_APPDIR", QString::fromStdString(appDir.path()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(appDir.path()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

void putOnDisplay(QProcessEnvironment& env, const VirtualDisplay& display) {
    env.insert("DISPLAY", display.name());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("LANG", "C.UTF-8");
}

bool startBuiltProgram(QProcess& program, const QProcessEnvironment& env, QProcess::ProcessChannelMode channels) {
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(channels);
    program.start(ZENT_BINARY_PATH, {});
    return program.waitForStarted(10000);
}

void killBuiltProgram(QProcess& program) {
    if (program.state() == QProcess::NotRunning) return;
    program.kill();
    program.waitForFinished(5000);
}

}  // namespace zent::test
