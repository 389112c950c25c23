#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Codepage.h"
#include "FileIo.h"

namespace zent::connections {

using CacheEntries = std::vector<std::pair<std::string, std::string>>;

// What reading the host-name cache file gave: its entries in file order,
// duplicates included, how the read went, and the code page the file is in.
struct CacheFileRead {
    platform::ReadStatus status = platform::ReadStatus::CannotOpen;
    CacheEntries entries;
    platform::Codepage codepage{"UTF-8"};
    // Only a file that was read whole, or that is not there, may be replaced.
    bool mayBeReplaced() const {
        return status == platform::ReadStatus::Ok || status == platform::ReadStatus::Missing;
    }
};

// The host-name cache file: one entry per line, the address, ",", the name. Lines
// end with CR LF (LF alone is read too); a line without a comma is passed over; a
// field enclosed in double quotes is taken without them. Of a file larger than the
// read limit its first whole lines are read. Text that is not valid in codepage is
// read as CP932 (Codepage::forFileText).
CacheFileRead readCacheFile(const std::string& path, const platform::Codepage& codepage);
// Replaces the file atomically with the entries, in codepage unless that cannot
// hold them (then in fallback); false when it cannot be written. A field that the
// reader would take otherwise (one enclosed in quotes) is written in quotes, so
// every entry reads back as it was.
bool writeCacheFile(const std::string& path, const CacheEntries& entries, const platform::Codepage& codepage,
                    const platform::Codepage& fallback);

}  // namespace zent::connections
