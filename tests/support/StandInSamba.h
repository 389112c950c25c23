#pragma once
#include <sys/types.h>

#include <QProcessEnvironment>
#include <string>

#include "TempDir.h"

namespace zent::test {

// Stand-ins for Samba's tools in a folder of the test's own, for the built binary:
// a live process called "smbd" named by its pid file, so that the session pass
// asks smbstatus, and a testparm that names that pid folder. The test writes the
// smbstatus (or any other tool) it needs with tool().
class StandInSamba {
public:
    explicit StandInSamba(const TempDir& dir);
    ~StandInSamba();
    StandInSamba(const StandInSamba&) = delete;
    StandInSamba& operator=(const StandInSamba&) = delete;

    // Why the stand-ins could not be made, or empty.
    const std::string& failure() const { return failure_; }
    // Writes bin/<name>, a shell script with body, on the program's PATH.
    void tool(const std::string& name, const std::string& body) const;
    // PATH holds only the stand-ins; the Samba tools read the test's smb.conf.
    void addTo(QProcessEnvironment& env) const;

private:
    const TempDir& dir_;
    pid_t smbd_ = -1;
    std::string failure_;
};

}  // namespace zent::test
