#include "OpenFiles.h"

#include <algorithm>

#include "EnumerationLimits.h"
#include "Status.h"

namespace zent::core {
std::uint32_t EnumOpenFiles(platform::NetApi& netApi, const std::string& basePath, const std::string& userName,
                            std::vector<OpenFileEntry>& entries) {
    entries.clear();
    std::uint32_t resume = 0;
    std::uint32_t status = platform::NERR_Success;
    for (int call = 0; call < kMaxEnumerationCalls; ++call) {
        const platform::FileEnumPage page = netApi.NetFileEnum3(basePath, userName, platform::MAX_PREFERRED_LENGTH, resume);
        status = page.status;
        if (status != platform::NERR_Success && status != platform::ERROR_MORE_DATA) return status;
        const std::size_t read = std::min<std::size_t>(page.entriesread, page.records.size());
        for (std::size_t i = 0; i < read; ++i) {
            OpenFileEntry entry;
            entry.PathName = page.records[i].fi3_pathname.value_or("");
            entry.UserName = page.records[i].fi3_username.value_or("");
            entries.push_back(std::move(entry));
        }
        if (status == platform::NERR_Success) return status;
        if (read == 0) return platform::NERR_Success;  // "more" that brings nothing ends the list
    }
    return status;
}

}  // namespace zent::core
