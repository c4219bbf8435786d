/*
 * Follows a chosen product from the buying screen to whatever handles it: another screen or the
 * purchase engine. Recording factories replace four real screens, so a test reads the requested
 * names from opened instead of driving those screens. The channel in the shared device info
 * decides between a store purchase and the web service centre, so it must be set before the call
 * under test. The last test starts one step earlier, at the sheet that offers products and passes
 * the tapped one to the engine.
 */
#include "tests/Purchase/PurchaseTestSupport.h"

#include "Common/NVUIGradientButton.h"
#include "Common/ZMActionGroupItemView.h"
#include "Common/ZMActionSheet.h"
#include "Common/ZMAlertView.h"
#include "Modal/InterceptProducts.h"

namespace zelmora::testing {

class PurchaseHandoffsTest : public PurchaseTest {
protected:
    PurchaseHandoffsTest()
    {
        for (const char* name : { "GiftPackViewController", "ZMAdMobWebViewController", "PurchaseViewController",
                 "ServiceCenterViewController" }) {
            // The factories keep this, and the base destructor resets the shared registry so that
            // they don't reach the next test. Each returns a bare view controller, which is all
            // the routing needs.
            ScreenRegistry::shared().registerScreen(name, [this](const ScreenRequest& request) {
                opened.push_back(request);
                return std::make_shared<kit::ui::ViewController>();
            });
        }
    }

    std::vector<std::string> openedNames() const
    {
        std::vector<std::string> names;
        for (const auto& request : opened)
            names.push_back(request.screen);
        return names;
    }
    std::shared_ptr<ProductInfo> routed(const std::string& type, int flag, const std::string& url)
    {
        // The product id stays a stamp's whatever the type, so the cases differ only in type, flag
        // and address. The gift pack case reads zmpid back as the number 606.
        auto product = PurchaseTest::product("com.zelmora.client.stamp.10", type);
        product->flag = flag;
        product->url = url;
        product->zmpid = "606";
        return product;
    }
    static std::shared_ptr<ProductInfo> offered(const char* type, const char* name)
    {
        auto product = std::make_shared<ProductInfo>();
        product->type = type;
        product->name = name;
        return product;
    }
    static std::shared_ptr<ZMActionSheet> shownSheet()
    {
        // Null both when nothing is visible and when the visible alert is of another class, as
        // with the question shown for an unknown key.
        return std::dynamic_pointer_cast<ZMActionSheet>(kit::ui::ModalAlertView::visibleAlert());
    }

    // The product groups of the shown sheet, top first.
    std::vector<std::shared_ptr<ZMActionGroupItemView>> shownGroups() const
    {
        if (auto sheet = shownSheet())
            return kit::testing::UiDriver(sheet->containerView()).findAllByType<ZMActionGroupItemView>();
        return {};
    }
    // A title shown over a group's buttons, if any.
    static bool showsTitle(const std::shared_ptr<ZMActionGroupItemView>& group)
    {
        return kit::testing::UiDriver(group).find([](const kit::ui::View& shown) {
            auto label = dynamic_cast<const kit::ui::Label*>(&shown);
            return label && !label->text().empty();
        }) != nullptr;
    }

