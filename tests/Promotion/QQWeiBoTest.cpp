/*
 * Runs the OAuth 1.0 share route from publishWithMsg() to the events its delegate receives. With a
 * stored token the post dialog opens at once; without one the route fetches a request token,
 * pushes a web page for the member's consent, trades the verifier for an access token and then
 * opens the dialog. The service's reply or a connection error is afterwards handed straight to the
 * route, which turns it into an event and an alert. The token lives in the shared device info and
 * in the keychain, so tests look at both places.
 */
#include "tests/Promotion/ShareTestSupport.h"

#include "Common/AppSettings.h"
#include "Connect/ServiceHosts.h"
#include "Promotion/QQWeiBo.h"
#include "Promotion/QVerifyWebViewController.h"
#include "Promotion/QWeiboSendView.h"

#include "kit/ui/TextView.h"
#include "kit/ui/WebView.h"

namespace zelmora::testing {

namespace {

// Writes each outcome as one line, so that the type, the error text and the number of calls are
// compared in a single step. This route reports type 3, as in "ok 3".
class Publisher : public WeiBoShareDelegate {
public:
    void didPublishSucessful(int type) override { events.push_back(kit::format("ok %d", type)); }
    void didPublishFailed(int type, const std::string& error) override { events.push_back(kit::format("failed %d %@", type, error)); }
    std::vector<std::string> events;
};

} // namespace

class QQWeiBoTest : public ShareTest {
protected:
    // The shared instance the route works on. A freshly built DeviceInfo() shows what was stored,
    // so comparing the two separates a change in memory from a saved one.
    DeviceInfo& device() { return *ShareData::sharedInstance().deviceInfo(); }
    // Sets the token in memory and saves it too, because onlyErrcodeZeroIsASuccess checks that a
    // void token leaves both places.
    void authorize()
    {
        device().QQTokenKey = "access-1";
        device().QQTokenSecret = "secret-1";
        device().saveDefaultQQKey();
    }
    void share(const std::string& text = "Zelmora!")
    {
        route->publishWithMsg(text, nullptr, publisher, host);
        run();
    }
    // Null while another screen is on top, which lets waitFor() poll it until the page has been
    // pushed.
    std::shared_ptr<QVerifyWebViewController> page() const
    {
        return std::dynamic_pointer_cast<QVerifyWebViewController>(navigation->topViewController());
    }

    // The post dialog over the window, while it shows.
    std::shared_ptr<QWeiboSendView> dialog() const { return driver.findByType<QWeiboSendView>(); }

