#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zent::platform::linuxos {

// A small file that is read again and again, such as a /proc or sysfs file whose
// text the kernel makes anew at each read: its descriptor is opened at the first
// read and kept, so a read costs no path walk. A descriptor that fails is reopened
// once (a sysfs file whose device went away and came back).
class KeptFile {
public:
    explicit KeptFile(std::string path) : path_(std::move(path)) {}
    ~KeptFile();
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    // The whole text, valid until the next read; nothing when the file cannot be read
    // or holds more than maxBytes.
    std::optional<std::string_view> read(std::size_t maxBytes = 16u << 20);

private:
    bool readOnce(std::size_t maxBytes);

    std::string path_;
    int fd_ = -1;
    std::vector<char> buffer_;
    std::size_t length_ = 0;
};

}  // namespace zent::platform::linuxos
