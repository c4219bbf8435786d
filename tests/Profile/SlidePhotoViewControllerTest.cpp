/*
 * Tests the photo viewer against a fake network: paging by swipes, large images loading over
 * thumbnails, the button laid for its type, greetings and the purchases that repeat them, bars
 * that hide on a tap, and double-tap zoom. The fixture's opening helper has PhotoViewer build the
 * viewer from a settings value, presents it from a screen on the test window and steps the run
 * loop by hand. Photos and owners are shared objects, so tests read results back through their own
 * pointers. The queue mode and the viewer factory outlive a test, so the fixture's destructor
 * resets both.
 */
#include "Profile/SlidePhotoViewController.h"

#include "Modal/Photo.h"
#include "Modal/UserInfo.h"
#include "Profile/ProfileScreens.h"
#include "Profile/SlidePhotoViewCell.h"
#include "tests/Fate/FateTestSupport.h"
#include "tests/Parent/FakePurchaseEngine.h"

#include "Common/ZMProgressView.h"
#include "tests/Common/WaitingAlertTestSupport.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ModalAlertView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"

#include <algorithm>

namespace zelmora::testing {
namespace {

// Encodes a real picture so that a download passes through actual decoding. Its size tells it from
// the 10 by 10 thumbnails that photos() makes.
std::string pngBytes(int width, int height)
{
    return kit::media::ImageEncoder::pngRepresentation(kit::ui::Image(width, height, 1));
}

// Keeps the reported page indexes in order, so a test can check how many reports came as well as
// which pages they named.
class PageListener final : public SlidePhotoViewDelegate {
public:
    void currentPotoAtIndex(uint32_t index) override { pages.push_back(index); }
    std::vector<uint32_t> pages;
};

class SlidePhotoViewControllerTest : public FateTest {
protected:
    SlidePhotoViewControllerTest()
    {
        registerProfileScreens(ScreenRegistry::shared());
        // Work handed to a queue then runs at once in the caller, so a picture is decoded by the
        // time run() returns.
        kit::DispatchQueue::setInlineMode(true);
        appDelegate->m_window->setRootViewController(screen); // Openers present from a screen on the window.
    }
    ~SlidePhotoViewControllerTest() override
    {
        // Both settings are process-wide; left in place they would carry over into whichever test
        // runs next.
        PhotoViewer::setFactory({});
        kit::DispatchQueue::setInlineMode(false);
    }

    static std::vector<std::shared_ptr<Photo>> photos(std::size_t count, const std::string& large = {})
    {
        std::vector<std::shared_ptr<Photo>> list;
        for (std::size_t index = 0; index < count; ++index) {
            auto photo = std::make_shared<Photo>();
            photo->photoImage = std::make_shared<kit::ui::Image>(10, 10);
            photo->largeUrlStr = large.empty() ? "" : large + std::to_string(index) + ".png";
            list.push_back(photo);
        }
        return list;
    }

    // Opens the pager over the greeting screen, as openers do.
    std::shared_ptr<SlidePhotoViewController> open(PhotoViewer::Settings settings)
    {
        auto viewer = std::dynamic_pointer_cast<SlidePhotoViewController>(PhotoViewer::make(std::move(settings)));
        viewer->presentFrom(*screen);
        // Pending work is settled first, then one second passes so that the presentation has ended
        // before a test reads frames or taps.
        run();
        advance(1);
        return viewer;
    }

    // The scroll view that pages through the photos.
    static std::shared_ptr<kit::ui::ScrollView> pagerOf(SlidePhotoViewController& viewer)
    {
        // Takes the first scroll view the driver finds, so the pager has to come before any other
        // scroll view in the viewer's tree.
        return kit::testing::UiDriver(viewer.view()).findByType<kit::ui::ScrollView>();
    }
    // The viewer's pages, from left to right.
    static std::vector<std::shared_ptr<SlidePhotoViewCell>> pagesOf(SlidePhotoViewController& viewer)
    {
        auto pages = kit::testing::UiDriver(viewer.view()).findAllByType<SlidePhotoViewCell>();
        // The order of views in the tree need not be the page order, so the pages are sorted by
        // their left edge; the stable sort keeps tree order for equal edges.
        std::stable_sort(pages.begin(), pages.end(),
            [](const auto& a, const auto& b) { return a->frame().x() < b->frame().x(); });
        return pages;
    }
    // The large image's progress box on `page`, while it shows.
    static std::shared_ptr<ZMProgressView> progressOn(const std::shared_ptr<SlidePhotoViewCell>& page)
    {
        // Null once the box has left the page, which the tests read as the end of a load.
        return kit::testing::UiDriver(page).findByType<ZMProgressView>();
    }

