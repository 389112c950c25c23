#pragma once
#include <QProcess>
#include <QProcessEnvironment>

#include "TempDir.h"
#include "VirtualDisplay.h"

// The built zent-quonda2 binary, run by end-to-end tests.
namespace zent::test {

// This process's environment with the program's application and runtime folders
// in appDir and Qt on its offscreen platform.
QProcessEnvironment builtProgramEnvironment(const TempDir& appDir);

// The program's windows on display: Qt on X, in a UTF-8 locale.
void putOnDisplay(QProcessEnvironment& env, const VirtualDisplay& display);

// Starts the built binary in env; false when it has not started within ten seconds.
bool startBuiltProgram(QProcess& program, const QProcessEnvironment& env,
                       QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel);

// Kills the program if it still runs (a test's tear-down).
void killBuiltProgram(QProcess& program);

}  // namespace zent::test
