#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Mpr.h"

namespace zent::platform::linuxos {

// One container of the SMB browse list, read whole through libsmbclient.
struct BrowseResult {
    std::uint32_t status = 0;  // 0, or why the container could not be read
    std::vector<NetResource> entries;
};

// The libsmbclient address of a container: "smb://" for the top level, "smb://"
// and the percent-encoded domain name for a domain.
std::string browseUrl(const std::string& domain);

// Reads the domains and workgroups (domain empty) or a domain's machines, as
// entries of the Windows network provider. Anonymous, SMB1 (browse lists are not
// served over later versions), with libsmbclient's time-outs, in the calling
// thread's network namespace; conf names the smb.conf to read (empty: the
// system's). Blocks; one browse runs at a time.
BrowseResult browseContainer(const std::string& domain, const std::string& conf);

}  // namespace zent::platform::linuxos
