// Runs one of the network tools on the real machine and prints what it gave, so a
// test can run it inside a network namespace of its own (`ip netns exec`), where
// every thread of it, workers included, sees that namespace's LAN. It writes what
// it gave into a file, apart from anything the libraries print:
//   zent_tools_probe <file> survey             the LAN machine list, as the window's text
//   zent_tools_probe <file> send <to> <text>   a messenger send: its status
#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "LanSurvey.h"
#include "LinuxBackend.h"
#include "Messenger.h"

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (argc < 3) {
        std::cerr << "usage: zent_tools_probe <file> survey | send <to> <text>\n";
        return 2;
    }
    std::ofstream result(argv[1], std::ios::binary | std::ios::trunc);
    auto backend = zent::platform::linuxos::makeLinuxBackend();
    zent::platform::Platform& platform = backend->platform();
    const std::string what = argv[2];
    if (what == "send" && argc == 5) {
        const std::string sender = platform.system->GetComputerName(16).value_or("");
        zent::tools::startMessengerSend(*platform.netApi, argv[3], sender, argv[4], [&](std::uint32_t status) {
            result << status << std::flush;
            std::_Exit(0);
        });
        QTimer::singleShot(120000, [] { std::_Exit(3); });  // never hangs a test
        return QApplication::exec();
    }
    if (what != "survey") return 2;
    std::string text;
    zent::tools::LanSurvey survey(platform, {[&](const std::string& piece) { text += piece; },
                                             [&] { QCoreApplication::exit(0); }});
    QTimer::singleShot(120000, [] { QCoreApplication::exit(3); });  // never hangs a test
    survey.start();
    const int code = QApplication::exec();
    result << text << std::flush;
    std::_Exit(code);  // the workers may still wait on the network
}
