/*
 * Drives the appearance page and the cupid page through a real navigation controller and checks
 * what each one opens. The fixture's open builds a fresh page for a given screen size, and the
 * helpers then find its controls by text or tag inside the scroll view. Photo picking and the
 * purchase screens are replaced by recorders, so a test reads the request that was made and, for a
 * photo, answers it itself. Popping back between steps matters, since the checks look at the top
 * of the navigation stack.
 */
#include "tests/Fate/FateTestSupport.h"

#include "Fate/AppearanceViewController.h"
#include "Fate/CoupleViewController.h"
#include "Fate/QLoveViewController.h"
#include "Fate/StarFaceViewController.h"
#include "Fate/StarListViewController.h"
#include "Handoff/PhotoPicker.h"
#include "Modal/DeviceInfo.h"

#include "kit/media/Image.h"
#include "kit/net/Url.h"
#include "kit/net/UrlRequest.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/WebView.h"

namespace zelmora::testing {

class AppearanceViewControllerTest : public FateTest {
protected:
    ~AppearanceViewControllerTest() override
    {
        // A test's factory holds a reference to that test's local vector, so it must not outlive
        // the test. The device settings are shared as well and go back to their defaults.
        PhotoPicker::setFactory({});
        kit::ui::Device::reset();
    }

    // Sets the device first, so that the page is created and laid out for the size under test. It
    // may be called several times in one test: each call replaces the page, the navigation
    // controller and the window's root.
    void open(kit::ui::Size screenSize)
    {
        kit::ui::DeviceConfiguration device;
        device.screenSize = screenSize;
        kit::ui::Device::configure(device);
        page = AppearanceViewController::create();
        navigation = kit::ui::NavigationController::create(kit::ui::ViewController::create());
        appDelegate->m_window->setRootViewController(navigation);
        navigation->pushViewController(page, false);
        run();
    }
    std::shared_ptr<kit::ui::ScrollView> pages() const
    {
        return kit::testing::UiDriver(page->view()).findByType<kit::ui::ScrollView>();
    }
    std::shared_ptr<kit::ui::Label> label(const char* key) const
    {
        // Null when nothing carries the text or when the match is not a label.
        return std::dynamic_pointer_cast<kit::ui::Label>(kit::testing::UiDriver(pages()).findByText(text(key)));
    }
    std::shared_ptr<kit::ui::Button> button(int tag) const
    {
        return std::dynamic_pointer_cast<kit::ui::Button>(kit::testing::UiDriver(pages()).findByTag(tag));
    }
    // Returns void because a fatal assertion such as ASSERT_TRUE can only be used in a function
    // without a result.
    void press(int tag)
    {
        ASSERT_TRUE(driver.tap(button(tag)));
        run();
    }
    // Keeps only the event entries of the shared log, in order, each as "name:label".
    std::vector<std::string> labels() const
    {
        std::vector<std::string> logged;
        for (const auto& entry : kit::services::UsageStatistics::shared().log()) {
            if (entry.kind == kit::services::StatisticsEntry::Kind::Event)
                logged.push_back(entry.name + ":" + entry.label);
        }
        return logged;
    }

    std::shared_ptr<AppearanceViewController> page;
    std::shared_ptr<kit::ui::NavigationController> navigation;
};

TEST_F(AppearanceViewControllerTest, thePagesScaleWithTheWidthAndPickTheirCutByTheScreen)
{
    EXPECT_EQ(AppearanceViewController::pictureSuffix(568, 1), 1136);
    EXPECT_EQ(AppearanceViewController::pictureSuffix(480, 1), 960);
    // 1136 at 2 has the proportions of 568 at 1, yet it gets the other suffix, so the choice
    // doesn't rest on proportions alone.
    EXPECT_EQ(AppearanceViewController::pictureSuffix(1136, 2), 960) << "a wider view takes the short cut";

    open({ 320, 568 });
    EXPECT_EQ(label("square_encounters")->frame().origin.y, 270);
    EXPECT_EQ(label("square_encounters_coples")->frame().origin.y, 270);
    // Two pages of 320 side by side. The height of 1 is less than the view's, so there is nothing
    // to scroll vertically.
    EXPECT_EQ(pages()->contentSize(), (kit::ui::Size { 640, 1 }));
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());

    open({ 320, 480 });
    EXPECT_EQ(label("square_encounters")->frame().origin.y, 240);
    EXPECT_EQ(label("square_encounters_coples")->frame().origin.y, 234);

    // Twice the width doubles the layout of the short screen, not the tall one: the labels sit at
    // 2 * 240 = 480 and 2 * 234 = 468, although 1136 is twice 568. On the second page x also
    // includes the page offset, as in 640 + 100 = 740.
    open({ 640, 1136 });
    EXPECT_EQ(label("square_encounters")->frame(), (kit::ui::Rect { 100, 480, 430, 44 }));
    EXPECT_EQ(label("square_encounters")->font().pointSize, 26);
    EXPECT_EQ(label("square_encounters_coples")->frame().origin, (kit::ui::Point { 740, 468 }));
    EXPECT_EQ(button(AppearanceViewController::kCoupleFaceTag)->frame().origin.x, 740);
    EXPECT_EQ(button(AppearanceViewController::kCoupleFaceTag)->frame().size, (kit::ui::Size { 480, 74 }));
    EXPECT_EQ(button(AppearanceViewController::kPickStarTag)->frame().origin.x, 344);
}

