#include "ReadOnlyFile.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace zent::test {
namespace {

// Empty when the process has its own mount namespace, with nothing shared back.
std::string enterOwnMountNamespace() {
    static const std::string reason = [] {
        if (::geteuid() != 0) return std::string("a read-only bind mount needs root");
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("unshare(CLONE_NEWNS) failed: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("making the mounts private failed: ") + std::strerror(errno);
        return std::string();
    }();
    return reason;
}

}  // namespace

std::string ReadOnlyFile::whyUnavailable() { return enterOwnMountNamespace(); }

ReadOnlyFile::ReadOnlyFile(std::string path) : path_(std::move(path)) {
    if (!enterOwnMountNamespace().empty()) return;
    if (::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    mounted_ = true;
    ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
}

ReadOnlyFile::~ReadOnlyFile() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

}  // namespace zent::test
