/*
 * Checks the pull-to-refresh header and the load-more trigger of two list screens through one
 * templated fixture. NotingList sits on top of either base class and notes the hooks that the base
 * calls when a drag ends. The fixture loads the view and lays out the rows first, since the
 * thresholds are measured against the content height. Tests then drag the list, or call the screen
 * directly, and compare the noted hooks, the header's state and the table's insets.
 */
#include "Parent/RefreshTableViewController.h"

#include "Parent/ATTableViewController.h"

#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora {
namespace {

using kit::ui::EdgeInsets;
using kit::ui::Rect;

// A list of `rows` rows of 50 points that notes which hooks ran, in order.
template<typename Base>
class NotingList : public Base {
public:
    // The base runs first and the note follows, so the state the base keeps changes as it would
    // without the noting.
    void reloadTableViewDataSource() override
    {
        Base::reloadTableViewDataSource();
        hooks.push_back("reload");
    }
    void loadMoreTableViewDataSource() override
    {
        Base::loadMoreTableViewDataSource();
        hooks.push_back("more");
    }
    int numberOfRowsInSection(kit::ui::TableView&, int) override { return rows; }
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return 50; }

    // Ten rows of 50 points give the content height of 500 that the offsets in the tests count
    // from. A test that changes this must reload the table.
    int rows = 10;
    std::vector<std::string> hooks;
};

// The tests for both base classes share this fixture; the aliases below choose which one is under
// test.
template<typename Base>
class ListBaseTest : public ::testing::Test {
protected:
    ListBaseTest()
    {
        // Asking for the view builds the table and its header. The layout pass after it settles
        // the content height before the first drag.
        screen->view();
        table().layoutIfNeeded();
    }

    kit::ui::TableView& table() { return *screen->tableView(); }

    // A finger drags the list to `y` and lets go there.
    void dragAndRelease(double y)
    {
        table().beginDragging();
        table().dragToContentOffset({ 0, y });
        table().endDragging();
    }

    // The list at rest with its header's top inset, as under a translucent navigation bar.
    void restUnder(float topInSet)
    {
        // The offset is the negative of the inset, so the first row rests just beneath the bar: an
        // inset of 64 puts the list at -64.
        screen->refreshHeaderView()->setTopInSet(topInSet);
        table().setContentInset({ topInSet, 0, 0, 0 });
        table().setContentOffset({ 0, -topInSet });
    }

    // Declared before the screen, so it is set up before the screen is made and outlives it.
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<NotingList<Base>> screen = std::make_shared<NotingList<Base>>();
};

using RefreshListTest = ListBaseTest<RefreshTableViewController>;
using ATListTest = ListBaseTest<ATTableViewController>;

TEST_F(RefreshListTest, tableAndHeaderFillTheScreen)
{
    EXPECT_EQ(table().frame(), screen->view()->bounds());
    EXPECT_EQ(table().style(), kit::ui::TableViewStyle::Plain);
    auto header = screen->refreshHeaderView();
    auto bounds = kit::ui::Screen::mainScreen().bounds();
    // The header is one screen tall and ends at y 0, right above the first row, so it stays out of
    // sight until the list is pulled down.
    EXPECT_EQ(header->frame(), (Rect { 0, -bounds.height(), bounds.width(), bounds.height() }));
    EXPECT_EQ(header->superview().get(), &table());
    std::vector<std::shared_ptr<kit::ui::Label>> lines; // The status line over the last-update line.
    for (const auto& view : header->subviews()) {
        if (auto label = std::dynamic_pointer_cast<kit::ui::Label>(view))
            lines.push_back(label);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines[1]->text().empty()); // The list answers "now".
    EXPECT_EQ(table().contentSize().height, 500);
}

TEST_F(ATListTest, headerSizedByTheTableOrSwitchedOff)
{
    // Here the height comes from the table and the width from the screen's view, while the other
    // base class takes both from the main screen.
    auto header = screen->refreshHeaderView();
    double height = table().bounds().height();
    EXPECT_EQ(header->frame(), (Rect { 0, -height, screen->view()->bounds().width(), height }));

    // A second screen is needed because the fixture's own has already built its header; refreshing
    // has to be switched off before the view loads.
    auto bare = std::make_shared<NotingList<ATTableViewController>>();
    bare->setDisableRefresh(true);
    bare->view();
    EXPECT_FALSE(bare->refreshHeaderView());
    bare->tableView()->layoutIfNeeded();
    bare->tableView()->beginDragging();
    // Leaves 500 - 130 = 370 points, so loading more still works without a header.
    bare->tableView()->dragToContentOffset({ 0, 130 });
    bare->tableView()->endDragging();
    EXPECT_EQ(bare->hooks, std::vector<std::string>({ "more" }));
}

