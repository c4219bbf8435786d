#include "tests/e2e/SignedInFixture.h"

namespace e2e {

using AdBannerTest = SignedInFixture;

// The buy centre's banner shows the service's ads for its position; a tap reports the click and
// follows the ad's jump (code 301: the exchange page).
TEST_F(AdBannerTest, theBuyCentreShowsItsAdsAndATapFollowsTheJump)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("open PurchaseViewController", contains("Trade your points for stamps"), kReplyTimeout))
        << client->diagnostics();
    // The match home pulls its own banner's ads (position 0) after the sign-in.
    auto pulls = m_service->requestsTo("/mkt/appyxwz");
    std::erase_if(pulls, [](const kit::Value& pull) { return pull["query"].value("location", "") != "iPhone_3"; });
    ASSERT_EQ(pulls.size(), 1u);

    ASSERT_TRUE(client->command("tap Trade your points for stamps", contains("/mobile_service.php"), kReplyTimeout))
        << client->diagnostics();
    auto clicks = m_service->requestsTo("/mkt/adviewclk");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0]["query"].value("ad_id", ""), "301");
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
