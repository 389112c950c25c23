#include "KeptFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zent::platform::linuxos {

KeptFile::~KeptFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string_view> KeptFile::read(std::size_t maxBytes) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return std::nullopt;
        if (readOnce(maxBytes)) return std::string_view(buffer_.data(), length_);
        ::close(fd_);
        fd_ = -1;
    }
    return std::nullopt;
}

bool KeptFile::readOnce(std::size_t maxBytes) {
    if (buffer_.empty()) buffer_.resize(4096);
    length_ = 0;
    for (;;) {
        if (length_ == buffer_.size()) {
            if (buffer_.size() > maxBytes) return false;
            buffer_.resize(buffer_.size() * 2);
        }
        const ssize_t n = ::pread(fd_, buffer_.data() + length_, buffer_.size() - length_, static_cast<off_t>(length_));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return length_ <= maxBytes;
        length_ += static_cast<std::size_t>(n);
    }
}

}  // namespace zent::platform::linuxos
