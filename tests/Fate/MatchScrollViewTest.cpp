#include "Fate/MatchScrollView.h"

#include "Common/ShareData.h"
#include "Common/ZMProgressView.h"
#include "Connect/PhotosCache.h"
#include "Fate/MatchFootView.h"
#include "Fate/MatchView.h"
#include "Modal/UserInfo.h"
#include "tests/Connect/ImageDownloadFixture.h"

#include "kit/foundation/Localized.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

#include <filesystem>
#include <set>

namespace zelmora {
namespace {

constexpr double kWidth = 320;
constexpr double kHeight = 400;

// The match home as the pager sees it: members by index and a log of what it was told.
class DeckOwner : public MatchScrollViewDatasource, public MatchScrollViewDelegate {
public:
    std::shared_ptr<UserInfo> userAtIndex(MatchScrollView&, uint32_t index) override
    {
        return index < members.size() ? members[index] : nullptr;
    }
    bool handlesReachingTheEnd() const override { return answersEnd; }
    // Like the match home: the deck hides while the next page loads.
    void didReachTheEnd(MatchScrollView& pager) override
    {
        events.push_back("end");
        pager.setHidden(hasNextPage);
    }
    void didScrollToNext(MatchScrollView&) override { events.push_back("next"); }
    void didScrollToPrev(MatchScrollView&) override { events.push_back("prev"); }
    void didClickFateAtIndex(MatchScrollView&, uint32_t index) override
    {
        events.push_back("fate " + std::to_string(index));
    }
    void didClickPageAtIndex(MatchScrollView&, uint32_t index) override
    {
        events.push_back("page " + std::to_string(index));
    }

    std::vector<std::shared_ptr<UserInfo>> members;
    std::vector<std::string> events;
    bool answersEnd = true;
    bool hasNextPage = true;
};

class MatchScrollViewTest : public testing::ImageDownloadFixture {
protected:
    MatchScrollViewTest()
    {
        fake.respond("GET", "*", kit::testing::FakeReply::bytes(pngBytes(8, 10), "image/png"));
        window->setHidden(false);
        window->addSubview(pager); // Seen, as the match tab is when a member looks at it.
    }
    ~MatchScrollViewTest() override { ShareData::resetSharedInstance(); }

    void deckOf(size_t count)
    {
        for (size_t index = 0; index < count; ++index) {
            auto member = std::make_shared<UserInfo>();
            member->uid = uint32_t(100 + index);
            member->nickName = "M" + std::to_string(index);
            member->extData = "http://127.0.0.1:9/p/" + std::to_string(index) + "_m.jpg";
            owner->members.push_back(member);
        }
        pager->setDelegate(owner);
        pager->setDataource(owner);
        loop.runUntilIdle();
    }
    // The photos asked for, by deck index, in order.
    std::vector<std::string> fetched() const
    {
        std::vector<std::string> paths;
        for (const auto& request : fake.requests())
            paths.push_back(request.path.substr(3)); // Without "/p/".
        return paths;
    }
    // The three cards, left to right.
    std::shared_ptr<MatchView> card(size_t position) const { return shown.findByType<MatchView>(position); }
    // Each card's tag is the deck index it shows.
    std::vector<int> tags() const
    {
        std::vector<int> indexes;
        for (size_t position = 0; position < MatchScrollView::kCards; ++position)
            indexes.push_back(card(position)->tag());
        return indexes;
    }
    std::shared_ptr<kit::ui::ScrollView> scroller() const { return shown.findByType<kit::ui::ScrollView>(); }
    void scrollTo(double x) { scroller()->setContentOffset({ x, 0 }); }
    bool hasPhoto(size_t position) const { return photoOf(position) != nullptr; }
    std::shared_ptr<kit::ui::Image> photoOf(size_t position) const
    {
        return kit::testing::UiDriver(card(position)).findByType<kit::ui::ImageView>()->image();
    }
    // The photo rasters the deck holds, in its cache and on its cards.
    std::set<const kit::ui::Image*> heldPhotos() const
    {
        std::set<const kit::ui::Image*> photos;
        for (uint32_t index = 0; index < 10; ++index) {
            if (auto photo = pager->photoCache().getCachedImageForPageIndex(index))
                photos.insert(photo.get());
        }
        for (size_t position = 0; position < MatchScrollView::kCards; ++position) {
            if (auto photo = photoOf(position))
                photos.insert(photo.get());
        }
        return photos;
    }
    std::shared_ptr<ZMProgressView> progressBox(size_t position) const
    {
        return kit::testing::UiDriver(card(position)).findByType<ZMProgressView>();
    }
    // The name the card's foot shows, if any.
    std::vector<std::string> footTexts(size_t position) const
    {
        auto foot = kit::testing::UiDriver(card(position)).findByType<MatchFootView>();
        return kit::testing::UiDriver::textsOf(*foot);
    }

