#include "StandInSamba.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QString>
#include <filesystem>

extern char** environ;

namespace zent::test {

StandInSamba::StandInSamba(const TempDir& dir) : dir_(dir) {
    std::error_code error;
    std::filesystem::create_directory(dir.file("bin"), error);
    std::filesystem::create_directory(dir.file("run"), error);
    const std::string smbd = dir.file("smbd");  // a copy of sleep, so its name is "smbd"
    std::filesystem::copy_file("/bin/sleep", smbd, error);
    if (error) {
        failure_ = "cannot copy /bin/sleep: " + error.message();
        return;
    }
    char* argv[] = {const_cast<char*>(smbd.c_str()), const_cast<char*>("300"), nullptr};
    if (::posix_spawn(&smbd_, smbd.c_str(), nullptr, nullptr, argv, environ) != 0) {
        smbd_ = -1;
        failure_ = "cannot start the stand-in smbd";
        return;
    }
    writeFileBytes(dir.file("run/smbd.pid"), std::to_string(smbd_) + "\n");
    tool("testparm", "echo '" + dir.file("run") + "'");
}

StandInSamba::~StandInSamba() {
    if (smbd_ <= 0) return;
    ::kill(smbd_, SIGKILL);
    ::waitpid(smbd_, nullptr, 0);
}

void StandInSamba::tool(const std::string& name, const std::string& body) const {
    const std::string path = dir_.file("bin/" + name);
    writeFileBytes(path, "#!/bin/sh\nPATH=/usr/bin:/bin\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
}

void StandInSamba::addTo(QProcessEnvironment& env) const {
    env.insert("PATH", QString::fromStdString(dir_.file("bin")));
    env.insert("ZENT_SMB_CONF", QString::fromStdString(dir_.file("smb.conf")));
}

}  // namespace zent::test
