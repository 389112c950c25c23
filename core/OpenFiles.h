#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "NetApi.h"

namespace zent::core {

// One file open on the shares.
struct OpenFileEntry {
    std::int32_t Id = 0;
    std::int32_t Permissions = 0;
    std::int32_t NumLocks = 0;
    std::string PathName;
    std::string UserName;
};

// Every open file, gathered over as many calls as the server needs. Returns the
// last call's status: 0 when complete; entries gathered before a failure are kept
// in entries, but the caller drops them on a failure status.
std::uint32_t EnumOpenFiles(platform::NetApi& netApi, const std::string& basePath, const std::string& userName,
                            std::vector<OpenFileEntry>& entries);

}  // namespace zent::core
