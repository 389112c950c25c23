#include "CDictionary.h"

#include "CacheSettings.h"
#include "ConnectionTexts.h"
#include "FileIo.h"

namespace zent::connections {

CDictionary::CDictionary(platform::Platform& platform, const std::string& appFolder)
    : codepage_(platform.codepage), lookups_(*platform.sockets, *platform.shell) {
    auto setting = [&](const char* key) {
        return platform.settings->GetSetting(texts::SettingsApp, texts::SettingsSection, key);
    };
    MaxSize = maxSizeFromSetting(setting(texts::MaxSizeKey));
    const std::string defaultFile = appFolder + texts::CacheFile;
    platform::createFileExclusively(defaultFile, {});
    fileName_ = setting(texts::FilenameKey).value_or(defaultFile);
    if (const auto loaded = readCacheFile(fileName_, codepage_))
        for (const auto& [address, name] : *loaded) add(address, name);
}

void CDictionary::add(const std::string& key, const std::string& item) {
    if (positions_.count(key) != 0) return;
    positions_.emplace(key, entries_.size());
    entries_.emplace_back(key, item);
}

void CDictionary::CheckDictionary(const std::string& strIP, std::function<void(const std::string&)> done) {
    if (const auto known = positions_.find(strIP); known != positions_.end()) {
        done(entries_[known->second].second);
        return;
    }
    waiting_[strIP].push_back(std::move(done));
    if (!lookingUp_.insert(strIP).second) return;  // already being looked up
    lookups_.GetHostNameFromIP(strIP, [this, strIP](const HostLookup& result) { answered(strIP, result); });
}

void CDictionary::dropWaiters() { waiting_.clear(); }

std::size_t CDictionary::waiters() const {
    std::size_t count = 0;
    for (const auto& [ip, dones] : waiting_) count += dones.size();
    return count;
}

void CDictionary::answered(const std::string& ip, const HostLookup& result) {
    lookingUp_.erase(ip);
    auto waiters = waiting_.extract(ip);
    if (result.cacheable) add(ip, result.name);
    while (!entries_.empty() && static_cast<long long>(entries_.size()) > MaxSize) {
        positions_.erase(entries_.back().first);
        entries_.pop_back();
    }
    if (waiters.empty()) return;
    for (auto& done : waiters.mapped()) done(result.name);
}

void CDictionary::WriteCache() { writeCacheFile(fileName_, entries_, codepage_); }

}  // namespace zent::connections
