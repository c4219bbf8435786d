#include "Custom/EGORefreshTableHeaderView.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/TimeZone.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace zelmora {
namespace {

using kit::ui::EdgeInsets;

// The list screen's side: it starts a load when asked (unless told to decline) and forwards the
// scroll view's events to the header, as the list bases do.
class ListSide final : public EGORefreshTableHeaderDelegate, public kit::ui::ScrollViewDelegate {
public:
    void egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView&) override
    {
        ++triggers;
        // The header learns whether a load really began by asking for this flag after the trigger.
        // When the list declines, the flag stays false and the header must not show itself as
        // loading.
        loading = !declines;
    }
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&) override { return loading; }
    std::optional<kit::Date> egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView&) override
    {
        if (!answersDate)
            return std::nullopt;
        return kit::Date::now();
    }
    // Both events are needed: scrolling arms and disarms the header, and the end of a drag sets
    // off the refresh.
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override { header->egoRefreshScrollViewDidScroll(scrollView); }
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool) override
    {
        header->egoRefreshScrollViewDidEndDragging(scrollView);
    }

    std::shared_ptr<EGORefreshTableHeaderView> header;
    int triggers = 0;
    bool loading = false;
    bool declines = false;
    bool answersDate = true;
};

class EGORefreshTableHeaderViewTest : public ::testing::Test {
protected:
    EGORefreshTableHeaderViewTest()
    {
        // The zone is process-wide, so the destructor puts it back. Fixing it makes the time in
        // the last-update line the same on every machine.
        EXPECT_TRUE(kit::TimeZone::setProcessZone("Asia/Shanghai"));
        table->setContentSize({ 320, 1000 });
        table->setDelegate(side);
        side->header = header;
        header->setDelegate(side);
        table->addSubview(header);
    }
    ~EGORefreshTableHeaderViewTest() override { kit::TimeZone::resetProcessZone(); }

    // The table at rest under a top inset, as list screens under a translucent bar have it.
    void rest(float topInSet)
    {
        // At rest the offset is the negative of the inset, so pull distances count from there:
        // with 64 points of inset, an offset of -129 is a pull of 65.
        header->setTopInSet(topInSet);
        table->setContentInset({ topInSet, 0, 0, 0 });
        table->setContentOffset({ 0, -topInSet });
    }

    // Leaves the finger down, so a test can move it on or back before releasing. Negative offsets
    // pull the table down.
    void pullTo(double y)
    {
        table->beginDragging();
        table->dragToContentOffset({ 0, y });
    }

    void pullAndRelease(double y)
    {
        pullTo(y);
        table->endDragging();
    }

    // The header's parts, as they show once it is pulled into sight: the status line over the
    // last-update line, and the spinner beside them.
    std::vector<std::shared_ptr<kit::ui::Label>> lines() const
    {
        std::vector<std::shared_ptr<kit::ui::Label>> found;
        for (const auto& view : header->subviews()) {
            if (auto label = std::dynamic_pointer_cast<kit::ui::Label>(view))
                found.push_back(label);
        }
        // Sorted by position, so that status() and lastUpdated() do not depend on the order in
        // which the header adds its labels.
        std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a->frame().y() < b->frame().y(); });
        return found;
    }
    // at() throws when a label is missing, which fails the test instead of reading past the end.
    std::string status() const { return lines().at(0)->text(); }
    std::string lastUpdated() const { return lines().at(1)->text(); }
    std::shared_ptr<kit::ui::ActivityIndicatorView> spinner() const
    {
        for (const auto& view : header->subviews()) {
            if (auto found = std::dynamic_pointer_cast<kit::ui::ActivityIndicatorView>(view))
                return found;
        }
        return nullptr;
    }
    bool spinning() const { return kit::testing::UiDriver(header).isSpinning(); }
    std::shared_ptr<kit::ui::ImageView> arrow() const
    {
        for (const auto& view : header->subviews()) {
            if (auto found = std::dynamic_pointer_cast<kit::ui::ImageView>(view))
                return found;
        }
        return nullptr;
    }
    // How far the arrow is turned from pointing down.
    double arrowTurn() const
    {
        // atan2 recovers the angle from the rotation matrix. Half a turn can come out as plus or
        // minus pi, so the sign is dropped.
        auto turn = arrow()->transform();
        return std::abs(std::atan2(turn.b, turn.a));
    }

    // Declared first because members are built in this order: the platform is reset before any
    // view exists, and it outlives the views, which are destroyed before it.
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<kit::ui::ScrollView> table = kit::ui::ScrollView::create({ 0, 0, 320, 480 });
    // As tall as the table and placed directly above the content, so it is out of sight at offset
    // 0 and comes into view from its lower edge.
    std::shared_ptr<EGORefreshTableHeaderView> header = EGORefreshTableHeaderView::create({ 0, -480, 320, 480 });
    std::shared_ptr<ListSide> side = std::make_shared<ListSide>();
};

