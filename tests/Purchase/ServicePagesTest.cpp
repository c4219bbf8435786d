#include "tests/Purchase/PurchaseTestSupport.h"

#include "Parent/PageBridge.h"
#include "Parent/ServiceBaseViewController.h"
#include "Purchase/PurchaseDetailViewController.h"
#include "Purchase/PurchaseHeaderView.h"
#include "Purchase/PurchaseViewController.h"
#include "Purchase/ServiceCenterViewController.h"
#include "Purchase/ServiceExchangeViewController.h"

#include "kit/foundation/Digest.h"
#include "kit/net/UrlEscaping.h"
#include "kit/services/ComposeViewController.h"
#include "kit/services/MessageComposer.h"
#include "kit/ui/Device.h"
#include "kit/ui/WebView.h"

namespace zelmora::testing {

class ServicePagesTest : public PurchaseTest {
protected:
    ServicePagesTest()
    {
        auto& device = *ShareData::sharedInstance().deviceInfo();
        device.account = "Demo@Zelmora.local";
        device.password = "demo1234";
        device.channelID = 7;
        kit::UserDefaults::standard().setObject("AppleLanguages", kit::Value::array({ "en" }));
    }

    template<typename Screen>
    std::shared_ptr<Screen> open(ScreenRequest request)
    {
        auto shown = std::dynamic_pointer_cast<Screen>(ScreenRegistry::shared().makeScreen(request));
        navigation->pushViewController(shown, false);
        run();
        return shown;
    }
    // The page asks its web view to go to `address`, as a link in it would.
    static void follow(ServiceBaseViewController& page, const std::string& address)
    {
        page.serviceWeb()->clickLink(address);
        run();
    }
};

TEST_F(ServicePagesTest, paymentPageAddressIsSignedAndCarriesThePageId)
{
    ScreenRequest fromJump("ServiceCenterViewController");
    fromJump.fileModal = "action=pay&pid=12";
    auto page = open<ServiceCenterViewController>(fromJump);
    page->setIsNoback(true);
    const auto& device = *ShareData::sharedInstance().deviceInfo();
    auto [rh, ch] = ServiceBaseViewController::webPageCredentials(device, kMe);
    EXPECT_EQ(ch, kit::digest::md5Hex("4242"));
    std::string expected = "http://127.0.0.1:18082/payment/index.php?mt=" + ServiceBaseViewController::screenKind()
        + "&client_id=11&channel_id=7&rh=" + rh + "&ch=" + ch + "&lang=en&version_id=4200&action=pay&pid=12&noback=1"
        + "&deviceinfo=" + ZelmoraEncrypt::currentMachine() + "_" + kit::ui::Device::currentDevice().systemVersion();
    EXPECT_EQ(page->paymentPageAddress(), kit::url::escapeUrlText(expected));
    ASSERT_FALSE(page->serviceWeb()->startedRequests().empty());
    EXPECT_EQ(page->serviceWeb()->startedRequests().front().url->absoluteString().find(
                  "http://127.0.0.1:18082/payment/index.php?mt="),
        0u);
    EXPECT_EQ(page->serviceWeb()->startedRequests().front().url->absoluteString().find("noback"), std::string::npos)
        << "the page loaded before noback was set";
}

TEST_F(ServicePagesTest, bridgeObeysOnlyTheMarkerHostFromTheServicesPages)
{
    const ServiceHosts hosts;
    const std::string web = "http://127.0.0.1:18082/payment/index.php?mt=iphone4";
    struct Case {
        const char* name;
        std::string address;
        std::optional<std::string> showing;
        bool obeyed;
    };
    const Case cases[] = {
        { "marker from the service's page", "http://127.0.0.1:18084/?cmd=jump&go=301", web, true },
        { "marker without query", "http://127.0.0.1:18084/bridge", web, false },
        { "marker on another port", "http://127.0.0.1:18085/?cmd=jump&go=301", web, false },
        { "marker named in another host's address", "http://pay.example/?u=http://127.0.0.1:18084/?cmd=jump", web, false },
        { "marker as user name of a foreign host", "http://127.0.0.1:18084@pay.example/?cmd=jump&go=3", web, false },
        { "marker from a foreign page", "http://127.0.0.1:18084/?cmd=jump&go=301", std::string("http://pay.example/x"), false },
        { "marker before any page", "http://127.0.0.1:18084/?cmd=jump&go=301", std::nullopt, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageBridge::commandOf(c.address, c.showing, hosts).has_value(), c.obeyed);
    }
}

TEST_F(ServicePagesTest, jumpAndTextMessageCommandsOfThePaymentPage)
{
    auto page = open<ServiceCenterViewController>(ScreenRequest("ServiceCenterViewController"));
    follow(*page, "http://127.0.0.1:18084/?cmd=other&go=5");
    EXPECT_TRUE(appDelegate->jumps.empty()) << "another command loads as a page";

    kit::services::MessageComposer::setCanSendText(false);
    follow(*page, "http://127.0.0.1:18082/payment/index.php");
    size_t loads = page->serviceWeb()->startedRequests().size();
    follow(*page, "http://127.0.0.1:18084/?cmd=sendsms&text=hi&number=555");
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(page->serviceWeb()->startedRequests().size(), loads) << "the page does not navigate";

    // The composer comes up over the page with its text, and each way out of it takes it away.
    kit::services::MessageComposer::setCanSendText(true);
    for (const char* end : { "Cancel", "Send" }) {
        SCOPED_TRACE(end);
        follow(*page, "http://127.0.0.1:18084/?cmd=sendsms&text=Join%20me&number=555");
        ASSERT_TRUE(std::dynamic_pointer_cast<kit::services::MessageComposeViewController>(
            navigation->presentedViewController()));
        EXPECT_TRUE(driver.findByText("Join me"));
        ASSERT_TRUE(driver.tapText(end));
        advance(1); // It slides away.
        EXPECT_FALSE(navigation->presentedViewController());
    }
    EXPECT_EQ(kit::services::MessageComposer::outbox(),
        (std::vector<kit::services::ComposedMessage> { { { "555" }, "Join me" } }));

    follow(*page, "http://127.0.0.1:18084/?cmd=jump&go=301");
    ASSERT_EQ(appDelegate->jumps.size(), 1u);
    EXPECT_EQ(appDelegate->jumps[0], (std::pair<int, std::optional<std::string>> { 301, std::nullopt }));
    EXPECT_EQ(navigation->topViewController(), buyer) << "the payment page leaves";
}

TEST_F(ServicePagesTest, exchangePageSendsTheStampsMissingPageToWhereStampsAreSold)
{
    for (uint32_t channel : { 1u, 7u }) {
        SCOPED_TRACE(channel);
        ShareData::sharedInstance().deviceInfo()->channelID = channel;
        auto page = open<ServiceExchangeViewController>(ScreenRequest("ServiceExchangeViewController"));
        EXPECT_EQ(page->serviceWeb()->startedRequests().front().url->absoluteString().find("file=new_serviceopen"),
            page->serviceWeb()->startedRequests().front().url->absoluteString().find("file="));
        follow(*page, "http://127.0.0.1:18082/mobile/stamp_not_enough.php?x=1");
        if (channel == 1) {
            // The buy centre under code 304, which opens its stamps at once.
            auto stack = navigation->viewControllers();
            ASSERT_EQ(stack.size(), 4u);
            ASSERT_TRUE(std::dynamic_pointer_cast<PurchaseViewController>(stack[2]));
            auto stamps = topScreen<PurchaseDetailViewController>();
            ASSERT_TRUE(stamps);
            auto header = shownOn<PurchaseHeaderView>(stamps);
            ASSERT_TRUE(header);
            auto texts = kit::testing::UiDriver::textsOf(*header);
            EXPECT_EQ(std::find(texts.begin(), texts.end(), text("buy_detail_header")), texts.end())
                << "the stamps header, not a service page's";
        } else {
            EXPECT_TRUE(topScreen<ServiceCenterViewController>());
        }
        navigation->popToRootViewControllerAnimated(false);
    }
}

} // namespace zelmora::testing
