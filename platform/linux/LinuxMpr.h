#pragma once
#include <memory>

#include "Mpr.h"
#include "NetResourceEnumerations.h"

namespace zent::platform::linuxos {

// The SMB browse list through libsmbclient: opening an enumeration reads the whole
// container on a worker (SmbBrowser) and answers from the event loop; the entries
// are then handed out from memory. Reads the client conf (ZENT_SMB_CLIENT_CONF)
// when one is named. Only the top level and domains can be opened.
class LinuxMpr final : public Mpr {
public:
    void WNetOpenEnum(std::uint32_t dwScope, std::uint32_t dwType, std::uint32_t dwUsage, const NetResource& container,
                      std::function<void(std::uint32_t, EnumHandle)> done) override;
    std::uint32_t WNetEnumResource(EnumHandle handle, std::uint32_t& count, std::vector<NetResource>& entries,
                                   std::uint32_t bufferSize) override;
    std::uint32_t WNetCloseEnum(EnumHandle handle) override;

private:
    // Shared with the answers still to come, which may outlive this object.
    std::shared_ptr<NetResourceEnumerations> open_ = std::make_shared<NetResourceEnumerations>();
};

}  // namespace zent::platform::linuxos