    static void swipeTo(SlidePhotoViewController& viewer, uint32_t page)
    {
        auto pager = pagerOf(viewer);
        pager->beginDragging();
        // Leaves the finger 0.4 of a page past the target and lets the pager settle back onto it.
        // With a width of 320, page 3 is dragged to 1088 and comes to rest at 960. The viewer sees
        // the whole sequence of start, drag, end and settling, and the last second lets it finish.
        pager->dragToContentOffset({ pager->bounds().width() * (page + 0.4), 0 });
        pager->endDragging(kit::ui::Point { pager->bounds().width() * page, 0 });
        kit::RunLoop::main().advance(1);
    }

    std::shared_ptr<PageListener> listener = std::make_shared<PageListener>();
};

TEST_F(SlidePhotoViewControllerTest, titleAndPagesFollowTheSwipes)
{
    // The settings are positional: the photo list comes first, then the zero-based page to open
    // on; the page listener is fourth, the photos' owner fifth and the button type last.
    auto single = open({ photos(1), 0, {}, {}, nullptr, false, {} });
    EXPECT_EQ(single->title(), "1/1");
    EXPECT_EQ(pagerOf(*single)->contentSize().width, pagerOf(*single)->bounds().width());
    // The first viewer has to be gone before the second is presented, since both are presented
    // from the same screen.
    single->toggleReturn();
    advance(1);

    auto viewer = open({ photos(5), 4, {}, listener, nullptr, false, {} });
    EXPECT_EQ(viewer->title(), "5/5");
    auto pager = pagerOf(*viewer);
    // Pages count from zero in offsets and in the listener but from one in the title, so page 4 of
    // five photos reads "5/5" and lies four widths in.
    EXPECT_EQ(pager->contentOffset().x, 4 * pager->bounds().width());
    swipeTo(*viewer, 3);
    EXPECT_EQ(viewer->title(), "4/5");
    EXPECT_EQ(viewer->currentPage(), 3u);
    // Opening on page 4 is not reported; the single entry comes from the swipe.
    EXPECT_EQ(listener->pages, (std::vector<uint32_t> { 3 }));
}

TEST_F(SlidePhotoViewControllerTest, largeImagesReplaceTheThumbnailsWithProgressOnTheWay)
{
    auto body = pngBytes(64, 64);
    // Half the size plus one makes exactly two chunks: 101 bytes would arrive as 51 and 50,
    // whereas chunks of 50 would leave a third with one byte.
    fake.respond("GET", "/big0.png", kit::testing::FakeReply::bytes(body, "image/png").inChunksOf(body.size() / 2 + 1));
    fake.respond("GET", "/big1.png", kit::testing::FakeReply::bytes("nope", "text/plain", 404));
    auto list = photos(2, "http://img/big");
    // Kept aside because a finished load replaces photoImage in the shared photo; the failed one
    // must still hold this very object.
    auto thumbnail = list[1]->photoImage;
    PhotoViewer::Settings settings { list, 0, {}, {}, nullptr, false, {} };
    auto viewer = std::dynamic_pointer_cast<SlidePhotoViewController>(PhotoViewer::make(settings));
    // Loading the view starts the downloads, and nothing has run the loop yet, so the first page
    // can be seen at 0%. The open() helper would have run the replies to their end.
    viewer->view();
    EXPECT_TRUE(viewer->isDownloading(0));
    auto progress = progressOn(pagesOf(*viewer)[0]);
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->zmPrgressStr(), "0%");

