#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using MailWritingTest = SignedInFixture;

// A mail written from a member's profile page goes out with a stamp, the recommended members follow,
// the mail shows in the outbox and the member's answer in the inbox.
TEST_F(MailWritingTest, aMailWrittenFromTheProfileShowsInTheOutboxAndIsAnswered)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("jump 6 10001", contains("\"Lina\""), kReplyTimeout)) << client->diagnostics();
    ASSERT_TRUE(client->command("tap #302", contains("To: Lina"), kReplyTimeout)) << client->diagnostics();
    auto permission = m_service->requestsTo("/msg/send.php");
    ASSERT_EQ(permission.size(), 1u);
    EXPECT_EQ(permission[0]["query"].value("to", ""), "10001");

    ASSERT_TRUE(client->command("type #1000 Shall we walk by the river?", contains("river"), kReplyTimeout))
        << client->diagnostics();
    // The demo account holds stamps, so the screen asks whether to use one.
    ASSERT_TRUE(client->command("tap " + kit::localized("mail_send"),
        contains(inQuotes(kit::localized("use_stamp_send"))), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("alert " + kit::localized("use_stamp_send"),
        contains(kit::localized("recommend_sendmail_sucess")), kReplyTimeout))
        << client->diagnostics();
    auto sent = m_service->requestsTo("/msg/dosend.php");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("retcode", 0), 1);
    EXPECT_EQ(sent[0]["form"].value("content", ""), "Shall we walk by the river?");
    EXPECT_EQ(sent[0]["form"].value("self_pay", ""), "1");
    EXPECT_FALSE(m_service->requestsTo("/geo/MemberRecommendation.php").empty());

    ASSERT_TRUE(client->command("tap " + kit::localized("return"), contains("\"Lina\""), kReplyTimeout))
        << client->diagnostics();
    // The profile of a jump came in the modal navigation, which goes first.
    ASSERT_TRUE(client->command("tap " + kit::localized("cancel"), contains("Window ("), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("jump 103", contains("Shall we walk by the river?"), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("jump 102", contains("Thank you for your mail"), kReplyTimeout))
        << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
