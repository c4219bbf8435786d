/*
 * Checks the offer made when a member wants to give a gift: owned gifts lead straight to the gift
 * box, otherwise a panel offers products. open() sets the reply, starts the offer for one receiver
 * and runs the loop. The panel's products come from a shared store that offer() fills beforehand.
 * The offer ends with an outcome on its controller, after which the screen lets go of it; tests
 * therefore hold their own pointer to read the result.
 */
#include "Gift/GiftAccountViewController.h"
#include "Gift/GiftInterceptView.h"
#include "Gift/GiftInterceptViewController.h"
#include "Gift/GiftStoreView.h"
#include "Modal/InterceptProducts.h"
#include "tests/Gift/GiftTestSupport.h"

#include "kit/ui/TableView.h"

#include <gtest/gtest.h>

namespace zelmora::testing {

class GiftInterceptTest : public GiftTest {
protected:
    // The type text decides the outcome of choosing the product: "giftsingle" ends as a product,
    // "giftpackn" as another product.
    static std::shared_ptr<ProductInfo> offered(const std::string& pid, const char* type)
    {
        auto product = std::make_shared<ProductInfo>();
        product->zmpid = pid;
        product->name = "product " + pid;
        product->type = type;
        product->flag = 2;
        return product;
    }
    // Puts the products under "gift" in the store shared by the whole process, so call it before
    // open(). Passing none gives a panel without products.
    void offer(std::vector<std::shared_ptr<ProductInfo>> products)
    {
        InterceptProducts::shared().setInterceptProDict({ { "gift", std::move(products) } });
    }
    // Null once the screen has no offer open, which is how the tests see that one has ended.
    std::shared_ptr<GiftInterceptViewController> intercept() const
    {
        return std::dynamic_pointer_cast<GiftInterceptViewController>(screen->giftInterceptViewController());
    }
    void open(const char* reply)
    {
        fake.respond("GET", "/app.php", reply);
        screen->showGiftIntercept(kLina);
        run();
    }
};

TEST_F(GiftInterceptTest, ownedGiftsOpenTheGiftBoxWithThemAndNoPanel)
{
    open(R"({"data":[{"name":"Roses","bid":"b7","protype":3,"pro_child":[{"pid":"101","amount":2}]}]})");
    EXPECT_NE(lastQuery("listowngift").find("canuse=1"), std::string::npos);
    EXPECT_FALSE(screen->giftInterceptViewController());
    auto box = topScreen<GiftAccountViewController>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->sendUid(), kLina);
    // A driver on the box's own view, so the table found is the box's and not one of the screen
    // below.
    kit::testing::UiDriver onBox(box->view());
    EXPECT_EQ(onBox.findByType<kit::ui::TableView>()->numberOfSections(), 1);
    EXPECT_EQ(fake.requestsTo("/app.php").size(), 1u); // The box asked for nothing more.
    // One subview means no panel was left lying over the window.
    EXPECT_EQ(appDelegate->m_window->subviews().size(), 1u);

    // Handed over without "is_send": the packet is not given yet, and goes out under its own id.
    auto bomb = bombButton(box);
    ASSERT_TRUE(bomb);
    EXPECT_EQ(bomb->titleForState(kit::ui::ControlState::Normal), text("more_sendbomb"));
    fake.respond("GET", "/app.php", R"({"retcode":1})");
    box->sendBombPackets(*bomb);
    run();
    // The gift in the reply has no id of its own: b7 stands on the group and has to reach the gift
    // for this query to come out right.
    EXPECT_NE(lastQuery("singlesendgift").find("bid=b7&pid=101&"), std::string::npos);
}