TEST_F(EGORefreshTableHeaderViewTest, startsHiddenAndNormalWithItsLayout)
{
    EXPECT_EQ(header->state(), EGORefreshTableHeaderView::kStateNormal);
    EXPECT_TRUE(header->isHidden());
    EXPECT_EQ(status(), kit::localized("Pull down to refresh..."));
    ASSERT_EQ(lines().size(), 2u);
    // The parts sit near the lower edge, which shows first: in a header 480 points high, the two
    // lines start 48 and 30 points above it.
    EXPECT_EQ(lines()[0]->frame(), (kit::ui::Rect { 0, 432, 320, 20 }));
    EXPECT_EQ(lines()[1]->frame(), (kit::ui::Rect { 0, 450, 320, 20 }));
    ASSERT_TRUE(spinner());
    EXPECT_EQ(spinner()->frame(), (kit::ui::Rect { 25, 442, 20, 20 }));
    EXPECT_FALSE(spinning());
}

TEST_F(EGORefreshTableHeaderViewTest, releasePastSixtyFivePointsRefreshesWithAndWithoutTopInset)
{
    struct Case {
        float topInSet;
        double release;
        bool refreshes;
    };
    // The threshold is 65 points beyond rest and includes the 65th. Under an inset of 64 that
    // means 64 + 65 = 129, so -129 refreshes and -128 does not.
    const Case cases[] = { { 0, -65, true }, { 0, -64, false }, { 64, -129, true }, { 64, -128, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.topInSet) + " at " + std::to_string(c.release));
        side->triggers = 0;
        side->loading = false;
        // The previous case may have left the header loading, and a header in that state would not
        // react to a new pull as this test expects.
        header->setState(EGORefreshTableHeaderView::kStateNormal);
        rest(c.topInSet);
        pullAndRelease(c.release);
        EXPECT_EQ(side->triggers, c.refreshes ? 1 : 0);
        EXPECT_EQ(header->state(), c.refreshes ? EGORefreshTableHeaderView::kStateLoading : EGORefreshTableHeaderView::kStateNormal);
        // The 60 points are added to the inset already there: 64 becomes 124.
        EXPECT_EQ(table->contentInset().top, c.topInSet + (c.refreshes ? 60 : 0));
        EXPECT_EQ(spinning(), c.refreshes);
        kit::RunLoop::main().advance(1); // Lets the table come to rest.
    }
}

TEST_F(EGORefreshTableHeaderViewTest, pushedBackBeforeReleaseNoRefreshStarts)
{
    // Five points past the threshold, so the header is armed while the finger is still down;
    // moving back to -30 disarms it.
    pullTo(-70);
    EXPECT_EQ(header->state(), EGORefreshTableHeaderView::kStatePulling);
    EXPECT_EQ(status(), kit::localized("Release to refresh..."));
    EXPECT_FALSE(header->isHidden());
    table->dragToContentOffset({ 0, -30 });
    EXPECT_EQ(header->state(), EGORefreshTableHeaderView::kStateNormal);
    EXPECT_EQ(status(), kit::localized("Pull down to refresh..."));
    table->endDragging();
    EXPECT_EQ(side->triggers, 0);
}

TEST_F(EGORefreshTableHeaderViewTest, whileAListLoadsPullingNeitherArmsNorTriggers)
{
    // The load was not started through the header. It has to ask its delegate, since its own state
    // is still normal.
    side->loading = true;
    pullAndRelease(-100);
    EXPECT_EQ(header->state(), EGORefreshTableHeaderView::kStateNormal);
    EXPECT_EQ(side->triggers, 0);
}

TEST_F(EGORefreshTableHeaderViewTest, aDeclinedRefreshKeepsStateAndInset)
{
    side->declines = true;
    pullAndRelease(-80);
    EXPECT_EQ(side->triggers, 1);
    // The list was asked but did not start, so the header neither enters the loading state nor
    // returns to normal by itself.
    EXPECT_EQ(header->state(), EGORefreshTableHeaderView::kStatePulling);
    EXPECT_EQ(table->contentInset(), EdgeInsets {});
}

