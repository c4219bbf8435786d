#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using ActivityFeedTest = SignedInFixture;

namespace {

// The pages of the feed the service answered, in the order asked.
std::vector<std::string> feedPagesAnswered(const LocalService& service)
{
    std::vector<std::string> pages;
    for (const auto& request : service.requestsTo("/app.php")) {
        if (request["query"].value("fun", "") == "dynamicinfo" && request.value("retcode", 0) == 1)
            pages.push_back(request["query"].value("p", ""));
    }
    return pages;
}

} // namespace

// The feed opens behind the followed members; its button brings the activities of the followed
// members to the front, and the end of the list loads the next pages until the last.
TEST_F(ActivityFeedTest, theFeedShowsTheFollowedMembersActivitiesAndLoadsMoreAtTheEnd)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    client->command("open FocusActiveViewController", contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->waitForTreeContaining("\"Sofia\"", kReplyTimeout))
        << "the followed list" << client->diagnostics();
    ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized("more_focus_activity_title")), contains("Window ("),
        kReplyTimeout))
        << client->diagnostics();
    EXPECT_TRUE(client->waitForTreeContaining(kit::localized("more_focus_updateaVatarImage"), kReplyTimeout))
        << "a new avatar" << client->diagnostics();
    EXPECT_TRUE(client->waitForTreeContaining(inQuotes(kit::localized("more_focus_List_title")), kReplyTimeout))
        << client->diagnostics();
    EXPECT_EQ(feedPagesAnswered(*m_service), (std::vector<std::string> { "1" }));

    const auto more = "tap " + inQuotes(kit::localized("more_value"));
    for (const char* next : { "2", "3" }) {
        client->command("scroll end", contains("Window ("), kReplyTimeout);
        if (feedPagesAnswered(*m_service).back() != next)
            client->command(more, contains("Window ("), kReplyTimeout); // The load-more row at the end.
        EXPECT_TRUE(
            client->waitForTree([&](const std::string&) { return feedPagesAnswered(*m_service).back() == next; },
                kReplyTimeout))
            << "page " << next << client->diagnostics();
    }
    client->command("scroll end", contains("Window ("), kReplyTimeout);
    EXPECT_EQ(client->lastAnswer().find(inQuotes(kit::localized("more_value"))), std::string::npos)
        << "no load-more row after the last page" << client->diagnostics();
    EXPECT_EQ(feedPagesAnswered(*m_service), (std::vector<std::string> { "1", "2", "3" })) << "no page after the last";
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
