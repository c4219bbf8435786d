/*
 * Tests the screen that signs on through another platform's web page. That page ends in an address
 * on the mobile web host whose query carries the identity; the screen stops this load and sends
 * the identity to /app.php for a check. The check's retcode decides what follows: 1 signs on, -2
 * opens the binding screen, -3 gives a notice and loads the page again. Scripted pages have to be
 * set before show(), which starts the first load and runs the loop.
 */
#include "AccountTestSupport.h"
#include "RegisterFormSteps.h"

#include "Account/AccountRequests.h"
#include "Account/OpenIdBindViewController.h"
#include "Account/OpenIdLoginViewController.h"
#include "Common/SignOnCredentials.h"
#include "Handoff/ScreenRegistry.h"
#include "Search/SearchScreens.h"

#include "kit/foundation/Localized.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Application.h"
#include "kit/ui/WebView.h"

namespace zelmora::testing {
namespace {

constexpr const char* kOpenIdApp = "/app.php";
constexpr const char* kOpenIdSignOn = "/sign/signoninfo.php";

class OpenIdLoginTest : public AccountScreenTest {
protected:
    OpenIdLoginTest()
    {
        // Scripted pages are kept outside the test object, so they are cleared before a test as
        // well as after it; one left behind would answer the next test's first load.
        kit::ui::WebView::removeAllPages();
        registerSearchScreens(ScreenRegistry::shared());
    }
    ~OpenIdLoginTest() override
    {
        kit::ui::WebView::removeAllPages();
        ScreenRegistry::resetShared();
    }

    static std::string mobileWeb(const std::string& path) { return ServiceHosts::shared().mobileWebHost + path; }
    static std::string answer(const std::string& query)
    {
        return mobileWeb("/interface/open_client/index_null.php?" + query);
    }