TEST_F(EGORefreshTableHeaderViewTest, loadingKeepsAtMostSixtyPointsOfRoom)
{
    pullAndRelease(-80);
    ASSERT_EQ(header->state(), EGORefreshTableHeaderView::kStateLoading);
    // While loading, the inset follows the visible part of the header, kept between 0 and 60: -200
    // gives 60, -20 gives 20, and 10 gives 0. This lets the list scroll without a gap above it.
    table->setContentOffset({ 0, -200 });
    EXPECT_EQ(table->contentInset(), (EdgeInsets { 60, 0, 0, 0 }));
    table->setContentOffset({ 0, -20 });
    EXPECT_EQ(table->contentInset(), (EdgeInsets { 20, 0, 0, 0 }));
    table->setContentOffset({ 0, 10 });
    EXPECT_EQ(table->contentInset(), EdgeInsets {});
    EXPECT_TRUE(header->isHidden());
}

TEST_F(EGORefreshTableHeaderViewTest, scrollingWithoutAFingerLeavesStateAndInsetAlone)
{
    // An inset that the header knows nothing about, as setTopInSet is not called.
    table->setContentInset({ 30, 0, 0, 0 });
    table->setContentOffset({ 0, -100 });
    EXPECT_EQ(header->state(), EGORefreshTableHeaderView::kStateNormal);
    EXPECT_EQ(table->contentInset().top, 30);
    EXPECT_FALSE(header->isHidden());
    pullTo(-10); // The inset is the table's own, not the header's: a finger leaves it.
    EXPECT_EQ(table->contentInset().top, 30);
    pullAndRelease(-100);
    ASSERT_EQ(header->state(), EGORefreshTableHeaderView::kStateLoading);
    // The table's own 30 plus the header's 60.
    EXPECT_EQ(table->contentInset().top, 90);
    header->setState(EGORefreshTableHeaderView::kStateNormal); // Left without the load's end.
    pullTo(-10);                                               // A finger gives the room the header held back.
    EXPECT_EQ(table->contentInset().top, 30);
}

TEST_F(EGORefreshTableHeaderViewTest, programmaticRefreshShowsTheLoadingHeader)
{
    // No finger is involved, so the call itself has to scroll the header into view, make room for
    // it and ask the delegate to load.
    header->reloadTableViewHeadWith(*table);
    EXPECT_EQ(table->contentOffset().y, -60);
    EXPECT_EQ(table->contentInset().top, 60);
    EXPECT_EQ(status(), kit::localized("Loading..."));
    EXPECT_TRUE(spinning());
    EXPECT_FALSE(header->isHidden());
    EXPECT_EQ(side->triggers, 1);
}

TEST_F(EGORefreshTableHeaderViewTest, finishingALoadRestoresTheInsetAndStampsTheLastUpdate)
{
    rest(64);
    table->setContentInset({ 64, 0, 49, 0 }); // Room for a tab bar too.
    header->reloadTableViewHeadWith(*table);
    // The inset of 64 plus 60 points for the header.
    EXPECT_EQ(table->contentOffset().y, -124);
    side->loading = false;
    header->egoRefreshScrollViewDataSourceDidFinishedLoading(*table);
    // Only the 60 points are taken back from the top; the bottom inset must come through
    // untouched.
    EXPECT_EQ(table->contentInset(), (EdgeInsets { 64, 0, 49, 0 }));
    EXPECT_EQ(table->contentOffset().y, -64) << "the list is back at its top, not 60 points down";
    EXPECT_EQ(header->state(), EGORefreshTableHeaderView::kStateNormal);
    EXPECT_TRUE(header->isHidden());
    EXPECT_FALSE(spinning());
    // The manual clock starts at 2026-01-01 00:00 UTC.
    EXPECT_EQ(lastUpdated(), "Last updated: 01-01 08:00");
    // What is stored is the finished line of text, not a date.
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("EGORefreshTableView_LastRefresh"), "Last updated: 01-01 08:00");

    header->setState(EGORefreshTableHeaderView::kStateLoading);
    // With no date from the delegate the line is emptied, so the earlier time does not linger.
    side->answersDate = false;
    header->egoRefreshScrollViewDataSourceDidFinishedLoading(*table, false);
    EXPECT_EQ(lastUpdated(), "");
}

