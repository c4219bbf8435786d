#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using ContactsTest = SignedInFixture;

namespace {

bool askedForContacts(const std::vector<kit::Value>& requests)
{
    // Page and retcode must match in the same request. The fallbacks "" and 0 match neither, so a
    // request lacking one of them does not count.
    for (const auto& request : requests) {
        if (request["query"].value("page", "") == "1" && request.value("retcode", 0) == 1)
            return true;
    }
    return false;
}

} // namespace

// The own page's third page is the contacts menu; its contacts row opens the contacts list with
// the stand-in's demo members.
TEST_F(ContactsTest, theMePagesContactsMenuOpensTheContactsList)
{
    auto client = launchAndSignInFromTheWelcomePage();
    // A fatal assertion in a helper returns only from that helper, so the test has to stop itself
    // here.
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->waitForTreeContaining("PersonalHeaderView", kReplyTimeout)) << client->diagnostics();
    ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized("personal_contacts")),
        contains(inQuotes(kit::localized("more_prohibit"))), kReplyTimeout))
        << client->lastAnswer();
    EXPECT_TRUE(client->command("tap " + inQuotes(kit::localized("MailContacts")), contains("\"Lina\""), kReplyTimeout))
        << client->lastAnswer();
    EXPECT_TRUE(askedForContacts(m_service->requestsTo("/mobile/get_relation_charm.php"))) << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// The chat home's second segment lists the contacts.
TEST_F(ContactsTest, theChatHomesContactsSegmentListsTheContacts)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    // This command's result is dropped: the wait below decides whether the list came up.
    client->command("jump 705", contains("Window ("), kReplyTimeout);
    EXPECT_TRUE(client->waitForTreeContaining("\"Lina\"", kReplyTimeout)) << client->diagnostics();
    EXPECT_TRUE(askedForContacts(m_service->requestsTo("/mobile/get_relation_charm.php"))) << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
