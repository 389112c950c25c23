#include "PrivateTmpfs.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace zent::test {

PrivateTmpfs::PrivateTmpfs(std::size_t bytes) : mountPoint_(holder_.file("fs")) {
    if (::geteuid() != 0) {
        whyNot_ = "a private tmpfs needs root";
        return;
    }
    if (::mkdir(mountPoint_.c_str(), 0755) != 0) {
        whyNot_ = "mkdir " + mountPoint_ + ": " + std::strerror(errno);
        return;
    }
    previousNamespace_ = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    // Nothing is mounted unless the thread is in its own namespace with every
    // mount private: otherwise the tmpfs could show up on the host.
    if (::unshare(CLONE_NEWNS) != 0) {
        whyNot_ = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
        return;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        whyNot_ = std::string("mount --make-rprivate /: ") + std::strerror(errno);
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("zent-test", mountPoint_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        whyNot_ = std::string("mount tmpfs: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

PrivateTmpfs::~PrivateTmpfs() {
    if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
    if (previousNamespace_ >= 0) {
        [[maybe_unused]] const int back = ::setns(previousNamespace_, CLONE_NEWNS);
        ::close(previousNamespace_);
    }
}

std::string PrivateTmpfs::fill(std::size_t leaveFree) const {
    const std::string path = file("filler");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return path;
    const std::vector<char> block(4096, 'f');
    off_t size = 0;
    while (true) {
        const ssize_t n = ::write(fd, block.data(), block.size());
        if (n <= 0) break;
        size += n;
    }
    const off_t keep = size > static_cast<off_t>(leaveFree) ? size - static_cast<off_t>(leaveFree) : 0;
    [[maybe_unused]] const int cut = ::ftruncate(fd, keep);
    ::close(fd);
    return path;
}

}  // namespace zent::test
