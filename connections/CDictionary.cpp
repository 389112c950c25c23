#include "CDictionary.h"

#include <new>

#include "CacheSettings.h"
#include "ConnectionTexts.h"
#include "FileIo.h"

namespace zent::connections {

CDictionary::CDictionary(platform::Platform& platform, const std::string& appFolder)
    : platform_(platform),
      codepage_(platform.codepage),
      fileCodepage_(platform.codepage),
      lookups_(*platform.sockets, *platform.shell) {
    auto setting = [&](const char* key) {
        return platform.settings->GetSetting(texts::SettingsApp, texts::SettingsSection, key);
    };
    MaxSize = maxSizeFromSetting(setting(texts::MaxSizeKey));
    const std::string defaultFile = appFolder + texts::CacheFile;
    platform::createFileExclusively(defaultFile, {});
    fileName_ = setting(texts::FilenameKey).value_or(defaultFile);
}

void CDictionary::loadFile() {
    if (loading_) return;
    loading_ = true;
    struct Loaded {
        CacheFileRead read;
        CacheEntries entries;
        std::unordered_map<std::string, std::size_t> positions;
    } loaded;
    const std::string path = fileName_;
    const platform::Codepage codepage = codepage_;
    auto load = [&loaded, &path, &codepage] {
        try {
            loaded.read = readCacheFile(path, codepage);
            for (auto& [address, name] : loaded.read.entries)
                if (loaded.positions.emplace(address, loaded.entries.size()).second)
                    loaded.entries.emplace_back(std::move(address), std::move(name));
            loaded.read.entries = {};
        } catch (const std::bad_alloc&) {
            loaded = {};  // too big to hold: the cache starts empty and the file stays
        }
    };
    if (platform_.pump != nullptr) platform_.pump->runAside(load);
    else load();
    loading_ = false;

    fileCodepage_ = loaded.read.codepage;
    fileMayBeReplaced_ = loaded.read.mayBeReplaced();
    // Whatever came in while the file was read goes after the file's entries.
    CacheEntries meanwhile = std::move(entries_);
    entries_ = std::move(loaded.entries);
    positions_ = std::move(loaded.positions);
    for (const auto& [address, name] : meanwhile) add(address, name);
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

void CDictionary::WriteCache() {
    if (loading_ || !fileMayBeReplaced_) return;
    writeCacheFile(fileName_, entries_, fileCodepage_, codepage_);
}

void removeInterruptedCacheSaves(platform::Platform& platform, const std::string& appFolder) {
    const std::string defaultFile = appFolder + texts::CacheFile;
    platform::removeTemporariesOf(defaultFile);
    const auto named = platform.settings->GetSetting(texts::SettingsApp, texts::SettingsSection, texts::FilenameKey);
    if (named && !named->empty() && *named != defaultFile) platform::removeTemporariesOf(*named);
}

}  // namespace zent::connections
