/*
 * Reads a mail from the inbox and answers it, once on the reading screen and once in the
 * conversation with its sender. The printed tree shows what the member sees, while the service's
 * request log proves what was sent. Values logged by earlier requests, the mail's id and the
 * sender's id, are carried into later steps instead of being written into the tests.
 */
#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using MailReadingTest = SignedInFixture;

// An inbox mail opens on the reading screen with its whole text, and a typed reply goes out as the
// answer to that mail.
TEST_F(MailReadingTest, anInboxMailOpensWithItsTextAndTakesAReply)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());

    ASSERT_TRUE(client->command("jump 102", contains("MailInfoView"), kReplyTimeout)) << client->lastAnswer();
    ASSERT_TRUE(client->command("tap Hana", contains("What are you reading now?"), kReplyTimeout))
        << client->lastAnswer();
    // Applies the predicate to the answer already received, so no further command is sent.
    ASSERT_TRUE(contains(kit::localized("mail_read"))(client->lastAnswer())) << client->lastAnswer();
    auto shown = m_service->requestsTo("/msg/showmsg.php");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].value("retcode", 0), 1);

    // Any answer is accepted, as the typed text is checked later in the form the service received.
    // Its "&" would cut the content short if the client sent it unescaped.
    ASSERT_TRUE(client->command(
        "type #1000 Mostly poems & short stories", [](const std::string&) { return true; }, kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("tap " + kit::localized("mail_send"), contains(kit::localized("mail_sent_sucessful")),
        kReplyTimeout))
        << client->lastAnswer();
    auto sent = m_service->requestsTo("/msg/dosend.php");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("retcode", 0), 1);
    EXPECT_EQ(sent[0]["form"].value("content", ""), "Mostly poems & short stories");
    // The two defaults differ on purpose: were both ids missing, "" against "(none)" would still
    // fail, where equal defaults would pass.
    EXPECT_EQ(sent[0]["form"].value("reply_msg_id", ""), shown[0]["query"].value("msg_id", "(none)"));
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// A correspondent's whole exchange opens as the followed-member conversation, newest mail first in
// view, and takes a reply.
TEST_F(MailReadingTest, theConversationWithACorrespondentShowsTheExchange)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());

    ASSERT_TRUE(client->command("jump 102", contains("MailInfoView"), kReplyTimeout)) << client->lastAnswer();
    ASSERT_TRUE(client->command("tap Hana", contains("What are you reading now?"), kReplyTimeout))
        << client->lastAnswer();
    // The sender's id is taken from the latest profile query after the mail opened, so this has to
    // come before the conversation opens, which needs the id as its argument.
    auto profiles = m_service->requestsTo("/uic/infoquery.php");
    ASSERT_FALSE(profiles.empty());
    auto hana = profiles.back()["query"].value("q_uid", "");
    ASSERT_FALSE(hana.empty());

    ASSERT_TRUE(client->command("open FocusMailReadController " + hana, contains("Thank you for the kind words."),
        kReplyTimeout))
        << client->lastAnswer();
    // This path serves several functions, told apart by "fun", so the last request must be the
    // conversation's own.
    auto exchanges = m_service->requestsTo("/app.php");
    ASSERT_FALSE(exchanges.empty());
    EXPECT_EQ(exchanges.back()["query"].value("fun", ""), "chat_list");
    EXPECT_EQ(exchanges.back().value("retcode", 0), 1);

    ASSERT_TRUE(client->command(
        "type #1000 Any good poems lately?", [](const std::string&) { return true; }, kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("tap " + kit::localized("mail_send"), contains(kit::localized("mail_sent_sucessful")),
        kReplyTimeout))
        << client->lastAnswer();
    auto sent = m_service->requestsTo("/msg/dosend.php");
    ASSERT_EQ(sent.size(), 1u);
    // The reply must be addressed to the id the conversation was opened with.
    EXPECT_EQ(sent[0]["form"].value("to", ""), hana);
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