TEST_F(GiftInterceptTest, withoutOwnedGiftsThePanelOffersTheProductsAndItsHeightFollowsThem)
{
    EXPECT_EQ(GiftInterceptView::heightFor(3), 286);
    EXPECT_EQ(GiftInterceptView::heightFor(0), 180);
    offer({ offered("301", "giftsingle"), offered("302", "giftsingle"), offered("303", "giftpackn") });
    // A refusal counts as owning nothing and still brings up the panel, unlike a request that
    // fails on the network.
    open(R"({"retcode":0})");
    ASSERT_TRUE(intercept());
    auto panel = shownOn<GiftInterceptView>(intercept());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->frame().height(), 286);
    EXPECT_EQ(panel->giftsAry().size(), 3u);
    // The panel slides in for 0.3 seconds. Its lower edge meets the bottom of the view only when
    // that is over.
    advance(0.3);
    run();
    EXPECT_EQ(panel->frame().maxY(), intercept()->view()->bounds().height());
}

// Each choice on the panel and what the screen below does with it.
TEST_F(GiftInterceptTest, theMembersChoiceEndsTheOfferWithItsOutcome)
{
    // Filled once for all four cases. Choosing a product does not use up the offer, so each round
    // finds the same three.
    offer({ offered("301", "giftsingle"), offered("302", "giftsingle"), offered("303", "giftpackn") });
    struct Case {
        const char* what;
        int expected;
        std::function<void(GiftInterceptView&)> choose;
    };
    const Case cases[] = {
        { "cancel", GiftIntercept::kCancelled, [](GiftInterceptView& panel) { panel.cancelAction(); } },
        { "store", GiftIntercept::kGiftStore, [](GiftInterceptView& panel) { panel.buttonAction(); } },
        { "second product", GiftIntercept::kProduct,
            [](GiftInterceptView& panel) {
                // Tiles are tagged from 500 by position: 501 is the second product, with index 1,
                // and 502 below is the pack.
                std::dynamic_pointer_cast<GiftStoreView>(panel.viewWithTag(501))->tapAction();
            } },
        { "pack", GiftIntercept::kOtherProduct,
            [](GiftInterceptView& panel) {
                std::dynamic_pointer_cast<GiftStoreView>(panel.viewWithTag(502))->tapAction();
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(R"({"data":[]})");
        // Holding the controller here keeps it alive after the screen drops it, so its outcome can
        // still be read.
        auto shown = intercept();
        ASSERT_TRUE(shown);
        advance(0.3);
        run();
        c.choose(*shownOn<GiftInterceptView>(shown));
        EXPECT_TRUE(screen->giftInterceptViewController()); // Still sliding away.
        // The screen lets go of the offer once the panel has slid out, not at the moment of the
        // choice.
        advance(0.3);
        run();
        EXPECT_EQ(shown->giftInterceptType(), c.expected);
        EXPECT_FALSE(screen->giftInterceptViewController());
        // The index says which product was chosen, so it is compared for that outcome alone.
        if (c.expected == GiftIntercept::kProduct) {
            EXPECT_EQ(shown->productIndex(), 1);
        }
    }
}

TEST_F(GiftInterceptTest, aFailedRequestEndsAtTheStoreAndADisappearingScreenCancelsAtOnce)
{
    fake.respond("GET", "/app.php", kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    screen->showGiftIntercept(kLina);
    // Taken before run(), because the failure ends the offer during the run and the screen's
    // pointer is empty afterwards.
    auto failed = intercept();
    run();
    EXPECT_EQ(failed->giftInterceptType(), GiftIntercept::kGiftStore);
    EXPECT_FALSE(screen->giftInterceptViewController());

    offer({});
    open(R"({"data":[]})");
    auto cancelled = intercept();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(shownOn<GiftInterceptView>(cancelled)->frame().height(), 180);
    // A screen that goes away cannot wait for the slide: the outcome, the released controller and
    // the clean window are all checked with no time passing.
    screen->viewWillDisappear(false);
    EXPECT_EQ(cancelled->giftInterceptType(), GiftIntercept::kCancelled);
    EXPECT_FALSE(screen->giftInterceptViewController());
    EXPECT_EQ(appDelegate->m_window->subviews().size(), 1u);
}

} // namespace zelmora::testing