    std::vector<ScreenRequest> opened;
};

// The rows are paired to show precedence. A gift pack with flag 1 and an address still opens its
// own screen, so type comes first; a stamp with the same flag and address opens the page, so the
// address comes before the flag. Without an address, flag 3 depends on the channel: 1 gives the
// purchase screen, 7 the service centre.
TEST_F(PurchaseHandoffsTest, beginPurchaseRoutesByTypeThenAddressThenFlag)
{
    struct Case {
        const char* name;
        const char* type;
        int flag;
        const char* url;
        uint32_t channel;
        std::string opens; // Empty: the purchase engine runs.
    };
    const Case cases[] = {
        { "a gift pack, whatever its flag and address", "giftpackb", 1, "http://127.0.0.1:18082/p", 1, "GiftPackViewController" },
        { "a page", "stamp", 1, "http://127.0.0.1:18082/p", 1, "ZMAdMobWebViewController" },
        { "flag 3 in a store channel", "stamp", 3, "", 1, "PurchaseViewController" },
        { "flag 3 on the web channels", "stamp", 3, "", 7, "ServiceCenterViewController" },
        { "flag 1 without an address", "stamp", 1, "", 1, "PurchaseViewController" },
        { "flag 2", "gift", 2, "", 1, "" },
        { "flag 0", "stamp", 0, "", 1, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        ShareData::sharedInstance().deviceInfo()->channelID = c.channel;
        buy(routed(c.type, c.flag, c.url), 99);
        // An empty opens has to become an empty list; a list holding one empty name would not
        // match.
        EXPECT_EQ(openedNames(), c.opens.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.opens });
        EXPECT_EQ(bool(buyer->purchaseingViewController()), c.opens.empty());
        // The checks above don't stop the test on failure, so the guard keeps opened[0] from being
        // read when nothing was opened.
        if (!opened.empty() && c.opens == "GiftPackViewController") {
            EXPECT_EQ(opened[0].productId, 606);
            EXPECT_EQ(opened[0].memberId, 99u);
        }
        buyer->viewWillDisappear(false); // Cancels a running purchase.
        navigation->popToRootViewControllerAnimated(false);
    }
}

// Tag 3 marks the buyer as the buy centre. It suppresses only the store purchase screen: in
// channel 7 the same call still opens the service centre.
TEST_F(PurchaseHandoffsTest, buyCentreItselfOpensNoSecondBuyCentre)
{
    buyer->setAdTag(3);
    buyer->gotoBuyCenter();
    EXPECT_TRUE(opened.empty());
    ShareData::sharedInstance().deviceInfo()->channelID = 7;
    buyer->gotoBuyCenter();
    EXPECT_EQ(openedNames(), std::vector<std::string> { "ServiceCenterViewController" });
}

TEST_F(PurchaseHandoffsTest, offersBoughtByNameAreStoreProductsOnlyInStoreChannels)
{
    ShareData::sharedInstance().deviceInfo()->channelID = 2;
    buyer->purchasePreferential("pref1");
    EXPECT_EQ(openedNames(), std::vector<std::string> { "ServiceCenterViewController" });
    EXPECT_FALSE(buyer->purchaseingViewController());

    ShareData::sharedInstance().deviceInfo()->channelID = 1;
    fake.respond("GET", kBuyPath, R"({"retcode":1,"tmpvalide":"v1"})");
    buyer->purchaseDiamond("dia1");
    run();
    auto engine = this->engine();
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->purchaseingTag(), PurchaseEngine::kDiamondTag);
    ASSERT_EQ(fake.requestsTo(kBuyPath).size(), 1u);
    auto preOrder = fake.requestsTo(kBuyPath)[0].query.value_or("");
    // The ampersands on both sides make the whole value match, so diamond.300 would not pass for
    // diamond.30. The name passed in, dia1, travels as the statistics id, while the store gets the
    // product id.
    EXPECT_NE(preOrder.find("&productid=com.zelmora.client.diamond.30&"), std::string::npos);
    EXPECT_NE(preOrder.find("&statisticsid=dia1&"), std::string::npos);
    ASSERT_EQ(store().pendingPayments().size(), 1u);
    EXPECT_EQ(store().pendingPayments()[0]->payment().productIdentifier, "com.zelmora.client.diamond.30");
}

TEST_F(PurchaseHandoffsTest, productSheetGroupsStampsAndServicesUnderTheirTitles)
{
    auto& intercepts = InterceptProducts::shared();
    // Stamps and services are interleaved, so the three products must be sorted into two groups,
    // with both stamps in the first.
    intercepts.setInterceptProDict({ { "fate", { offered("stamp", "10 stamps"), offered("service", "VIP"), offered("stamp", "50 stamps") } },
        { "wholookme", { offered("stamp", "10 stamps") } }, { "qbt", {} } });
    intercepts.setInterceptTipDict({ { "fate", { { "stamp", "Buy stamps" } } } });

    buyer->popupProductsToBuyFor("fate", 77);
    advance(kit::ui::ModalAlertView::transitionDuration);
    ASSERT_TRUE(shownSheet());
    auto groups = shownGroups();
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0]->buttons().size(), 2u);
    EXPECT_EQ(groups[0]->buttons()[0]->frame().width(), 90) << "stamps two a row";
    EXPECT_TRUE(kit::testing::UiDriver(groups[0]).findByText("Buy stamps"));
    ASSERT_EQ(groups[1]->buttons().size(), 1u);
    EXPECT_EQ(groups[1]->buttons()[0]->frame().width(), 200) << "services one a row";
    EXPECT_FALSE(showsTitle(groups[1])) << "tips for the key without the group's entry";
    ASSERT_FALSE(driver.tap(groups[1]->buttons()[0]).isError());
    run();
    ASSERT_TRUE(engine()) << "a chosen product is bought for the same member";
    EXPECT_EQ(engine()->toUid(), 77u);
    buyer->viewWillDisappear(false);
    kit::ui::ModalAlertView::resetForTesting();

    buyer->popupProductsToBuyFor("wholookme", 0);
    advance(kit::ui::ModalAlertView::transitionDuration);
    ASSERT_TRUE(shownSheet());
    groups = shownGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_FALSE(showsTitle(groups[0])) << "no tips for the key";
    EXPECT_EQ(groups[0]->buttons()[0]->frame().y(), 18 + 6) << "a group without a title keeps a line's room";
    kit::ui::ModalAlertView::resetForTesting();

    // A key with an empty list still brings up a sheet, only without groups; a key that was never
    // set, such as starface below, brings up a question instead.
    buyer->popupProductsToBuyFor("qbt", 0);
    advance(kit::ui::ModalAlertView::transitionDuration);
    ASSERT_TRUE(shownSheet());
    EXPECT_TRUE(shownGroups().empty());
    kit::ui::ModalAlertView::resetForTesting();

    buyer->popupProductsToBuyFor("starface", 0);
    auto question = std::dynamic_pointer_cast<ZMAlertView>(kit::ui::ModalAlertView::visibleAlert());
    ASSERT_TRUE(question);
    EXPECT_EQ(question->message(), text("send_mail_-8"));
}

} // namespace zelmora::testing
