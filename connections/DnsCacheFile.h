#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Codepage.h"

namespace zent::connections {

using CacheEntries = std::vector<std::pair<std::string, std::string>>;

// The host-name cache file: one entry per line, the address, ",", the name. Lines
// end with CR LF (LF alone is read too); a line without a comma is passed over; a
// part enclosed in double quotes is taken without them. Entries come in file order,
// duplicates included. Nothing when the file cannot be read.
std::optional<CacheEntries> readCacheFile(const std::string& path, const platform::Codepage& codepage);
// Replaces the file atomically with the entries; false when it cannot be written.
bool writeCacheFile(const std::string& path, const CacheEntries& entries, const platform::Codepage& codepage);

}  // namespace zent::connections
