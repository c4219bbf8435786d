/*
 * Drives the inbox and the outbox through console commands, and checks each step twice: in the
 * printed tree, and in the requests the service logged. Each command waits for text that the next
 * one depends on, so the order of the steps matters. Labels come from the localized strings, so
 * the tests follow the wording the client shows.
 */
#include "tests/e2e/SignedInFixture.h"

#include "Mail/MailListViewController.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"

#include <algorithm>

namespace e2e {

namespace {

std::function<bool(const std::string&)> mailsContainAll(std::vector<std::string> texts)
{
    // The texts are captured by copy because the returned function outlives this call's parameter.
    // All of them must be in the same tree, in any order; an empty list matches any tree.
    return [texts](const std::string& tree) {
        return std::all_of(texts.begin(), texts.end(),
            [&](const auto& text) { return tree.find(text) != std::string::npos; });
    };
}

} // namespace

using MailBoxesTest = SignedInFixture;

// The messages tab lists the demo account's inbox with the service's mail on top, which opens in the
// administrator reader.
TEST_F(MailBoxesTest, theInboxListsTheDemoMailAndTheServiceMailOpens)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());

    ASSERT_TRUE(
        client->command("jump 102", mailsContainAll({ "MailInfoView", "draws " + inQuotes("Zelmora") }), kReplyTimeout))
        << client->lastAnswer();
    auto pages = m_service->requestsTo("/msg/list.php");
    ASSERT_FALSE(pages.empty());
    // The list may have been fetched more than once by now, so the latest answer is the one
    // judged.
    EXPECT_EQ(pages.back().value("retcode", 0), 1);

    ASSERT_TRUE(client->command("tap Zelmora",
        mailsContainAll(
            { "WebView", kit::format(kit::localized("mail_subject_format").c_str(), "Your profile is verified") }),
        kReplyTimeout))
        << client->lastAnswer();
    // Exactly one request shows that a single tap fetched the mail once.
    auto shown = m_service->requestsTo("/msg/showmsg.php");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].value("retcode", 0), 1);
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// In edit mode the outbox's mail is chosen all at once and deleted after the question.
TEST_F(MailBoxesTest, theOutboxMailIsDeletedInEditMode)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());

    ASSERT_TRUE(client->command("jump 103", contains("MailInfoView"), kReplyTimeout)) << client->lastAnswer();
    ASSERT_TRUE(
        client->command("tap " + kit::localized("Edit"), contains(kit::localized("mail_delete_tip")), kReplyTimeout))
        << client->lastAnswer();
    // The title carries the number of chosen mails, so waiting for it with 2 proves that
    // select-all took both outbox mails before the delete button is tapped.
    auto deleteTitle = kit::format(kit::localized("mail_delete_format").c_str(), 2);
    ASSERT_TRUE(client->command("tap #" + std::to_string(zelmora::MailListViewController::kSelectAllButtonTag),
        contains(deleteTitle), kReplyTimeout))
        << client->lastAnswer();
    ASSERT_TRUE(client->command("tap " + deleteTitle, contains(kit::localized("mail_delete_ask")), kReplyTimeout))
        << client->lastAnswer();
    ASSERT_TRUE(client->command("alert " + kit::localized("ok"), contains(kit::localized("mail_list_result_none")),
        kReplyTimeout))
        << client->lastAnswer();
    // One request for the two mails: they are deleted together, not one by one.
    auto deleted = m_service->requestsTo("/msg/deletemsgs.php");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].value("retcode", 0), 1);
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