    std::shared_ptr<DeckOwner> owner = std::make_shared<DeckOwner>();
    std::shared_ptr<kit::ui::Window> window = kit::ui::Window::create({ 0, 0, kWidth, kHeight });
    std::shared_ptr<MatchScrollView> pager = MatchScrollView::create({ 0, 0, kWidth, kHeight });
    kit::testing::UiDriver shown { pager };
};

TEST_F(MatchScrollViewTest, firstWindowFetchesTwoAheadInLargeFormButShowsOnlyUpToTheSecondCard)
{
    deckOf(10);
    EXPECT_EQ(tags(), (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ(footTexts(1), (std::vector<std::string> { "M1" }));
    EXPECT_EQ(fetched(), (std::vector<std::string> { "0_d.jpg", "1_d.jpg", "2_d.jpg", "3_d.jpg", "4_d.jpg" }));
    EXPECT_TRUE(hasPhoto(0));
    EXPECT_TRUE(hasPhoto(1));
    EXPECT_FALSE(hasPhoto(2)) << "index 2 waits in the cache for the next move";
    EXPECT_TRUE(progressBox(2));
}

// A deck nobody sees (its tab not shown) fetches only the photo of the card in view: the others,
// and the two after them, are fetched when it comes into a window and dropped when it leaves, to be
// fetched again on return.
TEST_F(MatchScrollViewTest, onlyADeckInAWindowFetchesAheadOfItsCards)
{
    pager->removeFromSuperview();
    deckOf(10);
    EXPECT_EQ(fetched(), (std::vector<std::string> { "0_d.jpg" }));
    EXPECT_TRUE(hasPhoto(0));
    window->addSubview(pager);
    loop.runUntilIdle();
    EXPECT_EQ(fetched(), (std::vector<std::string> { "0_d.jpg", "1_d.jpg", "2_d.jpg", "3_d.jpg", "4_d.jpg" }));
    EXPECT_TRUE(hasPhoto(0));
    EXPECT_TRUE(hasPhoto(1));

    auto& photos = pager->photoCache();
    EXPECT_TRUE(photos.getCachedImageForPageIndex(3));
    EXPECT_TRUE(photos.getCachedImageForPageIndex(4));

    pager->removeFromSuperview();
    EXPECT_FALSE(photos.getCachedImageForPageIndex(3));
    EXPECT_FALSE(photos.getCachedImageForPageIndex(4));
    EXPECT_TRUE(hasPhoto(0)) << "the card in view keeps its photo";
    window->addSubview(pager);
    loop.runUntilIdle(); // From the image cache's files this time.
    EXPECT_TRUE(hasPhoto(1));
    EXPECT_FALSE(hasPhoto(2)) << "a photo the card did not show still waits for the next move";
    EXPECT_FALSE(photos.getCachedImageForPageIndex(3)) << "the pages ahead wait for the next move";
    EXPECT_FALSE(photos.getCachedImageForPageIndex(4));

    scrollTo(kWidth);
    scrollTo(2 * kWidth); // The move brings the pages after the new window, one of them new.
    loop.runUntilIdle();
    EXPECT_EQ(fetched().back(), "5_d.jpg");
    EXPECT_TRUE(photos.getCachedImageForPageIndex(3));
    EXPECT_TRUE(photos.getCachedImageForPageIndex(4));
    EXPECT_TRUE(photos.getCachedImageForPageIndex(5));
}

// Photos of a card's size are megabytes each. Of those no card shows, the deck keeps decoded only
// the third card's, which the next move shows; the two after the window are fetched into the image
// cache's files and decoded when the window reaches them, so the next card is ready at each swipe.
TEST_F(MatchScrollViewTest, onlyTheThirdCardsPhotoWaitsDecoded)
{
    fake.clear();
    fake.respond("GET", "*", kit::testing::FakeReply::bytes(pngBytes(800, 1000), "image/png"));
    pager->removeFromSuperview();
    pager = MatchScrollView::create({ 0, 0, 800, 1000 }); // Over the cache's budget a photo.
    window->setFrame(pager->frame());
    window->addSubview(pager);
    shown = kit::testing::UiDriver(pager);
    deckOf(10);
    auto& photos = pager->photoCache();
    EXPECT_TRUE(photos.getCachedImageForPageIndex(2));
    EXPECT_FALSE(photos.getCachedImageForPageIndex(3));
    EXPECT_FALSE(photos.getCachedImageForPageIndex(4));

    const double width = pager->bounds().width();
    for (int move = 0; move < 3; ++move) {
        scrollTo(width);
        scrollTo(2 * width);
        EXPECT_TRUE(hasPhoto(1)) << "the card in view at move " << move;
        loop.runUntilIdle();
        EXPECT_TRUE(photos.getCachedImageForPageIndex(uint32_t(move) + 3)) << "the next card's at move " << move;
    }
    EXPECT_EQ(fetched(),
        (std::vector<std::string> { "0_d.jpg", "1_d.jpg", "2_d.jpg", "3_d.jpg", "4_d.jpg", "5_d.jpg", "6_d.jpg",
            "7_d.jpg" }))
        << "each page is downloaded once";
}

// Each photo is a full-card raster: out of its window the deck keeps one, the photo of the card in
// view, wherever it was held. Back in a window the other cards' photos come again, lowest first,
// each on the card that showed it, the third card too, whose photo a late arrival would not put
// there; the pages ahead come with the next move.
TEST_F(MatchScrollViewTest, aDeckOutOfItsWindowKeepsOnlyThePhotoInView)
{
    deckOf(10);
    scrollTo(kWidth);
    scrollTo(2 * kWidth); // The window holds indexes 1 to 3, each card with its cached photo.
    loop.runUntilIdle();
    const struct {
        double offset;
        size_t inView;
        std::vector<std::string> fetchedOnReturn;
    } cases[] = {
        { kWidth, 1, { "1_d.jpg", "3_d.jpg" } },
        { 0, 0, { "2_d.jpg", "3_d.jpg" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inView);
        scrollTo(c.offset);
        ASSERT_TRUE(hasPhoto(0) && hasPhoto(1) && hasPhoto(2));
        const auto photoInView = photoOf(c.inView);
        const size_t asked = fetched().size();
        pager->removeFromSuperview();
        loop.runUntilIdle();
        EXPECT_EQ(heldPhotos(), std::set<const kit::ui::Image*> { photoInView.get() });

        std::filesystem::remove_all(imageCache()); // So that what comes again goes through the network's log.
        window->addSubview(pager);
        EXPECT_EQ(photoOf(c.inView), photoInView) << "nothing flashes";
        loop.runUntilIdle();
        const auto all = fetched();
        EXPECT_EQ(std::vector(all.begin() + std::ptrdiff_t(asked), all.end()), c.fetchedOnReturn);
        EXPECT_TRUE(hasPhoto(0) && hasPhoto(1) && hasPhoto(2));
    }

    // A swipe at once after coming back waits for the neighbour's photo, then shows it.
    scrollTo(kWidth);
    pager->removeFromSuperview();
    window->addSubview(pager);
    scrollTo(2 * kWidth);
    EXPECT_EQ(tags(), (std::vector<int> { 2, 3, 4 }));
    EXPECT_FALSE(hasPhoto(1));
    loop.runUntilIdle();
    EXPECT_TRUE(hasPhoto(0));
    EXPECT_TRUE(hasPhoto(1));
    EXPECT_TRUE(pager->photoCache().getCachedImageForPageIndex(5));
    EXPECT_TRUE(pager->photoCache().getCachedImageForPageIndex(6));
}

TEST_F(MatchScrollViewTest, onAMobileLinkThePhotoIsFetchedAsListed)
{
    ShareData::sharedInstance().deviceInfo()->isOverEDGE = true;
    deckOf(3);
    ASSERT_FALSE(fetched().empty());
    EXPECT_EQ(fetched().front(), "0_m.jpg");
}

TEST_F(MatchScrollViewTest, theDeckMovesOnlyForwardAndReportsLikeAFinger)
{
    deckOf(10);
    scrollTo(kWidth);
    scrollTo(0);
    scrollTo(kWidth);
    EXPECT_EQ(owner->events, (std::vector<std::string> { "next", "prev", "next" }));
    scrollTo(2 * kWidth); // The third card: the window moves and the middle card comes into view.
    EXPECT_EQ(owner->events.back(), "next");
    EXPECT_EQ(owner->events.size(), 4u);
    EXPECT_EQ(scroller()->contentOffset().x, kWidth);
    EXPECT_EQ(tags(), (std::vector<int> { 1, 2, 3 }));
    EXPECT_TRUE(hasPhoto(1)) << "the cached photo of index 2 shows once it is in the window's first two";
    loop.runUntilIdle();
    EXPECT_EQ(fetched().back(), "5_d.jpg");
}

TEST_F(MatchScrollViewTest, aGreetingSlidesToTheMiddleCardThenMovesTheWindow)
{
    deckOf(10);
    pager->slideToNext();
    EXPECT_EQ(scroller()->contentOffset().x, kWidth);
    EXPECT_EQ(tags(), (std::vector<int> { 0, 1, 2 }));
    pager->slideToNext();
    EXPECT_EQ(tags(), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(scroller()->contentOffset().x, kWidth);
}

TEST_F(MatchScrollViewTest, aMiddleCardPastTheEndAsksTheOwnerInsteadOfMoving)
{
    deckOf(1);
    EXPECT_EQ(owner->events, (std::vector<std::string> { "end" }));
    pager->setHidden(false); // To look at its cards.
    EXPECT_FALSE(hasPhoto(1));
    EXPECT_FALSE(hasPhoto(2));
    loop.runUntilIdle();
    EXPECT_TRUE(fetched().empty()) << "no photo for a deck that waits for its next page";
}

// A lone card once stayed at "0%" for good: the load ended before its photo was asked for.
TEST_F(MatchScrollViewTest, aDeckLeftOnShowAtItsEndShowsTheFirstCardsOwnPhoto)
{
    owner->hasNextPage = false;
    deckOf(1);
    loop.runUntilIdle();
    EXPECT_EQ(fetched(), (std::vector<std::string> { "0_d.jpg" }));
    EXPECT_TRUE(hasPhoto(0));
    EXPECT_EQ(footTexts(0), (std::vector<std::string> { "M0" }));

    // Reached by moving: the first card now shows the last member, not the photo it had before.
    owner->members.clear();
    deckOf(3);
    scrollTo(kWidth);
    scrollTo(2 * kWidth);
    scrollTo(kWidth);
    scrollTo(2 * kWidth);
    EXPECT_EQ(owner->events.back(), "end");
    EXPECT_EQ(tags()[0], 2);
    EXPECT_FALSE(hasPhoto(0)) << "the photo of the member before is gone";
    loop.runUntilIdle();
    EXPECT_TRUE(pager->photoCache().getCachedImageForPageIndex(2));
    EXPECT_TRUE(hasPhoto(0));
}

TEST_F(MatchScrollViewTest, anOwnerThatIgnoresTheEndGetsEmptyCards)
{
    owner->answersEnd = false;
    deckOf(1);
    EXPECT_TRUE(owner->events.empty());
    EXPECT_TRUE(footTexts(1).empty());
    EXPECT_EQ(tags(), (std::vector<int> { 0, 1, 2 }));
}

TEST_F(MatchScrollViewTest, progressShowsOnTheCardInViewAndAPhotoResetsIt)
{
    for (int index = 0; index < 3; ++index)
        owner->members.push_back(std::make_shared<UserInfo>()); // No photos: every card waits.
    deckOf(0);
    auto box = progressBox(0);
    ASSERT_TRUE(box);
    pager->imageRecived(1, 0.57f); // Not the card in view.
    EXPECT_EQ(box->prgressLable()->text(), "0%");
    pager->imageRecived(0, 0.57f);
    EXPECT_FALSE(box->isHidden());
    EXPECT_FLOAT_EQ(box->progressRate(), 0.57f);
    EXPECT_EQ(box->zmPrgressStr().value_or(""), "57%");
    card(0)->setImage(std::make_shared<kit::ui::Image>(2, 2, 1));
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(box->zmPrgressStr().value_or(""), "0%");
    EXPECT_FLOAT_EQ(box->progressRate(), 0.f);
}

TEST_F(MatchScrollViewTest, cardButtonsReportTheIndexTheCardShows)
{
    deckOf(10);
    scrollTo(kWidth);
    scrollTo(2 * kWidth); // The window moves on: the card in view shows index 2.
    ASSERT_TRUE(shown.tap(kit::testing::UiDriver(card(1)).findByText(kit::localized("match_send_fate"))));
    EXPECT_EQ(owner->events.back(), "fate 2");
    ASSERT_TRUE(shown.tap(kit::testing::UiDriver(card(1)).findByType<kit::ui::Button>()));
    EXPECT_EQ(owner->events.back(), "page 2");
    scrollTo(0);
    ASSERT_TRUE(shown.tap(kit::testing::UiDriver(card(0)).findByType<kit::ui::Button>()));
    EXPECT_EQ(owner->events.back(), "page 1");
}

} // namespace
} // namespace zelmora
