#include <gtest/gtest.h>
#include <netdb.h>

#include "ReverseLookupPool.h"

namespace zent::test {
namespace {

using platform::linuxos::wsaErrorOfLookup;

// Only an authoritative "no such name" may be cached as the address; a failure that
// may pass must not look like one.
TEST(ReverseLookupErrors, ResolverErrorsAsWsaErrors) {
    struct Case {
        int eai;
        int wsa;
    };
    const Case cases[] = {
        {0, 0},
        {EAI_NONAME, platform::WSAHOST_NOT_FOUND},
        {EAI_AGAIN, platform::WSATRY_AGAIN},
        {EAI_FAIL, platform::WSANO_RECOVERY},
        {EAI_MEMORY, platform::WSANO_RECOVERY},
        {EAI_SYSTEM, platform::WSANO_RECOVERY},
        {EAI_OVERFLOW, platform::WSANO_RECOVERY},
        {EAI_FAMILY, platform::WSANO_RECOVERY},
        {12345, platform::WSANO_RECOVERY},
    };
    for (const auto& c : cases) EXPECT_EQ(wsaErrorOfLookup(c.eai), c.wsa) << c.eai;
}

}  // namespace
}  // namespace zent::test
