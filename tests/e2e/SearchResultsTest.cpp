#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

namespace {

// Both values must match in one and the same request, and exactly: a request for "Li" does not
// count as one for "Lin". An empty list gives false, so this can be polled before the first
// request has arrived.
bool askedWith(const std::vector<kit::Value>& requests, const char* fun, const char* keyword)
{
    for (const auto& request : requests) {
        const auto& query = request["query"];
        if (query.value("fun", "") == fun && query.value("keyword", "") == keyword)
            return true;
    }
    return false;
}

} // namespace

using SearchResultsTest = SignedInFixture;

// Typing into the search tab's field lays the overlay over the tab and asks for suggestions; the
// search key opens the list of the members the keyword finds, and a row opens that member.
TEST_F(SearchResultsTest, aTypedKeywordOpensAResultListOfMembers)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    // The answer only has to hold a window, which does not show that the tab has loaded; the wait
    // for a hot keyword below does that.
    client->command("tab 2", contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->waitForTreeContaining("\"Travel\"", kReplyTimeout)) << client->diagnostics();
    // The quoted placeholder picks the field, and the rest of the command, "Lin", is the text
    // typed into it.
    ASSERT_TRUE(client->command("type " + inQuotes(kit::localized("search_defalt_placeholder")) + " Lin",
        contains("Window ("), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->waitForTree(
        [this](const std::string&) {
            return askedWith(m_service->requestsTo("/geo/impressionSearch.php"), "keywordlenovo", "Lin");
        },
        kReplyTimeout))
        << client->diagnostics();
    EXPECT_TRUE(client->waitForTreeContaining("\"Lina\"", kReplyTimeout)) << "a suggestion" << client->diagnostics();

    ASSERT_TRUE(client->command("return", contains("Window ("), kReplyTimeout)) << client->diagnostics();
    // "Lina" was already awaited as a suggestion, so the request with "keywordsearch" is checked
    // first to show that the return key started the search itself.
    ASSERT_TRUE(client->waitForTree(
        [this](const std::string&) {
            return askedWith(m_service->requestsTo("/geo/impressionSearch.php"), "keywordsearch", "Lin");
        },
        kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->waitForTreeContaining("\"Lina\"", kReplyTimeout)) << client->diagnostics();
    ASSERT_TRUE(client->command("tap " + inQuotes("Lina"), contains("Window ("), kReplyTimeout))
        << client->diagnostics();
    // The number is the member's id plus 1000000: 10001 gives 1010001. It shows that the profile
    // opened, as the name alone also stands in the list.
    EXPECT_TRUE(client->waitForTreeContaining("1010001", kReplyTimeout))
        << "Lina's member number" << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// A hot keyword of the overlay that stands for a search type opens that search's result list.
TEST_F(SearchResultsTest, aHotKeywordOfTheOverlayOpensTheTypedSearch)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    client->command("tab 2", contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->waitForTreeContaining("\"Featured\"", kReplyTimeout)) << client->diagnostics();
    ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized("search_defalt_placeholder")), contains("Window ("),
        kReplyTimeout))
        << client->diagnostics();
    // Counted before the tap, because main searches may already be in the log. With two recorded,
    // the wait below ends at the third.
    auto before = m_service->requestsTo("/geo/geoSearchMain.php").size();
    ASSERT_TRUE(client->command("tap " + inQuotes("Featured"), contains("Window ("), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->waitForTree(
        [&](const std::string&) { return m_service->requestsTo("/geo/geoSearchMain.php").size() > before; },
        kReplyTimeout))
        << client->diagnostics();
    // The newest entry is the one the tap caused; the count above has grown, so the log cannot be
    // empty.
    auto search = m_service->requestsTo("/geo/geoSearchMain.php").back();
    // The field is compared as text, so key order and spacing count as well as the values.
    EXPECT_EQ(search["form"].value("status", ""), R"({"t":1,"m":0})") << "the main search";
    EXPECT_TRUE(client->waitForTreeContaining(inQuotes(kit::localized("search_main_type_2")), kReplyTimeout))
        << "the list's title" << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
