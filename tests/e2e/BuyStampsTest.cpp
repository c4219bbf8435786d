#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"

namespace e2e {

namespace {

std::string stampsText(int count) { return kit::format(kit::localized("buy_stamps_has_f").c_str(), count); }

} // namespace

using BuyStampsTest = SignedInFixture;

// From the buy centre: the stamps group, ten stamps paid through the store, the service's check,
// and the balance the stand-in answers afterwards.
TEST_F(BuyStampsTest, stampsBoughtInTheBuyCentreAreCreditedByTheService)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("open PurchaseViewController", contains(stampsText(5)), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("tap Stamps", contains("$0.99"), kReplyTimeout)) << client->diagnostics();
    ASSERT_TRUE(client->command("tap $0.99", contains(kit::localized("buy_stamp_doing")), kReplyTimeout))
        << client->diagnostics();
    auto preOrder = m_service->requestsTo("/mobile/iphonebuy.php");
    ASSERT_EQ(preOrder.size(), 1u);
    EXPECT_EQ(preOrder[0].value("retcode", 0), 1);

    ASSERT_TRUE(client->command("store approve", contains("You bought 10 stamps."), kReplyTimeout))
        << client->diagnostics();
    auto check = m_service->requestsTo("/mobile/iphonebuy.php");
    ASSERT_EQ(check.size(), 2u);
    EXPECT_EQ(check[1].value("retcode", 0), 1);
    ASSERT_TRUE(client->command("alert OK", contains(stampsText(15)), kReplyTimeout)) << client->diagnostics();
    // The buy centre and the stamps page each asked once, and again after the purchase.
    EXPECT_EQ(m_service->requestsTo("/mobile/stampnum.php").size(), 4u);
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// A service group opens its products under the header of the services, those the member lacks in
// grey.
TEST_F(BuyStampsTest, aServiceGroupOpensItsProductsUnderTheServicesHeader)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("open PurchaseViewController", contains(stampsText(5)), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("tap " + inQuotes("Mail sending"), contains("$4.99"), kReplyTimeout))
        << client->diagnostics();
    EXPECT_NE(client->lastAnswer().find("draws \"" + kit::localized("buy_detail_header") + "\""), std::string::npos);
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