    // The share is cut down, not rounded: 0.456 shows 45%, where rounding would give 46%.
    viewer->photoImageReveiveData(0, 0.456f);
    EXPECT_EQ(progress->zmPrgressStr(), "45%");
    run();
    EXPECT_EQ(list[0]->photoImage->size().width, 64); // Shared with the opener.
    EXPECT_EQ(kit::testing::UiDriver(pagesOf(*viewer)[0]).findByType<kit::ui::ImageView>()->image(),
        list[0]->photoImage);
    EXPECT_FALSE(progressOn(pagesOf(*viewer)[0]));
    EXPECT_EQ(kit::testing::UiDriver(pagesOf(*viewer)[1]).findByType<kit::ui::ImageView>()->image(),
        thumbnail); // A failed load keeps the thumbnail.
    EXPECT_FALSE(progressOn(pagesOf(*viewer)[1]));
    // A failed load also ends the download state, not just the progress box.
    EXPECT_FALSE(viewer->isDownloading(1));
}

TEST_F(SlidePhotoViewControllerTest, theButtonTypeLaysDeleteGreetingOrNothing)
{
    auto deleting = SlidePhotoViewController::create({ photos(2), 0, {}, {}, nullptr, false, PhotoViewer::kDeleteButton });
    ASSERT_TRUE(deleting->deleteBtn());
    EXPECT_FALSE(deleting->slideBtn());
    EXPECT_EQ(deleting->deleteBtn()->superview(), deleting->view());
    const auto frame = deleting->deleteBtn()->frame();
    // The button ends 26 points above the bottom and its centre lies 10 points left of the middle.
    // In a view of 320 by 480 that is a lower edge at 454 and a centre at 150.
    EXPECT_DOUBLE_EQ(frame.maxY(), deleting->view()->bounds().height() - 26);
    EXPECT_DOUBLE_EQ(frame.x() + frame.width() / 2, deleting->view()->bounds().width() / 2 - 10);

    // A type that is neither of the two known constants, here 7, lays no button at all.
    EXPECT_FALSE(SlidePhotoViewController::create({ photos(1), 0, {}, {}, nullptr, false, 7 })->deleteBtn());
    EXPECT_FALSE(SlidePhotoViewController::create({ photos(1), 0, {}, {}, nullptr, false, 7 })->slideBtn());

    auto owner = std::make_shared<UserInfo>();
    owner->uid = kThem;
    // The owner's own flag is still unset; the shared list of greeted members alone makes the new
    // viewer disable its button and write the flag into the owner.
    share().addFateUser(kThem);
    auto greeted = SlidePhotoViewController::create({ photos(1), 0, {}, {}, owner, false, PhotoViewer::kFateButton });
    ASSERT_TRUE(greeted->slideBtn());
    EXPECT_FALSE(greeted->slideBtn()->isEnabled());
    EXPECT_TRUE(owner->hasSendFate);
}

TEST_F(SlidePhotoViewControllerTest, theGreetingButtonGreetsTheOwnerOnce)
{
    auto owner = std::make_shared<UserInfo>();
    owner->uid = kThem;
    auto viewer = open({ photos(1), 0, 407, {}, owner, false, PhotoViewer::kFateButton });
    fake.respond("GET", kCheckPath, R"({"retcode":0})"); // Free: no question.
    fake.respond("GET", kSendPath, R"({"retcode":1,"msg":"Said hi!"})");
    ASSERT_FALSE(driver.tap(viewer->slideBtn()).isError());
    run();
    // Gives the sender time to finish and leave the screen before the checks below look for it.
    advance(2.5);
    ASSERT_EQ(fake.requestsTo(kSendPath).size(), 1u);
    EXPECT_FALSE(viewer->slideBtn()->isEnabled());
    EXPECT_TRUE(owner->hasSendFate);
    EXPECT_FALSE(shownSender()); // The sender was let go.

    viewer->sendFate(); // Already greeted: a tip, no request.
    run();
    EXPECT_EQ(fake.requestsTo(kSendPath).size(), 1u);
    EXPECT_EQ(tipText(*viewer->tipViewCtr()), text("match_send_fate_has_before"));
}

TEST_F(SlidePhotoViewControllerTest, aVisitorIsNotGreeting)
{
    // A member record without a number stands for nobody signed in. The greeting stops before its
    // first request, so even the check for the price is not sent.
    share().setCurUserInfo(std::make_shared<UserInfo>());
    auto owner = std::make_shared<UserInfo>();
    owner->uid = kThem;
    auto viewer = open({ photos(1), 0, 407, {}, owner, false, PhotoViewer::kFateButton });
    viewer->sendFate();
    run();
    EXPECT_EQ(fake.requestCount(), 0u);
    EXPECT_FALSE(shownSender());
}

TEST_F(SlidePhotoViewControllerTest, aGreetingShortOfStampsOffersProductsThenGreetsAgainAfterBuying)
{
    auto owner = std::make_shared<UserInfo>();
    owner->uid = kThem;
    auto viewer = open({ photos(1), 0, 407, {}, owner, false, PhotoViewer::kFateButton });
    fake.respond("GET", kCheckPath, R"({"retcode":0})");
    // The check lets the greeting through, and the send itself is then refused with -8. The
    // question shown uses the app's own text for that code instead of the server's "no stamps".
    fake.respond("GET", kSendPath, R"({"retcode":-8,"msg":"no stamps"})");
    viewer->sendFate();
    run();
    advance(2.5);
    auto offer = kit::ui::ModalAlertView::visibleAlert(); // No "fate" products configured: the buy-centre question.
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->message(), text("send_mail_-8"));
    offer->buttonAction(*offer->buttons().at(1)); // Cancel.
    run();
    advance(1);

