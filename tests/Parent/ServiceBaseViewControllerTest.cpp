/*
 * Checks the web screen that opens the service page under an address carrying the member's
 * credentials. The fixture fills the shared device and member records, from which homePageAddress
 * builds its query, and the tests compare that text with hashes worked out on their own. The
 * loading tests register a fake page and drive the run loop to see the request, the spinner, the
 * cookies and the alert. The shared records, cookies and fake pages are process-wide, so they are
 * reset on both sides of each test.
 */
#include "Parent/ServiceBaseViewController.h"

#include "Common/AppSettings.h"
#include "Common/ShareData.h"
#include "Connect/ServiceHosts.h"
#include "Connect/ZelmoraEncrypt.h"

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/net/CookieStore.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/Device.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

// Each test starts with an account member; those that need another kind of member or version
// change the shared device record before asking for the address.
class ServiceBaseTest : public ::testing::Test {
protected:
    ServiceBaseTest()
    {
        ShareData::resetSharedInstance();
        ServiceHosts::setShared(ServiceHosts());
        // The first language in the list is the one that ends up in the address.
        kit::UserDefaults::standard().setObject("AppleLanguages", kit::Value::array({ "zh-Hans", "en" }));
        auto& device = *ShareData::sharedInstance().deviceInfo();
        // Capitals are deliberate here: the expected hash is taken over the lower-case account,
        // while the password keeps its case.
        device.account = "Ann@Example.com";
        device.password = "Secret 1";
        device.appVer = "4.2";
        device.channelID = 7;
        auto member = std::make_shared<UserInfo>();
        member->uid = 4242;
        ShareData::sharedInstance().setCurUserInfo(member);
        kit::CookieStore::shared().removeAll();
        kit::ui::WebView::removeAllPages();
    }
    ~ServiceBaseTest() override
    {
        ShareData::resetSharedInstance();
        kit::CookieStore::shared().removeAll();
        kit::ui::WebView::removeAllPages();
    }

    static std::string page() { return ServiceHosts::shared().webHost + "/mobile_service.php"; }
    static std::string tail() { return "&deviceinfo=" + ZelmoraEncrypt::currentMachine() + "_7.0"; }
    static std::string accountRh()
    {
        // Account and password are hashed separately, joined behind the prefix word, and the whole
        // is hashed again. Changing the order of the parts or the case of the account gives a
        // different credential.
        return ZelmoraEncrypt::sha1Hash("zelmora.test" + ZelmoraEncrypt::sha1Hash("ann@example.com")
            + ZelmoraEncrypt::sha1Hash("Secret 1"));
    }

    kit::testing::UiPlatformReset platform;
};

TEST_F(ServiceBaseTest, signedAddressOfAnAccountMember)
{
    auto screen = ServiceBaseViewController::create();
    // The page part is set before the address is asked for; it lands behind the version and ahead
    // of the device information.
    screen->setFileModal("help");
    EXPECT_EQ(screen->homePageAddress(), page() + "?mt=iphone4&channel_id=7&rh=" + accountRh() + "&ch="
            + ZelmoraEncrypt::md5Hash("4242") + "&lang=zh-Hans&version_id=4200&file=help" + tail());
}

TEST_F(ServiceBaseTest, theWordInFrontOfTheCredentialIsASetting)
{
    AppSettings settings;
    settings.webCredentialPrefix = "other.domain";
    AppSettings::setShared(settings);
    auto address = ServiceBaseViewController::create()->homePageAddress();
    // Put back as soon as the address is built, because the other tests hash with the default
    // word.
    AppSettings::setShared(AppSettings());
    auto rh = ZelmoraEncrypt::sha1Hash("other.domain" + ZelmoraEncrypt::sha1Hash("ann@example.com")
        + ZelmoraEncrypt::sha1Hash("Secret 1"));
    // The ampersands on both sides make sure that the whole value matches and not just a part of a
    // longer one.
    EXPECT_NE(address.find("&rh=" + rh + "&"), std::string::npos) << address;
}

TEST_F(ServiceBaseTest, pagePartVersionAndScreenVariants)
{
    struct Case {
        std::optional<std::string> fileModal;
        bool isNoback;
        const char* appVer;
        double scale;
        std::string expectedEnd;
    };
    // The version is sent in thousandths: 4.1 gives 4100, 3 gives 3000, and a text that is no
    // number gives 0. Without a page part the file parameter is left out entirely, and noback
    // follows it when set. Escaping turns a space into %20 but keeps & and =, so the pid in the
    // fourth case reads as a parameter of its own.
    const Case cases[] = {
        { std::nullopt, false, "4.1", 2, "&version_id=4100" + tail() },
        { std::string("help"), true, "4.2", 2, "&version_id=4200&file=help&noback=1" + tail() },
        { std::nullopt, true, "4.2", 2, "&version_id=4200&noback=1" + tail() },
        { std::string("action=pay&pid=3"), false, "3", 1, "&version_id=3000&file=action=pay&pid=3" + tail() },
        { std::string("a b"), false, "x", 2, "&version_id=0&file=a%20b" + tail() }, // Escaped as a whole.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedEnd);
        auto configuration = kit::ui::DeviceConfiguration::phone4Inch();
        configuration.scale = c.scale;
        // The scale must be in place before the address is built, since it decides the mt value.
        kit::ui::Device::configure(configuration);
        ShareData::sharedInstance().deviceInfo()->appVer = c.appVer;
        auto screen = ServiceBaseViewController::create();
        screen->setFileModal(c.fileModal);
        screen->setIsNoback(c.isNoback);
        auto address = screen->homePageAddress();
        EXPECT_TRUE(address.ends_with(c.expectedEnd)) << address;
        // Finding the text exactly at the page's length proves that the query starts right behind
        // the page and that mt is its first parameter.
        EXPECT_EQ(address.find(c.scale == 2 ? "?mt=iphone4&" : "?mt=iphone3gs&"), page().size());
    }
}

