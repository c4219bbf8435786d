#include "tests/tools/devservice/DevServiceFixture.h"

namespace devservice::testing {

using ImpressionStandIn = DevServiceFixture;

// Whichever bubble of the tag page a member taps, the list it opens has members in it.
TEST_F(ImpressionStandIn, everyTagOfTheTagPageHasMembersCarryingIt)
{
    auto token = signOn("demo@zelmora.local", "demo1234")["token"].get<std::string>();
    auto query = "/app.php?action=impress&lang=en&token=" + token;
    auto titles = get(HostRole::Api, query + "&fun=title")["title"];
    ASSERT_FALSE(titles.empty());
    for (const auto& title : titles) {
        auto id = std::to_string(title["id"].get<int>());
        SCOPED_TRACE(id);
        auto carriers = get(HostRole::Api, query + "&fun=list&p=0&count=13&impid=" + id);
        EXPECT_EQ(carriers.value("retcode", 0), 1);
        EXPECT_FALSE(carriers["list"].empty());
    }
}

} // namespace devservice::testing