    // Replaces the refusal, so the greeting sent again after the purchase goes through. Of the two
    // sends counted below, the second carries self_pay=1.
    fake.respond("GET", kSendPath, R"({"retcode":1,"msg":"Said hi!"})");
    FakePurchaseEngine stampBought(0);
    viewer->purchaseSuccessed(stampBought, productOfType("stamp"));
    run();
    advance(2.5);
    const auto sent = queriesTo(kSendPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[1].find("self_pay=1"), std::string::npos);
    EXPECT_TRUE(owner->hasSendFate);

    // Tag 201 blocks the resend even with the error "-91", which does resend for some other
    // purchases, so the count of sends stays at two.
    FakePurchaseEngine preferential(201); // The preferential package never greets again.
    viewer->purchaseFailed(preferential, productOfType("stamp"), "-91");
    run();
    EXPECT_EQ(queriesTo(kSendPath).size(), 2u);
}

TEST_F(SlidePhotoViewControllerTest, resendAfterAPurchaseSkipsThePreferentialOffer)
{
    struct Case {
        int tag;
        const char* type;
        // None means that the purchase succeeded; otherwise this is the error it failed with.
        std::optional<std::string_view> error;
        const char* expected; // "-" for no resend
    };
    // An empty text and "-" differ: "vip" greets again without extra parameters, while tag 201 or
    // an error such as "cancel." gives no resend. A "preferential" purchase failing with "-91"
    // collects all three parts: self_pay, fxbc and delay.
    const Case cases[] = {
        { 0, "stamp", std::nullopt, "&self_pay=1" },
        { 202, "golden", std::nullopt, "&self_pay=1&fxbc=1" },
        { 0, "vip", std::nullopt, "" },
        { 201, "stamp", std::nullopt, "-" },
        { 0, "preferential", "-91", "&self_pay=1&fxbc=1&delay=1" },
        { 0, "stamp", "cancel.", "-" },
        { 201, "stamp", "-91", "-" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tag) + " " + c.type);
        auto params = SlidePhotoViewController::fateResendParams(c.tag, c.type, c.error);
        EXPECT_EQ(params ? params->text() : "-", c.expected);
    }
}

TEST_F(SlidePhotoViewControllerTest, tapsHideTheBarsUntilThePagerCloses)
{
    auto viewer = open({ photos(2), 0, {}, {}, nullptr, false, {} });
    auto& application = kit::ui::Application::sharedApplication();
    // The tap handler is called directly on the page; each call flips both bars together.
    pagesOf(*viewer)[0]->handleSingleTap();
    EXPECT_TRUE(application.isStatusBarHidden());
    EXPECT_TRUE(viewer->navigationController()->isNavigationBarHidden());
    pagesOf(*viewer)[0]->handleSingleTap();
    EXPECT_FALSE(application.isStatusBarHidden());

    viewer->toggleReturn();
    // The status bar belongs to the whole application, so a tap arriving while the pager closes
    // must not hide it: no pager would be left to bring it back.
    viewer->setBarsHidden(true, false); // A late tap.
    EXPECT_FALSE(application.isStatusBarHidden());
    advance(1);
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(SlidePhotoViewControllerTest, aDoubleTapZoomsInFromOneAndOutFromAnyOtherScale)
{
    auto page = SlidePhotoViewCell::create({ 0, 0, 320, 480 });
    page->handleDoubleTap();
    advance(1);
    EXPECT_EQ(page->zoomScale(), 2.0);
    // 1.3 lies between the two resting scales: a double tap from there goes back to 1 rather than
    // on to 2.
    page->setZoomScale(1.3);
    page->handleDoubleTap();
    advance(1);
    EXPECT_EQ(page->zoomScale(), 1.0);
}

} // namespace
} // namespace zelmora::testing
