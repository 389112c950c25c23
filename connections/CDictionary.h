#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "DnsCacheFile.h"
#include "Platform.h"
#include "ReverseLookups.h"

namespace zent::connections {

// The host-name cache: IPv4 text to host name, in insertion order, at most MaxSize
// entries, loaded from its file when created and written back by WriteCache.
class CDictionary {
public:
    // Reads "MaxSize" and "Filename" and creates appFolder + "dns.ini" when missing.
    CDictionary(platform::Platform& platform, const std::string& appFolder);
    CDictionary(const CDictionary&) = delete;
    CDictionary& operator=(const CDictionary&) = delete;
    // Loads the named file (the first entry of an address wins). A big file is read
    // off the UI thread, which yields meanwhile.
    void loadFile();

    // The host name for strIP: at once (done runs before this returns) when cached;
    // else after a reverse lookup, which one address runs only once at a time. The
    // answer is added, then the newest entries are dropped while there are more than
    // MaxSize, so a full cache keeps its first entries.
    void CheckDictionary(const std::string& strIP, std::function<void(const std::string&)> done);
    // Forgets every done that still waits for an answer (a newer pass of the list
    // asks again); the lookups go on, and their answers are still cached.
    void dropWaiters();
    // How many dones wait for answers.
    std::size_t waiters() const;
    // Rewrites the cache file with the entries in insertion order, in the code page
    // the file was in. A file that was not loaded whole (unreadable, no regular
    // file, too large), or is still being loaded, is left as it is.
    void WriteCache();

    std::int16_t MaxSize = 0;
    const std::string& fileName() const { return fileName_; }
    const CacheEntries& entries() const { return entries_; }
    const ReverseLookups& lookups() const { return lookups_; }

private:
    void add(const std::string& key, const std::string& item);
    void answered(const std::string& ip, const HostLookup& result);

    platform::Platform& platform_;
    platform::Codepage codepage_;
    std::string fileName_;
    platform::Codepage fileCodepage_;
    bool loading_ = false;
    bool fileMayBeReplaced_ = false;  // loaded whole, or missing
    CacheEntries entries_;
    std::unordered_map<std::string, std::size_t> positions_;  // key -> index in entries_
    std::unordered_map<std::string, std::vector<std::function<void(const std::string&)>>> waiting_;
    std::unordered_set<std::string> lookingUp_;  // addresses whose lookup runs or waits to run
    ReverseLookups lookups_;
};

// Removes the temporaries that an interrupted save of the cache file left:
// beside appFolder + "dns.ini" and beside the file "Filename" names.
void removeInterruptedCacheSaves(platform::Platform& platform, const std::string& appFolder);

}  // namespace zent::connections
