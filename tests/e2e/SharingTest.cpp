#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"

#include <httplib.h>

#include <regex>

namespace e2e {

class SharingTest : public SignedInFixture {
protected:
    // The settings list's share sheet, answered with the route's button.
    std::unique_ptr<ConsoleSession> shareFromTheSettings(const char* routeKey, const std::string& shown)
    {
        auto client = launchAndSignInFromTheWelcomePage();
        if (HasFailure())
            return client;
        client->command("tab 2", contains("Window ("), kReplyTimeout);
        EXPECT_TRUE(
            client->command("open MoreSetViewController", contains(kit::localized("more_share")), kReplyTimeout))
            << client->diagnostics();
        EXPECT_TRUE(client->command("tap " + inQuotes(kit::localized("more_share")),
            contains(kit::localized("share_action_title")), kReplyTimeout))
            << client->diagnostics();
        EXPECT_TRUE(client->command("alert " + inQuotes(kit::localized(routeKey)), contains(shown), kReplyTimeout))
            << client->diagnostics();
        return client;
    }
};

// The OAuth 1.0 microblog: request token, the service's page, the member's consent, the verifier on
// the callback address, the access token, and the post, each call signed and checked by the stand-in.
TEST_F(SharingTest, theSecondMicroblogAuthorizesOnceThenPosts)
{
    auto client = shareFromTheSettings("share_by_qq_weibo", "/cgi-bin/authorize?oauth_token=");
    ASSERT_FALSE(HasFailure());
    std::smatch found;
    const std::string tree = client->lastAnswer();
    ASSERT_TRUE(std::regex_search(tree, found, std::regex("oauth_token=([0-9a-f]+)"))) << tree;
    auto requestTokens = m_service->requestsTo("/cgi-bin/request_token");
    ASSERT_EQ(requestTokens.size(), 1u);
    EXPECT_EQ(requestTokens[0].value("status", 0), 200);

    // The member allows the application on the service's page, which sends the browser on to the callback.
    httplib::Client microblog(m_service->host("microblog"));
    auto allowed = microblog.Get("/cgi-bin/authorize/allow?oauth_token=" + found[1].str());
    ASSERT_TRUE(allowed);
    auto callback = allowed->get_header_value("Location");
    ASSERT_NE(callback.find("oauth_verifier="), std::string::npos) << callback;
    ASSERT_TRUE(client->command("link " + callback, contains(kit::localized("weibo_qq")), kReplyTimeout))
        << client->diagnostics();
    auto accessTokens = m_service->requestsTo("/cgi-bin/access_token");
    ASSERT_EQ(accessTokens.size(), 1u);
    EXPECT_EQ(accessTokens[0].value("status", 0), 200);
    EXPECT_NE(client->lastAnswer().find(kit::localized("share_soft_weibo")), std::string::npos)
        << client->diagnostics();

    ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized("send")),
        contains(kit::localized("weibo_send_sucess")), kReplyTimeout))
        << client->diagnostics();
    auto posts = m_service->requestsTo("/api/t/add");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["form"].value("content", ""), kit::localized("share_soft_weibo"));
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
    // Kept sealed in the keychain, not in the user defaults.
    EXPECT_EQ(fileText(root() / "Library" / "Preferences" / "defaults.json").find("QQToken"), std::string::npos);
}

// E-mail: the composer opens with the recommendation; sending it ends in the manager's own alert.
TEST_F(SharingTest, anEmailRecommendationIsComposedAndSent)
{
    auto client = shareFromTheSettings("share_by_email", kit::localized("share_sms_body"));
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("tap Send", contains(kit::localized("share_sucessful")), kReplyTimeout))
        << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// The OAuth 2.0 microblog: the client's sign-in panel, the token call, the post dialog and the post.
TEST_F(SharingTest, theFirstMicroblogSignsInAndPosts)
{
    auto client = shareFromTheSettings("share_by_sina_weibo", "User name");
    ASSERT_FALSE(HasFailure());
    client->command("type " + inQuotes("User name") + " " + m_service->demoAccount(), contains(m_service->demoAccount()), kReplyTimeout);
    client->command("type Password " + m_service->demoPassword(), contains("Sign in"), kReplyTimeout);
    ASSERT_TRUE(
        client->command("tap " + inQuotes("Sign in"), contains(kit::localized("share_soft_weibo")), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("tap Send", contains("Posted to the microblog."), kReplyTimeout))
        << client->diagnostics();
    EXPECT_EQ(m_service->requestsTo("/2/statuses/upload").size(), 1u); // With the launch picture.
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// The recommended applications load once a day: a second visit the same day reads the cache.
TEST_F(SharingTest, recommendedApplicationsAreFetchedOncePerDay)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("open AppsViewController", contains("draws \"Zelmora Match\""), kReplyTimeout))
        << client->diagnostics();
    EXPECT_EQ(client->lastAnswer().find("draws \"Zelmora\""), std::string::npos); // The client itself is not offered.
    ASSERT_TRUE(client->command("open AppsViewController", contains("draws \"Zelmora Match\""), kReplyTimeout))
        << client->diagnostics();
    size_t lists = 0;
    for (const auto& line : m_service->requestsTo("/app.php"))
        lists += line["query"].value("action", "") == "client_req";
    EXPECT_EQ(lists, 1u);
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
