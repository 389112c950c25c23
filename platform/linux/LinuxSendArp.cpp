#include <arpa/inet.h>

#include <algorithm>

#include "AnswerLater.h"
#include "LinuxIpHelper.h"
#include "NeighbourTable.h"
#include "Status.h"

namespace zent::platform::linuxos {
namespace {

// Neighbours on a LAN answer within milliseconds; the kernel asks again each second.
constexpr std::chrono::milliseconds kArpLimit(1500);

// Addresses that name no single machine of the LAN.
bool askable(std::uint32_t networkOrder) {
    const std::uint32_t address = ntohl(networkOrder);
    const std::uint32_t first = address >> 24;
    return address != 0 && address != 0xFFFFFFFFu && first != 127 && first != 0 && first < 224;
}

struct ArpAnswer {
    std::uint32_t status = NERR_Success;
    std::vector<std::uint8_t> address;
};

}  // namespace

void LinuxIpHelper::SendARP(std::uint32_t destIp, std::uint32_t, std::uint32_t phyAddrLen,
                            std::function<void(std::uint32_t, std::vector<std::uint8_t>)> done) {
    answerLater<ArpAnswer>(
        [destIp, phyAddrLen] {
            if (!askable(destIp) || phyAddrLen == 0) return ArpAnswer{ERROR_INVALID_PARAMETER, {}};
            auto found = resolveHardwareAddress(destIp, kArpLimit);
            if (!found) return ArpAnswer{ERROR_BAD_NET_NAME, {}};
            if (found->size() > phyAddrLen) return ArpAnswer{ERROR_INSUFFICIENT_BUFFER, {}};
            return ArpAnswer{NERR_Success, std::move(*found)};
        },
        [done = std::move(done)](ArpAnswer answer) { done(answer.status, std::move(answer.address)); });
}

}  // namespace zent::platform::linuxos
