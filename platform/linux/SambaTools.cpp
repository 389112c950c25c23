#include "SambaTools.h"

#include <unistd.h>

#include <QDateTime>
#include <vector>

#include "ChildProcess.h"
#include "SambaToolStatus.h"
#include "Status.h"

namespace zent::platform::linuxos {
namespace {

// smbstatus prints about 1.5 kB for each open file; this holds some ten thousand.
constexpr ChildLimits kStatusLimits{std::chrono::milliseconds(15000), 32u << 20};
constexpr ChildLimits kControlLimits{std::chrono::milliseconds(5000), 64u << 10};

std::vector<std::string> withConf(std::string tool, const std::string& conf) {
    std::vector<std::string> argv{std::move(tool)};
    if (!conf.empty()) {
        argv.push_back("-s");
        argv.push_back(conf);
    }
    return argv;
}

}  // namespace

SambaTools::StatusRead SambaTools::readStatus(const std::string& conf) {
    StatusRead read;
    if (presence_.running(conf) == false) {
        read.status = NERR_ServiceNotInstalled;
        return read;
    }
    std::vector<std::string> argv = withConf("smbstatus", conf);
    argv.push_back("--json");
    const ChildResult run = runChild(argv, kStatusLimits);
    read.status = statusOfToolRun(run, ::geteuid() == 0);
    if (read.status != NERR_Success) return read;
    auto report = SmbStatusParser::parse(run.out, QDateTime::currentSecsSinceEpoch());
    if (!report) {
        read.status = ERROR_BAD_NETPATH;
        return read;
    }
    read.report = std::move(*report);
    read.startTicks = run.startTicks;
    return read;
}

std::uint32_t SambaTools::shutdownServer(pid_t pid, const std::string& conf) {
    std::vector<std::string> argv = withConf("smbcontrol", conf);
    argv.push_back(std::to_string(pid));
    argv.push_back("shutdown");
    return statusOfToolRun(runChild(argv, kControlLimits), ::geteuid() == 0);
}

}  // namespace zent::platform::linuxos
