#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

#include <filesystem>

namespace e2e {

namespace {

// Looks through all levels below the folder and compares only the last part of each path. False
// means either that no entry has the name or that the walk ended on an error.
bool fileExistsUnder(const std::filesystem::path& folder, const std::string& name)
{
    // With an error code, a missing or unreadable folder ends the loop instead of throwing. The
    // step needs increment(error) for the same reason, as ++ would throw.
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename() == name)
            return true;
    }
    return false;
}

} // namespace

using SearchTabTest = SignedInFixture;

// The search tab lists the members of the member's conditions under the service's hot keywords;
// a row opens that member's profile page. The rows start below the bars: Anna's, the second, shows
// at rest.
TEST_F(SearchTabTest, theTabListsMembersAndARowOpensTheProfile)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    client->command("tab 2", contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->waitForTreeContaining("\"Anna\"", kReplyTimeout)) << client->diagnostics();
    EXPECT_TRUE(client->waitForTreeContaining("\"Travel\"", kReplyTimeout)) << "the hot keywords" << client->diagnostics();
    auto searches = m_service->requestsTo("/geo/geoSearchMain.php");
    ASSERT_FALSE(searches.empty());
    // The two services report success differently, here 0 and below 1. Each default is a value
    // other than success, so an answer without the field fails the check.
    EXPECT_EQ(searches.back().value("code", -1), 0);
    auto keywords = m_service->requestsTo("/geo/impressionSearchNew.php");
    ASSERT_FALSE(keywords.empty());
    EXPECT_EQ(keywords.back().value("retcode", 0), 1);

    ASSERT_TRUE(client->command("tap " + inQuotes("Anna"), contains("Window ("), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->waitForTree(
        [this](const std::string&) { return !m_service->requestsTo("/uic/infoquery.php").empty(); }, kReplyTimeout))
        << client->diagnostics();
    // Id 10009 plus 1000000 gives 1010009, which is expected on the profile page.
    EXPECT_TRUE(client->waitForTreeContaining("1010009", kReplyTimeout))
        << "Anna's member number" << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// The condition form stores the member's conditions and the tab searches again with them.
TEST_F(SearchTabTest, theConditionFormSearchesAgainWithTheStoredConditions)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    client->command("tab 2", contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->waitForTreeContaining("\"Anna\"", kReplyTimeout)) << client->diagnostics();
    // The tab has already searched to list its members, so only a count above this one proves a
    // new search. It has to be taken before the form is used.
    auto before = m_service->requestsTo("/geo/geoSearchMain.php").size();
    ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized("search_user_title")),
        contains(inQuotes(kit::localized("search_condition_more"))), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized("tabbar_title_search")), contains("Window ("),
        kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->waitForTree(
        [&](const std::string&) { return m_service->requestsTo("/geo/geoSearchMain.php").size() > before; },
        kReplyTimeout))
        << client->diagnostics();
    auto search = m_service->requestsTo("/geo/geoSearchMain.php").back();
    // The conditions travel as JSON text inside one form field, so a single pair is looked for and
    // its place among the others stays open.
    EXPECT_NE(search["form"].value("condition", "").find("\"income_more_than\":1"), std::string::npos)
        << "the stored set's condition";
    // Checked before quit, so the conditions must be on disk while the client still runs, not only
    // once it closes.
    EXPECT_TRUE(fileExistsUnder(root(), "searchCondition.dat"));
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
