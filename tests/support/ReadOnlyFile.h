#pragma once
#include <string>

namespace zent::test {

// Makes one existing file read-only while the object lives: a read-only bind mount
// of the file onto itself, in a mount namespace that the test process makes for
// itself (the rest of the machine never sees it). Writing the file in place fails
// with EROFS and replacing it by a rename fails with EBUSY, as on a locked file.
class ReadOnlyFile {
public:
    // Why this cannot be done here (not root, no mount namespaces); empty when it can.
    // The first call moves the calling thread into the test's own mount namespace.
    static std::string whyUnavailable();

    explicit ReadOnlyFile(std::string path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool mounted() const { return mounted_; }

private:
    std::string path_;
    bool mounted_ = false;
};

}  // namespace zent::test