    std::shared_ptr<QQWeiBo> route = QQWeiBo::create();
    std::shared_ptr<Publisher> publisher = std::make_shared<Publisher>();
};

TEST_F(QQWeiBoTest, storedTokenOpensTheDialogWithoutAnyPage)
{
    authorize();
    share();
    ASSERT_TRUE(dialog());
    EXPECT_EQ(kit::testing::UiDriver(dialog()).findByType<kit::ui::TextView>()->text(), "Zelmora!");
    // The one controller is the host screen, so no consent page was pushed.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(QQWeiBoTest, threeLeggedFlowStoresTheAccessTokenInTheKeychain)
{
    // Both token replies are form-encoded pairs, not JSON. The values differ (rt1 against at1), so
    // a mix-up of request token and access token would show below.
    fake.respond("POST", "/cgi-bin/request_token", kit::testing::FakeReply::bytes("oauth_token=rt1&oauth_token_secret=rs1&oauth_callback_confirmed=true", "text/plain"));
    fake.respond("POST", "/cgi-bin/access_token", kit::testing::FakeReply::bytes("oauth_token=at1&oauth_token_secret=as1", "text/plain"));
    share();
    ASSERT_TRUE(waitFor([this] { return page() != nullptr; }));
    auto requestToken = fake.requests().at(0);
    // The callback address sits percent-encoded inside the header: ":" becomes %3A and "/" becomes
    // %2F.
    EXPECT_NE(requestToken.headers.value("Authorization").value_or("").find("oauth_callback=\"http%3A%2F%2Fzelmora.test%2Fshare%2Foauth1\""),
        std::string::npos);
    advance(1);
    auto& web = *kit::testing::UiDriver(page()->view()).findByType<kit::ui::WebView>();
    EXPECT_EQ(web.startedRequests().at(0).url->absoluteString(), ServiceHosts::shared().oauth1OpenHost + "/cgi-bin/authorize?oauth_token=rt1");

    const auto callback = AppSettings::shared().oauth1CallbackUrl;
    // goesAhead is the answer to the web view: true lets it load the address as usual, false means
    // the page has taken the address as the end of the consent step.
    struct Case {
        std::string url;
        bool goesAhead;
    };
    // None of these may end the flow, because the same page takes them one after another.
    // Splitting "oauth_verifier==v1" at "=" gives three pieces, the middle one empty; "%zz" has no
    // hex digits and "%2" lacks its second one.
    const Case cases[] = {
        { callback + "?oauth_token=rt1&oauth_verifier=", true },                // Empty verifier: a normal load.
        { "http://elsewhere.test/cb?oauth_token=rt1&oauth_verifier=v1", true }, // Not the callback host.
        { callback + "?oauth_verifier==v1&x=1", true },                         // No piece of exactly two.
        { callback + "?oauth_token=rt1&oauth_verifier=v%zz1", true },           // Escapes that do not decode.
        { callback + "?oauth_token=rt1&oauth_verifier=%2", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(page()->webViewShouldStartLoadWithRequest(web, kit::UrlRequest(kit::Url::parse(c.url)),
                      kit::ui::WebViewNavigationType::LinkClicked),
            c.goesAhead);
    }
    // The one address the page keeps for itself. It comes last because it starts the exchange for
    // the access token, after which the page is no longer needed.
    EXPECT_FALSE(page()->webViewShouldStartLoadWithRequest(web,
        kit::UrlRequest(kit::Url::parse(callback + "?oauth_token=rt1&oauth_verifier=a%2Fb+c%3D")),
        kit::ui::WebViewNavigationType::LinkClicked));
    ASSERT_TRUE(waitFor([this] { return dialog() != nullptr; }));
    // Read once the dialog shows, when the token exchange is the latest request on record.
    auto accessToken = fake.lastRequest();
    EXPECT_EQ(accessToken.path, "/cgi-bin/access_token");
    // The verifier "a/b+c=" as the callback wrote it, escaped once for the signature: a "+" is no blank.
    EXPECT_NE(accessToken.headers.value("Authorization").value_or("").find("oauth_verifier=\"a%2Fb%2Bc%3D\""),
        std::string::npos)
        << accessToken.headers.value("Authorization").value_or("");
    EXPECT_EQ(device().QQTokenKey, "at1");
    EXPECT_EQ(DeviceInfo().QQTokenSecret, "as1"); // Read back from the keychain.
    // The token must not be left in the plain user defaults beside the keychain.
    EXPECT_FALSE(kit::UserDefaults::standard().stringForKey("QQTokenKey"));
    advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(QQWeiBoTest, onlyErrcodeZeroIsASuccess)
{
    // A null event stands for a reply that cannot be understood; the expected line is then built
    // from the localized text in the loop.
    struct Case {
        const char* reply;
        const char* event;
        std::string alert;
        bool tokenCleared;
    };
    // The fields are weighed separately: errcode 1 with ret 3 also drops the token, errcode 4 with
    // ret 1 keeps it, and a ret of 0 without any errcode still counts as a failure.
    const Case cases[] = {
        { R"({"errcode":0,"ret":0,"msg":"ok"})", "ok 3", text("weibo_send_sucess"), false },
        { R"({"errcode":1,"ret":3,"msg":"token void"})", "failed 3 token void", "token void", true },
        { R"({"errcode":4,"ret":1,"msg":"too long"})", "failed 3 too long", "too long", false },
        { R"({"ret":0,"msg":""})", nullptr, text("weibo_send_failed_reply"), false },
        { "<html>not json</html>", nullptr, text("weibo_send_failed_reply"), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // Needed in every round: the token-void case empties the token, and the next share() would
        // otherwise begin a sign-in instead of opening the dialog.
        authorize();
        publisher->events.clear();
        share();
        // Given to the route directly, without the network, so the round depends on nothing but
        // how the reply is read.
        route->requestDidLoad(c.reply);
        run();
        std::string event = c.event ? c.event : "failed 3 " + text("weibo_send_failed_reply");
        EXPECT_EQ(publisher->events, std::vector<std::string> { event });
        EXPECT_EQ(takeAlert(), std::make_pair(text("weibo_qq"), c.alert));
        EXPECT_EQ(device().QQTokenKey.empty(), c.tokenCleared);
        EXPECT_EQ(DeviceInfo().QQTokenKey.empty(), c.tokenCleared);
        advance(1);
        // A success closes the dialog; after a failure it stays, with its text still there to send
        // again.
        EXPECT_EQ(dialog() == nullptr, std::string(c.event ? c.event : "") == "ok 3");
    }
}

TEST_F(QQWeiBoTest, connectionFailureIsFormattedAndShown)
{
    authorize();
    share();
    // No run() follows, so the event and the alert must both come from within this call.
    route->requestDidFailWithError("connection error:offline");
    auto message = kit::format(text("weibo_send_failed_f").c_str(), "connection error:offline");
    EXPECT_EQ(publisher->events, std::vector<std::string> { "failed 3 " + message });
    EXPECT_EQ(takeAlert(), std::make_pair(text("weibo_qq"), message));
}

} // namespace zelmora::testing
