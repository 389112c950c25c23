#include "FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

namespace zent::platform {
namespace {

bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

class FdCloser {
public:
    explicit FdCloser(int fd) : fd_(fd) {}
    ~FdCloser() { ::close(fd_); }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;

private:
    int fd_;
};

// Makes a new name in the folder last, so it survives a crash (best effort).
void syncFolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    [[maybe_unused]] const int synced = ::fsync(fd);
    ::close(fd);
}

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool folderExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ensureFolder(const std::string& path) {
    if (folderExists(path)) return true;
    return ::mkdir(path.c_str(), 0755) == 0 || folderExists(path);
}

FileRead readWholeFile(const std::string& path, std::size_t limit, Oversize oversize) {
    FileRead result;
    // O_NONBLOCK: opening a FIFO that has no writer would otherwise wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::CannotOpen;
        return result;
    }
    const FdCloser closer(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return result;
    if (!S_ISREG(st.st_mode)) {
        result.status = ReadStatus::NotRegular;
        return result;
    }
    // The size is only a hint: a file may grow or shrink while it is read.
    const std::size_t expected = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    if (expected > limit && oversize == Oversize::Refuse) {
        result.status = ReadStatus::TooLarge;
        return result;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return result;

    result.bytes.reserve(std::min(expected, limit));
    char chunk[64 * 1024];
    while (true) {
        // One byte past the limit tells a file of exactly the limit from a larger one.
        const std::size_t want = std::min(sizeof chunk, limit + 1 - result.bytes.size());
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.status = ReadStatus::ReadFailed;
            return result;
        }
        if (n == 0) break;
        result.bytes.append(chunk, static_cast<std::size_t>(n));
        if (result.bytes.size() > limit) {
            // It grew past the limit while it was read.
            if (oversize == Oversize::Refuse) result.bytes.clear();
            else result.bytes.resize(limit);
            result.status = ReadStatus::TooLarge;
            return result;
        }
    }
    result.status = ReadStatus::Ok;
    return result;
}

std::string temporaryPathFor(const std::string& base) {
    static thread_local std::mt19937 random{std::random_device{}()};
    return base + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(random() % 100000);
}

std::optional<std::string> temporaryNameBase(std::string_view fileName) {
    const auto mark = fileName.rfind(".tmp");
    if (mark == std::string_view::npos || mark == 0) return std::nullopt;
    const std::string_view tail = fileName.substr(mark + 4);
    const auto dash = tail.find('-');
    if (dash == std::string_view::npos || !allDigits(tail.substr(0, dash)) || !allDigits(tail.substr(dash + 1)))
        return std::nullopt;
    return std::string(fileName.substr(0, mark));
}

std::size_t removeTemporaryFiles(const std::string& folder, const std::function<bool(const std::string&)>& ours) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const auto base = temporaryNameBase(entry->d_name);
        if (!base || !ours(*base)) continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

StagedFile::~StagedFile() {
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool StagedFile::write(const std::string& base, std::string_view bytes, const std::string& modeOf) {
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = temporaryPathFor(base);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    temp_ = temp;
    // A replacement takes over the mode and owner of the file it replaces (best effort:
    // only root may give a file away), so a private file does not become readable by all.
    struct stat old {};
    if (!modeOf.empty() && ::stat(modeOf.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // A failure is not fatal: the file then keeps our owner or its creation mode.
        [[maybe_unused]] const int ownerKept = ::fchown(fd, old.st_uid, old.st_gid);
        [[maybe_unused]] const int modeKept = ::fchmod(fd, old.st_mode & 0777);
    }
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed) return true;
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
}

StagedFile::Taken StagedFile::takeNewName(const std::string& path) {
    if (temp_.empty()) return Taken::Failed;
    // link(2) gives the file a second name and fails when that name exists, so a
    // file of that name is never replaced and never seen half written.
    if (::link(temp_.c_str(), path.c_str()) == 0) {
        ::unlink(temp_.c_str());
        temp_.clear();
        syncFolderOf(path);
        return Taken::Yes;
    }
    if (errno == EEXIST) return Taken::Exists;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return Taken::Failed;
    // A filesystem without hard links: a rename that refuses to replace does the same.
    if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        temp_.clear();
        syncFolderOf(path);
        return Taken::Yes;
    }
    return errno == EEXIST ? Taken::Exists : Taken::Failed;
}

bool StagedFile::replace(const std::string& path) {
    if (temp_.empty() || ::rename(temp_.c_str(), path.c_str()) != 0) return false;
    temp_.clear();
    syncFolderOf(path);
    return true;
}

std::optional<std::string> linkTarget(const std::string& path) {
    std::string target = path;
    // As many links as the kernel itself follows in one path.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        std::string next(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
        const ssize_t n = ::readlink(target.c_str(), next.data(), next.size());
        if (n < 0 || static_cast<std::size_t>(n) >= next.size()) return std::nullopt;
        next.resize(static_cast<std::size_t>(n));
        // A relative link is taken from the folder that holds it.
        if (!next.starts_with('/')) {
            const auto slash = target.rfind('/');
            if (slash != std::string::npos) next = target.substr(0, slash + 1) + next;
        }
        target = std::move(next);
    }
    return std::nullopt;
}

std::size_t removeTemporariesOf(const std::string& path) {
    auto removeBeside = [](const std::string& file) {
        const auto slash = file.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
        const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
        return removeTemporaryFiles(folder, [&name](const std::string& base) { return base == name; });
    };
    std::size_t removed = removeBeside(path);
    if (const auto target = linkTarget(path); target && *target != path) removed += removeBeside(*target);
    return removed;
}

bool replaceFileAtomically(const std::string& path, std::string_view bytes) {
    // A link stands for the file it leads to: that file is replaced, the link stays.
    const auto target = linkTarget(path);
    if (!target) return false;
    struct stat st {};
    if (::stat(target->c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return false;
        // The rename needs only the folder's permission; the file's own mode decides
        // whether the user may change it, as the kernel would for a write in place.
        if (::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return false;
    } else if (errno != ENOENT) {
        return false;
    }
    StagedFile staged;
    return staged.write(*target, bytes, *target) && staged.replace(*target);
}

CreateResult createFileExclusively(const std::string& path, std::string_view bytes) {
    StagedFile staged;
    if (!staged.write(path, bytes)) return CreateResult::Failed;
    switch (staged.takeNewName(path)) {
    case StagedFile::Taken::Yes: return CreateResult::Created;
    case StagedFile::Taken::Exists: return CreateResult::Exists;
    case StagedFile::Taken::Failed: break;
    }
    return CreateResult::Failed;
}

}  // namespace zent::platform
