#include "SmbBrowser.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include "Codepage.h"
#include "Status.h"

#ifdef ZENT_HAVE_SMBCLIENT
#include <libsmbclient.h>
#endif

namespace zent::platform::linuxos {
namespace {

// Each network operation gives up after this; finding the master browser by
// broadcast has its own short waits.
constexpr int kOperationTimeoutMs = 5000;
// A browse list longer than this is cut: no LAN has that many.
constexpr std::size_t kMaxEntries = 10000;

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

#ifdef ZENT_HAVE_SMBCLIENT

std::uint32_t statusOfErrno(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        case ETIMEDOUT:
            return ERROR_TIMEOUT;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case ENETUNREACH:
        case EHOSTUNREACH:
        case ENETDOWN:
        case ECONNREFUSED:
            return ERROR_NO_NETWORK;
        default:
            return ERROR_BAD_NETPATH;
    }
}

// Anonymous: no user, no password.
void anonymousAuth(SMBCCTX*, const char*, const char*, char* workgroup, int workgroupLength, char* user,
                   int userLength, char* password, int passwordLength) {
    (void)workgroup;
    (void)workgroupLength;
    if (userLength > 0) user[0] = '\0';
    if (passwordLength > 0) password[0] = '\0';
}

void quietLog(void*, int, const char*) {}

// A libsmbclient context that lives for one browse.
class BrowseContext {
public:
    explicit BrowseContext(const std::string& conf) : context_(smbc_new_context()) {
        if (context_ == nullptr) return;
        smbc_setDebug(context_, 0);
        smbc_setLogCallback(context_, nullptr, &quietLog);
        smbc_setFunctionAuthDataWithContext(context_, &anonymousAuth);
        smbc_setTimeout(context_, kOperationTimeoutMs);
        smbc_setOptionUseKerberos(context_, false);
        smbc_setOptionFallbackAfterKerberos(context_, true);
        smbc_setOptionNoAutoAnonymousLogin(context_, false);
        smbc_setOptionUseCCache(context_, false);
        // Every master browser's list, merged: a small LAN has few.
        smbc_setOptionBrowseMaxLmbCount(context_, 0);
        if (!conf.empty()) smbc_setConfiguration(context_, conf.c_str());
        smbc_setOptionProtocols(context_, "NT1", "NT1");
        if (smbc_init_context(context_) == nullptr) {
            smbc_free_context(context_, 1);
            context_ = nullptr;
        }
    }
    BrowseContext(const BrowseContext&) = delete;
    BrowseContext& operator=(const BrowseContext&) = delete;
    ~BrowseContext() {
        if (context_ != nullptr) smbc_free_context(context_, 1);
    }
    SMBCCTX* get() const { return context_; }

private:
    SMBCCTX* context_;
};

NetResource entryOf(const smbc_dirent& entry) {
    NetResource resource;
    resource.dwScope = RESOURCE_GLOBALNET;
    resource.dwType = RESOURCETYPE_ANY;
    resource.dwUsage = RESOURCEUSAGE_CONTAINER;
    resource.lpProvider = kWindowsNetworkProvider;
    // The name and comment come from other machines: held as valid UTF-8.
    const std::string name = sanitizeUtf8(std::string(entry.name, ::strnlen(entry.name, entry.namelen + 1)));
    if (entry.smbc_type == SMBC_WORKGROUP) {
        resource.dwDisplayType = RESOURCEDISPLAYTYPE_DOMAIN;
        resource.lpRemoteName = name;
    } else {
        resource.dwDisplayType = RESOURCEDISPLAYTYPE_SERVER;
        resource.lpRemoteName = "\\\\" + name;
    }
    if (entry.comment != nullptr) resource.lpComment = sanitizeUtf8(std::string(entry.comment, ::strnlen(entry.comment, entry.commentlen + 1)));
    return resource;
}

#endif

}  // namespace

std::string browseUrl(const std::string& domain) {
    static const char* const hex = "0123456789ABCDEF";
    std::string url = "smb://";
    for (const char c : domain) {
        const auto byte = static_cast<unsigned char>(c);
        if (unreserved(byte)) {
            url += c;
        } else {
            url += '%';
            url += hex[byte >> 4];
            url += hex[byte & 0x0F];
        }
    }
    return url;
}

BrowseResult browseContainer(const std::string& domain, const std::string& conf) {
    BrowseResult result;
#ifdef ZENT_HAVE_SMBCLIENT
    // libsmbclient keeps settings and state for the whole process, and this build
    // has no thread support of its own: it is used by one thread at a time.
    static std::mutex oneAtATime;
    std::lock_guard lock(oneAtATime);
    const BrowseContext context(conf);
    if (context.get() == nullptr) {
        result.status = ERROR_NO_NETWORK;
        return result;
    }
    SMBCCTX* ctx = context.get();
    errno = 0;
    SMBCFILE* dir = smbc_getFunctionOpendir(ctx)(ctx, browseUrl(domain).c_str());
    if (dir == nullptr) {
        result.status = statusOfErrno(errno);
        return result;
    }
    const unsigned wanted = domain.empty() ? SMBC_WORKGROUP : SMBC_SERVER;
    while (const smbc_dirent* entry = smbc_getFunctionReaddir(ctx)(ctx, dir)) {
        if (entry->smbc_type != wanted || entry->namelen == 0) continue;
        result.entries.push_back(entryOf(*entry));
        if (result.entries.size() == kMaxEntries) break;
    }
    smbc_getFunctionClosedir(ctx)(ctx, dir);
#else
    (void)domain;
    (void)conf;
    result.status = ERROR_NOT_SUPPORTED;
#endif
    return result;
}

}  // namespace zent::platform::linuxos