TEST_F(AppearanceViewControllerTest, thePageControlFollowsTheSwipePastHalfTheWidth)
{
    open({ 320, 568 });
    auto dots = driver.findByType<kit::ui::PageControl>();
    ASSERT_TRUE(dots);
    EXPECT_EQ(dots->numberOfPages(), 2);
    // Half of 320 is 160, and exactly half still counts as the first page; 161 is the first offset
    // here that turns it.
    for (auto [offset, shown] : { std::pair { 161.0, 1 }, std::pair { 160.0, 0 }, std::pair { 320.0, 1 } }) {
        pages()->setContentOffset({ offset, 0 });
        // Called by hand to stand for the end of a swipe, with the offset already in place,
        // because the page is worked out from it.
        page->scrollViewDidEndDecelerating(*pages());
        EXPECT_EQ(dots->currentPage(), shown) << offset;
    }
}

TEST_F(AppearanceViewControllerTest, theButtonsOpenTheStarListTheStarFaceAndTheCoupleFace)
{
    std::vector<PhotoPicker::Settings> pickers;
    // Records the settings instead of showing a picker. The test keeps the finished callback this
    // way and decides when a photo arrives.
    PhotoPicker::setFactory([&pickers](PhotoPicker::Settings settings) { pickers.push_back(std::move(settings)); });
    open({ 320, 568 });

    press(AppearanceViewController::kPickStarTag);
    EXPECT_TRUE(std::dynamic_pointer_cast<StarListViewController>(navigation->topViewController()));
    navigation->popToViewController(page, false);

    press(AppearanceViewController::kUploadPhotoTag);
    ASSERT_EQ(pickers.size(), 1u);
    EXPECT_FALSE(pickers[0].useFilter);
    EXPECT_EQ(navigation->topViewController(), page) << "nothing until a photo is picked";
    pickers[0].finished(std::make_shared<kit::ui::Image>(40, 40, 1));
    run();
    EXPECT_TRUE(std::dynamic_pointer_cast<StarFaceViewController>(navigation->topViewController()));
    navigation->popToViewController(page, false);

    // One page width at this screen size.
    pages()->setContentOffset({ 320, 0 }); // The couple face is on the second page.
    press(AppearanceViewController::kCoupleFaceTag);
    EXPECT_TRUE(std::dynamic_pointer_cast<CoupleViewController>(navigation->topViewController()));
    // The whole log is compared, so this also shows that the couple button records no event.
    EXPECT_EQ(labels(), (std::vector<std::string> { "514:明星脸点击选取明星", "514:明星脸点击上传照片" }));
}

// The cupid page

TEST_F(AppearanceViewControllerTest, theCupidPageTurnsAMissingStampsLinkIntoTheBuyCentre)
{
    std::vector<ScreenRequest> opened;
    for (const char* name : { "PurchaseViewController", "ServiceCenterViewController" }) {
        // Both names share one recorder, which returns an empty controller to push. The request's
        // screen field then tells which of the two was asked for.
        ScreenRegistry::shared().registerScreen(name, [&opened](const ScreenRequest& request) {
            opened.push_back(request);
            return kit::ui::ViewController::create();
        });
    }
    auto cupid = QLoveViewController::create();
    EXPECT_EQ(cupid->fileModal(), "hello");
    navigation = kit::ui::NavigationController::create(kit::ui::ViewController::create());
    appDelegate->m_window->setRootViewController(navigation);
    navigation->pushViewController(cupid, false);
    run();
    auto web = kit::ui::WebView::create({});
    // An ordinary link loads in the web view and opens no screen. The web view is only an argument
    // here; the decision is asked for directly, without loading a page.
    const kit::UrlRequest ordinary(kit::Url::parse("http://web.test/mobile_service.php?file=hello"));
    EXPECT_TRUE(cupid->webViewShouldStartLoadWithRequest(*web, ordinary, kit::ui::WebViewNavigationType::LinkClicked));
    EXPECT_TRUE(opened.empty());

    // Channel 25001 leads to the purchase screen with ad type 304, channel 2 to the service centre
    // with no ad type at all.
    for (auto [channel, expected] :
        { std::pair { 25001u, "PurchaseViewController" }, std::pair { 2u, "ServiceCenterViewController" } }) {
        SCOPED_TRACE(channel);
        opened.clear();
        share().deviceInfo()->channelID = channel;
        const kit::UrlRequest missing(kit::Url::parse("http://web.test/stamp_not_enough.php?x=1"));
        // False keeps the web view from loading the link, since a screen of the app takes its
        // place.
        EXPECT_FALSE(
            cupid->webViewShouldStartLoadWithRequest(*web, missing, kit::ui::WebViewNavigationType::LinkClicked));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].screen, expected);
        EXPECT_EQ(opened[0].adType, channel == 2 ? std::nullopt : std::optional<int>(304));
        // Removes the screen just opened, so the next channel starts from the cupid page again.
        navigation->popToViewController(cupid, false);
    }
}

} // namespace zelmora::testing
