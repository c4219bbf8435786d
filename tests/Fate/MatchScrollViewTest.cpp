#include "Fate/MatchScrollView.h"

#include "Common/ShareData.h"
#include "Common/ZMProgressView.h"
#include "Connect/PhotosCache.h"
#include "Fate/MatchFootView.h"
#include "Fate/MatchView.h"
#include "Modal/UserInfo.h"
#include "tests/Connect/ImageDownloadFixture.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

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
    void didReachTheEnd(MatchScrollView&) override { events.push_back("end"); }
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
};

class MatchScrollViewTest : public testing::ImageDownloadFixture {
protected:
    MatchScrollViewTest() { fake.respond("GET", "*", kit::testing::FakeReply::bytes(pngBytes(8, 10), "image/png")); }
    ~MatchScrollViewTest() override { ShareData::resetSharedInstance(); }

    void deckOf(size_t count)
    {
        for (size_t index = 0; index < count; ++index) {
            auto member = std::make_shared<UserInfo>();
            member->uid = uint32_t(100 + index);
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
    std::vector<int> tags() const
    {
        std::vector<int> shown;
        for (const auto& card : pager->curViews())
            shown.push_back(card->tag());
        return shown;
    }
    void scrollTo(double x) { pager->scrollView()->setContentOffset({ x, 0 }); }
    bool hasPhoto(size_t position) const { return pager->curViews()[position]->imageView()->image() != nullptr; }

    std::shared_ptr<DeckOwner> owner = std::make_shared<DeckOwner>();
    std::shared_ptr<MatchScrollView> pager = MatchScrollView::create({ 0, 0, kWidth, kHeight });
};

TEST_F(MatchScrollViewTest, firstWindowFetchesTwoAheadInLargeFormButShowsOnlyUpToTheSecondCard)
{
    deckOf(10);
    EXPECT_EQ(pager->curFirstPage(), 0);
    EXPECT_EQ(tags(), (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ(pager->curViews()[1]->footView()->curUser(), owner->members[1]);
    EXPECT_EQ(fetched(), (std::vector<std::string> { "0_d.jpg", "1_d.jpg", "2_d.jpg", "3_d.jpg", "4_d.jpg" }));
    EXPECT_TRUE(hasPhoto(0));
    EXPECT_TRUE(hasPhoto(1));
    EXPECT_FALSE(hasPhoto(2)) << "index 2 waits in the cache for the next move";
    EXPECT_FALSE(pager->curViews()[2]->zmProgressView()->isHidden());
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
    EXPECT_EQ(pager->curFirstPage(), 1);
    EXPECT_EQ(pager->scrollView()->contentOffset().x, kWidth);
    EXPECT_EQ(tags(), (std::vector<int> { 1, 2, 3 }));
    EXPECT_TRUE(hasPhoto(1)) << "the cached photo of index 2 shows once it is in the window's first two";
    loop.runUntilIdle();
    EXPECT_EQ(fetched().back(), "5_d.jpg");
}

TEST_F(MatchScrollViewTest, aGreetingSlidesToTheMiddleCardThenMovesTheWindow)
{
    deckOf(10);
    pager->slideToNext();
    EXPECT_EQ(pager->scrollView()->contentOffset().x, kWidth);
    EXPECT_EQ(pager->curFirstPage(), 0);
    pager->slideToNext();
    EXPECT_EQ(pager->curFirstPage(), 1);
    EXPECT_EQ(pager->scrollView()->contentOffset().x, kWidth);
}

TEST_F(MatchScrollViewTest, aMiddleCardPastTheEndAsksTheOwnerInsteadOfMoving)
{
    deckOf(1);
    EXPECT_EQ(owner->events, (std::vector<std::string> { "end" }));
    EXPECT_FALSE(hasPhoto(1));
    EXPECT_FALSE(hasPhoto(2));
    EXPECT_EQ(pager->photoCache()->count(), 0u);
}

TEST_F(MatchScrollViewTest, anOwnerThatIgnoresTheEndGetsEmptyCards)
{
    owner->answersEnd = false;
    deckOf(1);
    EXPECT_TRUE(owner->events.empty());
    EXPECT_EQ(pager->curViews()[1]->footView()->curUser(), nullptr);
    EXPECT_EQ(tags(), (std::vector<int> { 0, 1, 2 }));
}

TEST_F(MatchScrollViewTest, progressShowsOnTheCardInViewAndAPhotoResetsIt)
{
    for (int index = 0; index < 3; ++index)
        owner->members.push_back(std::make_shared<UserInfo>()); // No photos: every card waits.
    deckOf(0);
    auto box = pager->curViews()[0]->zmProgressView();
    pager->imageRecived(1, 0.57f); // Not the card in view.
    EXPECT_EQ(box->prgressLable()->text(), "0%");
    pager->imageRecived(0, 0.57f);
    EXPECT_FALSE(box->isHidden());
    EXPECT_FLOAT_EQ(box->progressRate(), 0.57f);
    EXPECT_EQ(box->zmPrgressStr().value_or(""), "57%");
    pager->curViews()[0]->setImage(std::make_shared<kit::ui::Image>(2, 2, 1));
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(box->zmPrgressStr().value_or(""), "0%");
    EXPECT_FLOAT_EQ(box->progressRate(), 0.f);
}

TEST_F(MatchScrollViewTest, cardButtonsReportTheIndexTheCardShows)
{
    deckOf(10);
    scrollTo(kWidth);
    scrollTo(2 * kWidth);
    pager->curViews()[1]->footView()->fateBtn()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    pager->curViews()[2]->bgBtn()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(owner->events.back(), "page 3");
    EXPECT_EQ(owner->events[owner->events.size() - 2], "fate 2");
}

} // namespace
} // namespace zelmora