TEST_F(ATListTest, loadMoreFiresBelow373PointsLeft)
{
    struct Case {
        double offset; // Content height 500.
        bool loadsMore;
    };
    // What counts is the content height minus the offset: 130 leaves 370 and fires, 127 leaves
    // exactly 373 and does not, 200 leaves 300 and fires.
    for (auto c : { Case { 130, true }, Case { 127, false }, Case { 200, true } }) {
        SCOPED_TRACE(c.offset);
        screen->hooks.clear();
        dragAndRelease(c.offset);
        EXPECT_EQ(screen->hooks, c.loadsMore ? std::vector<std::string> { "more" } : std::vector<std::string> {});
        // Gives timed work left by this release a second to run before the next case drags.
        kit::RunLoop::main().advance(1);
    }
}

TEST_F(ATListTest, theHeaderInsetDoesNotMoveItsThreshold)
{
    restUnder(64);
    // 373 points are left, just not below the limit. Were the inset of 64 added to the limit, as
    // the other base class does, this drag would fire.
    dragAndRelease(127);
    EXPECT_TRUE(screen->hooks.empty());
}

TEST_F(RefreshListTest, loadMoreThresholdFollowsTheHeaderInset)
{
    struct Case {
        float topInSet;
        double offset; // Content height 500.
        bool loadsMore;
    };
    // The limit is 373 plus the inset. With an inset of 64 it is 437: an offset of 64 leaves 436
    // and fires, 63 leaves 437 and does not.
    for (auto c : { Case { 0, 130, true }, Case { 0, 127, false }, Case { 64, 64, true }, Case { 64, 63, false } }) {
        SCOPED_TRACE(std::to_string(c.topInSet) + " at " + std::to_string(c.offset));
        restUnder(c.topInSet);
        screen->hooks.clear();
        dragAndRelease(c.offset);
        EXPECT_EQ(screen->hooks, c.loadsMore ? std::vector<std::string> { "more" } : std::vector<std::string> {});
        kit::RunLoop::main().advance(1);
    }
}

TEST_F(RefreshListTest, aPullDownOnAShortListRefreshesThenAlsoAsksForMore)
{
    screen->rows = 2;
    table().reloadData();
    // Two rows are 100 points high, so at -70 only 170 are left. The same release therefore passes
    // both the refresh test and the load-more test, and the refresh comes first.
    dragAndRelease(-70);
    EXPECT_EQ(screen->hooks, std::vector<std::string>({ "reload", "more" }));
    EXPECT_TRUE(screen->reloading());
    EXPECT_EQ(screen->refreshHeaderView()->state(), EGORefreshTableHeaderView::kStateLoading);
    // The header is held open by 60 points of inset for as long as the load runs.
    EXPECT_EQ(table().contentInset().top, 60);

    screen->doneLoadingTableViewData();
    EXPECT_FALSE(screen->reloading());
    EXPECT_EQ(screen->refreshHeaderView()->state(), EGORefreshTableHeaderView::kStateNormal);
    EXPECT_EQ(table().contentInset(), EdgeInsets {});
}

TEST_F(RefreshListTest, aRunningLoadKeepsThePullFromRefreshingAgain)
{
    screen->setReloading(true);
    // Pulls further than the 70 points that refresh a list at rest, so only the flag holds the
    // refresh back. Load more stays quiet too, with 600 points left.
    dragAndRelease(-100);
    EXPECT_TRUE(screen->hooks.empty());
    EXPECT_NE(screen->refreshHeaderView()->state(), EGORefreshTableHeaderView::kStateLoading);
}

TEST_F(RefreshListTest, programmaticRefreshAndLoadingState)
{
    restUnder(64);
    screen->reloadTableView();
    EXPECT_EQ(screen->hooks, std::vector<std::string>({ "reload" }));
    // 64 points of resting inset plus 60 for the open header; finishing must take off only the 60
    // and leave the 64.
    EXPECT_EQ(table().contentOffset().y, -124);
    EXPECT_EQ(table().contentInset().top, 124);

    screen->doneLoadingTableViewDataWithNoAnimation();
    EXPECT_EQ(table().contentInset().top, 64);
    EXPECT_EQ(screen->refreshHeaderView()->state(), EGORefreshTableHeaderView::kStateNormal);

    // setLoadingState changes the header but leaves the list where the member scrolled it, whereas
    // reloadTableView scrolls up to show the header.
    table().setContentOffset({ 0, 40 });
    screen->setLoadingState();
    EXPECT_EQ(screen->refreshHeaderView()->state(), EGORefreshTableHeaderView::kStateLoading);
    EXPECT_EQ(table().contentOffset().y, 40);
}

TEST_F(RefreshListTest, portraitOnly)
{
    EXPECT_TRUE(screen->shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation::Portrait));
    EXPECT_FALSE(screen->shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation::LandscapeLeft));
}

} // namespace
} // namespace zelmora
