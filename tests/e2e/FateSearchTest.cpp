#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using FateSearchTest = SignedInFixture;

namespace {

size_t callsTo(const LocalService& service, const char* fun)
{
    size_t count = 0;
    for (const auto& request : service.requestsTo("/app.php"))
        count += request["query"].value("fun", "") == fun ? 1 : 0;
    return count;
}

// Opens the find-fate entry and taps today's search.
void startTodaysSearch(ConsoleSession& client)
{
    ASSERT_TRUE(
        client.command("open FindFateController", contains(kit::localized("more_findfate_week")), kReplyTimeout))
        << client.diagnostics();
    ASSERT_TRUE(client.command("tap " + inQuotes(kit::localized("more_findfate")), contains("Window ("), kReplyTimeout))
        << client.diagnostics();
}

} // namespace

// The member starts today's fate search from the find-fate entry; a heart falls once the search is
// over, and tapping it shows the member found, whose page offers to keep or give up the fate.
TEST_F(FateSearchTest, todaysSearchFindsAMemberBehindTheHeart)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(startTodaysSearch(*client));
    ASSERT_TRUE(client->waitForTreeContaining("image=\"more_findfate_heart\"", kReplyTimeout)) << client->diagnostics();
    EXPECT_EQ(callsTo(*m_service, "findfate"), 1u);
    client->command("wait 1", contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized("more_findfate_heart")),
        contains(kit::localized("more_finfate_save")), kReplyTimeout))
        << client->diagnostics();
    EXPECT_NE(client->lastAnswer().find(kit::localized("more_findfate_abandonAgain")), std::string::npos);
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// The service grants one search a day: a second one shows the already-used notice over its picture.
TEST_F(FateSearchTest, aSecondSearchTheSameDayShowsTheAlreadyUsedNotice)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    for (int search = 0; search < 2; ++search) {
        ASSERT_NO_FATAL_FAILURE(startTodaysSearch(*client));
    }
    ASSERT_TRUE(client->waitForTreeContaining("image=\"more_findfate_fail\"", kReplyTimeout)) << client->diagnostics();
    EXPECT_NE(client->lastAnswer().find(kit::localized("more_findfate_fail")), std::string::npos);
    EXPECT_EQ(callsTo(*m_service, "findfate"), 2u);
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// The face entry's couple-face button opens the couple face, which shows the first candidate with
// the score beside the member's own photo.
TEST_F(FateSearchTest, theFaceEntryOpensTheCoupleFaceWithACandidate)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(
        client->command("open AppearanceViewController", contains(kit::localized("square_pick_star")), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("swipe left", contains("page=2/2"), kReplyTimeout)) << client->diagnostics();
    ASSERT_TRUE(
        client->command("tap " + inQuotes(kit::localized("suare_copuleface")), contains("Window ("), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->waitForTreeContaining("%", kReplyTimeout)) << client->diagnostics();
    EXPECT_EQ(callsTo(*m_service, "getbyuid"), 1u);
    EXPECT_NE(client->lastAnswer().find(kit::localized("match_next_user")), std::string::npos) << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
