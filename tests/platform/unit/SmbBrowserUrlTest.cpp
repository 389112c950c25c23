#include <gtest/gtest.h>

#include "SmbBrowser.h"

namespace zent::platform::linuxos {
namespace {

TEST(SmbBrowserUrlTest, DomainNamesCannotReachPastTheirPlaceInTheAddress) {
    EXPECT_EQ(browseUrl(""), "smb://");
    EXPECT_EQ(browseUrl("WORKGROUP"), "smb://WORKGROUP");
    EXPECT_EQ(browseUrl("MY-GROUP_1.x~"), "smb://MY-GROUP_1.x~");
    EXPECT_EQ(browseUrl("A/B?c#d@e:f%"), "smb://A%2FB%3Fc%23d%40e%3Af%25");
    EXPECT_EQ(browseUrl("経理"), "smb://%E7%B5%8C%E7%90%86");
    EXPECT_EQ(browseUrl(std::string("A\0B", 3)), "smb://A%00B");
}

}  // namespace
}  // namespace zent::platform::linuxos