// A list under translucent bars gets their room from its controller, whatever `topInSet` its
// screen set: pulled, loading, scrolled and let go, its content never slides under the bars, and
// when the load ends it rests at its top below them.
TEST_F(EGORefreshTableHeaderViewTest, theRoomTheBarsGiveIsKeptThroughAPullAndALoad)
{
    for (float topInSet : { 0.0f, 64.0f }) {
        SCOPED_TRACE(topInSet);
        side->loading = false;
        header->setState(EGORefreshTableHeaderView::kStateNormal);
        header->setTopInSet(topInSet);
        // Takes away the bars' room and whatever inset the previous round left, so both rounds
        // start from zero before the bars are applied again.
        table->adjustInsetsForBars(0, 0);
        table->setContentInset({});
        table->adjustInsetsForBars(64, 49);
        table->setContentOffset({ 0, -64 });
        // Rest is at -64, so this is a pull of 36 points. The later drag to -130 makes it 66 and
        // passes the threshold, whichever topInSet is set.
        pullTo(-100);
        EXPECT_EQ(table->contentInset(), (EdgeInsets { 64, 0, 49, 0 })) << "a pull short of refreshing";
        table->dragToContentOffset({ 0, -130 });
        table->endDragging();
        // The count is not reset between the rounds, so it reaches 2 in the second one.
        ASSERT_EQ(side->triggers, topInSet == 0 ? 1 : 2);
        kit::RunLoop::main().advance(1);
        EXPECT_EQ(table->contentInset().top, 124) << "the header holds its room below the bars";
        table->setContentOffset({ 0, 10 });
        EXPECT_EQ(table->contentInset().top, 64) << "scrolled while loading";
        table->setContentOffset({ 0, -124 });
        side->loading = false;
        header->egoRefreshScrollViewDataSourceDidFinishedLoading(*table);
        kit::RunLoop::main().advance(1);
        EXPECT_EQ(table->contentInset(), (EdgeInsets { 64, 0, 49, 0 }));
        EXPECT_EQ(table->contentOffset().y, -64);
    }
}

TEST_F(EGORefreshTableHeaderViewTest, withoutADelegateNothingCountsAsLoading)
{
    // With nobody to ask, a pull still arms the header, but the release starts nothing and adds no
    // inset.
    header->setDelegate({});
    EXPECT_TRUE(header->isFinishedLoading());
    pullAndRelease(-100);
    EXPECT_EQ(header->state(), EGORefreshTableHeaderView::kStatePulling);
    EXPECT_EQ(table->contentInset(), EdgeInsets {});
}

// The arrow points down until a release would refresh, turns up past the threshold (in a fifth of
// a second) and back when pushed back; the spinner takes its place while the list loads, and after
// the load the arrow is back, upright.
TEST_F(EGORefreshTableHeaderViewTest, theArrowTurnsAtTheThresholdAndGivesWayToTheSpinner)
{
    ASSERT_TRUE(arrow());
    ASSERT_TRUE(arrow()->image());
    EXPECT_EQ(arrow()->frame().center(), spinner()->frame().center());
    // The steps build on each other and must stay in this order: each starts from the drag, state
    // and arrow the one before it left.
    const struct {
        const char* step;
        std::function<void()> act;
        double turn;
        bool arrowShown;
    } steps[] = {
        { "pulled short of the threshold", [&] { pullTo(-40); }, 0, true },
        { "pulled past it",
            [&] {
                table->dragToContentOffset({ 0, -70 });
            },
            std::numbers::pi, true },
        { "pushed back",
            [&] {
                table->dragToContentOffset({ 0, -30 });
            },
            0, true },
        { "pulled past it and let go", [&] { pullAndRelease(-80); }, std::numbers::pi, false },
        { "the load over", [&] { header->egoRefreshScrollViewDataSourceDidFinishedLoading(*table, false); }, 0, true },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.act();
        // Slightly longer than the arrow's turn, so the angle is read after the animation has
        // ended and not midway.
        kit::RunLoop::main().advance(0.25);
        EXPECT_NEAR(arrowTurn(), step.turn, 1e-6);
        // After the release the arrow is hidden but still turned by pi; it comes back upright only
        // when the load is over.
        EXPECT_EQ(!arrow()->isHidden(), step.arrowShown);
        EXPECT_EQ(spinning(), !step.arrowShown);
    }
}

} // namespace
} // namespace zelmora
