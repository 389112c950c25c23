#pragma once
#include <QIcon>
#include <string>
#include <unordered_map>

#include "Shell.h"

namespace zent::connections {

// The icons of the connection list's programs, one per path for the whole run:
// the desktop's icon for the program (a theme icon, or an icon file), the generic
// executable icon when there is none, and our own question mark for a row
// without a path.
class ProgramIconCache {
public:
    explicit ProgramIconCache(platform::Shell& shell);

    const QIcon& iconFor(const std::string& path);
    const QIcon& questionIcon() const { return question_; }
    const QIcon& genericIcon() const { return generic_; }

private:
    QIcon iconOf(const platform::ProgramIcon& program) const;

    platform::Shell& shell_;
    QIcon question_;
    QIcon generic_;
    std::unordered_map<std::string, QIcon> icons_;
};

}  // namespace zent::connections