TEST_F(ServiceBaseTest, openIdentityMemberSendsTheCredentialsOfItsSignOn)
{
    auto& device = *ShareData::sharedInstance().deviceInfo();
    // With this login type both stored values go out as they are. The account and password set by
    // the fixture are still there but play no part.
    device.loginType = 2;
    device.rh = "stored-rh";
    device.ch = "stored-ch";
    auto address = ServiceBaseViewController::create()->homePageAddress();
    EXPECT_NE(address.find("&rh=stored-rh&ch=stored-ch&"), std::string::npos) << address;
}

TEST_F(ServiceBaseTest, loadsTheAddressOnceWithoutThePagesOldCookies)
{
    auto& cookies = kit::CookieStore::shared();
    // One cookie belongs to the page's own host and one to another host, which shows that only the
    // first is cleared.
    cookies.setCookie(*kit::Url::parse(page()), "session=old; Path=/");
    cookies.setCookie(*kit::Url::parse("http://elsewhere.example/"), "other=kept");
    kit::ui::WebPage service;
    service.title = "Service";
    service.loadTime = 1;
    // Registered without a query, although the request carries one; the fake page is still the one
    // that answers.
    kit::ui::WebView::setPage(page(), service);
    auto screen = ServiceBaseViewController::create();
    screen->setFileModal("help");
    screen->view();
    // Starts the load but leaves the clock where it is, so the page, which takes one second, is
    // still on its way for the checks below.
    kit::RunLoop::main().runUntilIdle();
    screen->showHomePage(); // A load is running: ignored.
    EXPECT_TRUE(kit::ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
    auto spinner = kit::testing::UiDriver(screen->view()).findByType<kit::ui::ActivityIndicatorView>();
    ASSERT_TRUE(spinner); // Shown.
    EXPECT_TRUE(spinner->isAnimating());
    kit::RunLoop::main().advance(1);

    const auto& started = screen->serviceWeb()->startedRequests();
    // A single request, although showHomePage was called again during the load.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].url->absoluteString(), screen->homePageAddress());
    // The old session cookie has to be gone before the request is made; clearing it afterwards
    // would still send it.
    EXPECT_FALSE(started[0].headers.value("Cookie"));
    ASSERT_EQ(cookies.allCookies().size(), 1u);
    EXPECT_EQ(cookies.allCookies()[0].name, "other");
    EXPECT_EQ(screen->serviceWeb()->pageTitle(), "Service");
    // The spinner and the network indicator both go away once the page has arrived.
    EXPECT_FALSE(kit::testing::UiDriver(screen->view()).findByType<kit::ui::ActivityIndicatorView>());
    EXPECT_FALSE(kit::ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
}

TEST_F(ServiceBaseTest, aFailedLoadShowsThePlatformsTextButACancelledOneNothing)
{
    struct Case {
        int code;
        bool alerts;
    };
    // A cancelled load is no failure to the member, so its text must not appear even though the
    // page reports one.
    const Case cases[] = { { -1009, true }, { kit::ui::WebView::ERROR_CANCELLED, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Clears the alert of the case before, which would otherwise still be the top view and be
        // taken for this one's.
        kit::ui::AlertPresenter::shared().reset();
        kit::ui::WebPage failing;
        failing.error = kit::Error { c.code, "The connection appears to be offline." };
        kit::ui::WebView::setPage(page(), failing);
        auto screen = ServiceBaseViewController::create();
        screen->view();
        // No load time is set on this page, so the failure arrives without moving the clock.
        kit::RunLoop::main().runUntilIdle();
        auto alert = std::dynamic_pointer_cast<kit::ui::AlertView>(kit::ui::AlertPresenter::shared().topView());
        ASSERT_EQ(bool(alert), c.alerts);
        if (alert) {
            EXPECT_EQ(alert->message(), "The connection appears to be offline.");
            EXPECT_EQ(alert->title(), "");
            EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
            EXPECT_EQ(alert->tag(), 111); // The tag subclasses answer.
        }
        // Holds for both cases: a load that ends without an alert must still switch the indicator
        // off.
        EXPECT_FALSE(kit::ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
    }
}

} // namespace
} // namespace zelmora