    std::shared_ptr<OpenIdLoginViewController> show(int32_t loginType)
    {
        auto screen = push(OpenIdLoginViewController::create(loginType));
        run();
        return screen;
    }
    static std::shared_ptr<kit::ui::WebView> page(OpenIdLoginViewController& screen)
    {
        return kit::testing::UiDriver(screen.view()).findByType<kit::ui::WebView>();
    }
    // A load that the screen stops is not in this list, so its length tells a caught address from
    // one that was let through.
    static std::vector<std::string> startedAddresses(OpenIdLoginViewController& screen)
    {
        std::vector<std::string> addresses;
        // A request without an address is listed as "-", which keeps the count right and avoids
        // reading through an empty url.
        for (const auto& request : page(screen)->startedRequests())
            addresses.push_back(request.url ? request.url->absoluteString() : "-");
        return addresses;
    }
    static bool spinning(OpenIdLoginViewController& screen)
    {
        return kit::testing::UiDriver(screen.view()).isSpinning();
    }
    // Goes from the binding screen to the registration form and registers there with an e-mail
    // address; answers the registration's body, or the notice that refused it.
    std::string registerInstead(kit::ui::ViewController& bind)
    {
        kit::testing::UiDriver driver;
        EXPECT_TRUE(done(driver.tap(button(bind, kit::localized("openId_bind_fill_information")))));
        RegisterFormSteps steps { *navigation };
        steps.settle();
        auto form = std::dynamic_pointer_cast<ATViewController>(navigation->topViewController());
        input(*form, "reg_account_placeholder")->setText("ann@example.com");
        steps.chooseBirthday(*form, "1990-03-05");
        steps.chooseRow(*form, 2);
        steps.pick(*form, 0, "165 cm");
        // A refusal will do as the reply, since the body that was sent is what the callers look
        // at.
        fake.respond("POST", "/reg/register_basic.php", R"({"retcode":-1})");
        steps.tapDone(*form);
        auto sent = fake.requestsTo("/reg/register_basic.php");
        // No request means that the form itself turned the input down, and its notice says why. An
        // identity without a digest ends this way, with reg_pass_error.
        return sent.empty() ? notice(*form) : sent[0].body;
    }
};

TEST_F(OpenIdLoginTest, signInPageOfEachPlatformUsesTheDevicesClientId)
{
    struct Case {
        int32_t loginType;
        const char* word;
    };
    for (const auto& c : { Case { 1, "qq" }, Case { 2, "sinaweibo" } }) {
        auto screen = show(c.loginType);
        // The list must hold this one load and nothing more. The page is asked for with
        // clientid=12, while the sign-on requests further down carry clientid=11, so the two
        // numbers are not interchangeable.
        EXPECT_EQ(startedAddresses(*screen), std::vector<std::string>({ mobileWeb(
                      std::string("/interface/open_client/oauth_login.php?ofrom=") + c.word + "&clientid=12&ver=4.2") }));
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(OpenIdLoginTest, answersCountOnlyFromTheMobileWebHost)
{
    struct Case {
        std::string address;
        std::optional<std::string> checkedOpenId; // The identity sent to the check, if one was.
        // True when the screen stops the load, whether it is an answer to check or an error page.
        bool refused;
        // With nullptr the expected notice depends on the check: the loading text if one was sent,
        // otherwise none.
        const char* noticeKey;
        bool closes;
    };
    const std::string elsewhere = "http://elsewhere.example";
    // The second case is taken as an answer although its path is a.php, so the word index_null.php
    // may stand in the query too. The fifth carries a complete answer address inside its query and
    // is still let through: the mobile web host has to be the host of the address itself. Of the
    // error pages, err=usercancel closes the screen without a notice, and any other ending here
    // gives a notice and stays.
    const Case cases[] = {
        { answer("openid=o1&from_type=qq&make_openid=k1"), std::string("o1"), true, nullptr, false },
        { mobileWeb("/a.php?next=index_null.php&openid=o2"), std::string("o2"), true, nullptr, false }, // First "?".
        { mobileWeb("/interface/open_client/index_null.php"), std::nullopt, false, nullptr, false },    // No query.
        { elsewhere + "/interface/open_client/index_null.php?openid=evil", std::nullopt, false, nullptr, false },
        { elsewhere + "/?next=" + answer("openid=evil"), std::nullopt, false, nullptr, false },
        { "http://127.0.0.1:1/interface/open_client/index_null.php?openid=evil", std::nullopt, false, nullptr, false },
        { mobileWeb("/interface/open_client/oauth_error.php"), std::nullopt, true, "openId_oauth_error", false },
        { mobileWeb("/interface/open_client/oauth_error.php?err=denied"), std::nullopt, true, "openId_oauth_error", false },
        { mobileWeb("/interface/open_client/oauth_error.php?err=usercancel"), std::nullopt, true, nullptr, true },
        { elsewhere + "/oauth_error.php?err=usercancel", std::nullopt, false, nullptr, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        fake.clear();
        // The reply is held back for 100 seconds, so the loading notice is still up when it is
        // read, and the 1 second that passes further down doesn't bring the reply in.
        fake.respond("POST", kOpenIdApp,
            kit::testing::FakeReply::json(R"({"retcode":-2})").after(100)); // Still running.
        auto screen = show(1);
        page(*screen)->clickLink(c.address);
        run();
        auto checks = fake.requestsTo(kOpenIdApp);
        ASSERT_EQ(checks.size(), c.checkedOpenId ? 1u : 0u);
        if (c.checkedOpenId) {
            EXPECT_EQ(formField(checks[0].body, "openid"), *c.checkedOpenId);
        }
        // One load is the sign-in page alone; two means that the clicked address was loaded after
        // it.
        EXPECT_EQ(startedAddresses(*screen).size(), c.refused ? 1u : 2u);
        EXPECT_EQ(notice(*screen), c.noticeKey ? kit::localized(c.noticeKey)
                                               : c.checkedOpenId ? kit::localized("connect_loading") : "");
        if (c.refused && !c.checkedOpenId) { // A refused load leaves nothing spinning.
            EXPECT_FALSE(kit::ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
        }
        // Gives a closing screen time to leave before the top of the navigation is compared.
        kit::RunLoop::main().advance(1);
        EXPECT_EQ(navigation->topViewController() == screen, !c.closes);
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(OpenIdLoginTest, scriptedPageFlowOfAMemberSignsOnWithTheIdentity)
{
    kit::ui::WebPage page;
    page.title = "Sign in with QQ";
    // k%2B1 must be decoded exactly once: the check below has to carry serverkey k+1, and a second
    // decoding could turn the plus into a space.
    page.thenLoads = answer("openid=o1&from_type=qq&make_openid=k%2B1&nickname=Ann&sex=f");
    // The script is found by address, so this has to be the very address the screen asks for,
    // query included.
    kit::ui::WebView::setPage(mobileWeb("/interface/open_client/oauth_login.php?ofrom=qq&clientid=12&ver=4.2"), page);
    fake.respond("POST", kOpenIdApp, R"({"retcode":1,"uid":"4242","md5pass":"d+1"})");
    fake.respond("POST", kOpenIdSignOn,
        R"({"retcode":1,"token":"t","uid":4242,"rh":"RH","ch":"CH","userinfo":{"3":"Ann"}})");
    auto screen = show(1);
    run();

    auto check = fake.requestsTo(kOpenIdApp).at(0);
    EXPECT_EQ(formField(check.body, "action"), "openidService");
    EXPECT_EQ(formField(check.body, "fun"), "check");
    EXPECT_EQ(formField(check.body, "openid"), "o1");
    // The names change on the way: from_type in the page's answer becomes openplat in the check,
    // and make_openid becomes serverkey.
    EXPECT_EQ(formField(check.body, "openplat"), "qq");
    EXPECT_EQ(formField(check.body, "serverkey"), "k+1");
    EXPECT_EQ(fake.requestsTo(kOpenIdSignOn).at(0).body,
        "uid=4242&md5pass=d%2B1&logmod=1&channel=7&ver=4.2&clientid=11&deviceid=DEV-1&reallogin=1&userinfotypes="
            + std::string(AccountRequests::kOpenIdCodeList) + "&logtype=openid");
    // The digest is stored as d+1, the way the check returned it; the form d%2B1 belongs to the
    // request body.
    auto identity = SignOnCredentials::openIdentity(1);
    EXPECT_EQ(identity.uid, "4242");
    EXPECT_EQ(identity.md5pass, "d+1");
    EXPECT_EQ(SignOnCredentials::autoLoginOpenId(), 1);
    EXPECT_EQ(device().rh, "RH");
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_FALSE(spinning(*screen));
}

TEST_F(OpenIdLoginTest, checkRepliesOpenBindingOrRefuseAndReloadThePage)
{
    struct Case {
        const char* reply;
        // An empty string stands for a binding screen that opens without a digest.
        const char* mpass; // nullptr: no binding screen.
    };
    const Case cases[] = {
        { R"({"retcode":-2,"mpass":"md5pass1"})", "md5pass1" },
        { R"({"retcode":-2})", "" },
        { R"({"retcode":-3,"mpass":"m1"})", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        fake.clear();
        fake.respond("POST", kOpenIdApp, c.reply);
        auto screen = show(2);
        page(*screen)->clickLink(answer("openid=o1&from_type=sinaweibo&make_openid=k1&nickname=Ann&sex=f"));
        run();
        kit::RunLoop::main().advance(1);
        auto bind = std::dynamic_pointer_cast<OpenIdBindViewController>(navigation->topViewController());
        if (c.mpass) {
            ASSERT_TRUE(bind);
            EXPECT_EQ(bind->loginType(), 2);
            // The page's identity and the check's digest reach the registration.
            auto sent = registerInstead(*bind);
            // Tests the first character, so the empty string goes to the branch below. The pointer
            // itself was tested above.
            if (*c.mpass) {
                const std::pair<const char*, const char*> fields[] = { { "password", c.mpass }, { "nickname", "Ann" },
                    { "sex", "f" }, { "openid", "o1" }, { "openplat", "sinaweibo" }, { "serverkey", "k1" } };
                for (const auto& [name, value] : fields)
                    EXPECT_EQ(formField(sent, name), value) << name;
            } else {
                EXPECT_EQ(sent, kit::localized("reg_pass_error")); // No digest to register with.
            }
        } else {
            EXPECT_FALSE(bind);
            EXPECT_EQ(notice(*screen), kit::localized("openId_illegal_request"));
            // The sign-in page was loaded twice with the same address; the clicked answer is
            // missing from the list because it was stopped.
            EXPECT_EQ(startedAddresses(*screen).size(), 2u);
            EXPECT_EQ(startedAddresses(*screen)[1], startedAddresses(*screen)[0]);
        }
        EXPECT_TRUE(fake.requestsTo(kOpenIdSignOn).empty());
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(OpenIdLoginTest, failuresOfTheCheckAndTheSignOnKeepThePageAndStoreNothing)
{
    fake.respond("POST", kOpenIdApp, kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    auto screen = show(1);
    page(*screen)->clickLink(answer("openid=o1&from_type=qq&make_openid=k1"));
    run();
    EXPECT_NE(notice(*screen), "");
    // A failed connection doesn't load the page again, unlike the -3 reply in the test above. The
    // visitor can follow the same answer once more, as the second click does.
    EXPECT_EQ(startedAddresses(*screen).size(), 1u);

    fake.respond("POST", kOpenIdApp, R"({"retcode":1,"uid":"4242","md5pass":"d1"})");
    fake.respond("POST", kOpenIdSignOn, R"({"retcode":-1,"msg":"not this","errmsg":"identity refused"})");
    page(*screen)->clickLink(answer("openid=o1&from_type=qq&make_openid=k1"));
    run();
    // When a reply has both texts, errmsg is the one to show, not msg.
    EXPECT_EQ(notice(*screen), "identity refused");
    EXPECT_FALSE(SignOnCredentials::openIdentity(1).isComplete());
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(OpenIdLoginTest, loadFailuresAlertUnlessCancelledOrInterrupted)
{
    struct Case {
        int code;
        bool alerts;
    };
    // A cancelled or interrupted load must stay silent, because the screen itself cuts a load
    // short whenever it catches an answer.
    const Case cases[] = { { -1009, true }, { kit::ui::WebView::ERROR_CANCELLED, false },
        { kit::ui::WebView::ERROR_FRAME_LOAD_INTERRUPTED, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The presenter is shared by the cases, so an alert left from the one before would be
        // found again.
        kit::ui::AlertPresenter::shared().reset();
        kit::ui::WebPage failing;
        failing.error = kit::Error { c.code, "offline" };
        kit::ui::WebView::setPage(mobileWeb("/interface/open_client/oauth_login.php?ofrom=qq&clientid=12&ver=4.2"), failing);
        auto screen = show(1);
        auto alert = shownAlert();
        EXPECT_EQ(bool(alert), c.alerts);
        if (alert) {
            EXPECT_EQ(alert->message(), "offline");
        }
        // Holds for all three codes: the spinner has to stop even when no alert tells of the
        // failure.
        EXPECT_FALSE(spinning(*screen));
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(OpenIdLoginTest, aRedirectToTheAnswerIsCaughtWithoutAnAlert)
{
    kit::ui::WebPage outside;
    outside.redirectTo = answer("openid=o9&from_type=qq&make_openid=k9");
    // The host is a foreign one, so the load is let through at first; it is the redirect from
    // there to the mobile web host that has to be caught.
    kit::ui::WebView::setPage("http://platform.example/authorize", outside);
    fake.respond("POST", kOpenIdApp, R"({"retcode":-2,"mpass":"m9"})");
    auto screen = show(1);
    page(*screen)->clickLink("http://platform.example/authorize");
    run();
    // Stopping the redirect ends a load that had already begun, and that must not reach the
    // visitor as a failure.
    EXPECT_FALSE(shownAlert());
    EXPECT_EQ(formField(fake.requestsTo(kOpenIdApp).at(0).body, "openid"), "o9");
}

} // namespace
} // namespace zelmora::testing
