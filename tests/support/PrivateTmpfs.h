#pragma once
#include <cstddef>
#include <string>

#include "TempDir.h"

namespace zent::test {

// A tmpfs of a fixed size, for tests that need a filesystem that fills up. The
// calling thread first moves into a mount namespace of its own with every mount
// private, so nothing mounted here is seen outside the test; the destructor
// unmounts it and returns the thread to the namespace it came from.
class PrivateTmpfs {
public:
    explicit PrivateTmpfs(std::size_t bytes);
    ~PrivateTmpfs();
    PrivateTmpfs(const PrivateTmpfs&) = delete;
    PrivateTmpfs& operator=(const PrivateTmpfs&) = delete;

    // Why the tmpfs could not be mounted; empty when it is.
    const std::string& whyNot() const { return whyNot_; }
    const std::string& path() const { return mountPoint_; }
    std::string file(const std::string& name) const { return mountPoint_ + "/" + name; }

    // Writes a filler file until the filesystem is full, then gives back about
    // leaveFree bytes of it. Returns the filler's path.
    std::string fill(std::size_t leaveFree = 0) const;

private:
    TempDir holder_;
    std::string mountPoint_;
    std::string whyNot_;
    int previousNamespace_ = -1;
    bool mounted_ = false;
};

}  // namespace zent::test
