/*
 * Drives a member list screen against a fake transport and a hand-moved clock, checking its
 * paging, row reuse, avatar loading, empty view and the way to a profile. The fixture loads the
 * screen; showMembers then fills its entries and lays out the table, which starts the avatar
 * requests for the rows in view. Tests drag, tap or call the screen directly and compare the
 * recorded request paths and counts with the rows they expect. Replies arrive when a test moves
 * the main run loop forward, so a request stays pending until then.
 */
#include "Parent/ATUsersTableViewController.h"

#include "Common/EmptyContentView.h"
#include "Custom/UserInfoCell.h"
#include "Custom/UserInfoView.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zelmora {
namespace {

using kit::ui::IndexPath;

// A member list as the features write them: it counts its page loads and taps on row buttons.
class MemberList : public ATUsersTableViewController {
public:
    void getEntriesFromNet() override { ++pageLoads; }
    void clickOnSendFateBtn(kit::ui::Control& sender) override { buttonTags.push_back(sender.tag()); }

    int pageLoads = 0;
    std::vector<int> buttonTags;
};

// Decoding runs inline, so avatars arrive through the run loop alone.
struct InlineDispatch {
    // The mode is a process-wide switch, so the destructor turns it off again and the next test
    // starts without it.
    InlineDispatch() { kit::DispatchQueue::setInlineMode(true); }
    ~InlineDispatch() { kit::DispatchQueue::setInlineMode(false); }
};

// Members are built from top to bottom and destroyed in reverse. The platform reset therefore
// comes before everything that uses it, and the screen goes first, while the transport it loads
// through still exists.
class ATUsersTableViewControllerTest : public ::testing::Test {
protected:
    ATUsersTableViewControllerTest()
    {
        screen->setUserInfoType(0);
        // Asking for the view loads it, so the table is there when table() dereferences it.
        screen->view();
        fake.respondWith([](const kit::testing::FakeRequest&) {
            // The five-second delay keeps requests pending long enough to be counted or cancelled;
            // advancing the run loop by 5 delivers them.
            return kit::testing::FakeReply::bytes(avatarPng(), "image/png").after(5);
        });
    }
    // The registry is shared between tests, and a factory registered in one of them refers to a
    // local vector. Resetting it here keeps a later test from calling into a vector that is gone.
    ~ATUsersTableViewControllerTest() override { ScreenRegistry::resetShared(); }

    static std::string avatarPng()
    {
        kit::ui::Image image(110, 135, 1);
        std::fill(image.rgba().begin(), image.rgba().end(), std::uint8_t(200));
        return kit::media::ImageEncoder::pngRepresentation(image);
    }

    // `count` members with avatars at /a/<uid>.png, shown as a fresh first page.
    void showMembers(int count, bool more)
    {
        auto& entries = screen->entries();
        entries.clear();
        for (int i = 0; i < count; ++i) {
            auto member = std::make_shared<UserInfo>();
            // Row i gets uid 100 + i and with it the path /a/(100 + i).png, so row 2 asks for
            // /a/102.png. pathsOfRows depends on the same numbering.
            member->uid = uint32_t(100 + i);
            member->nickName = "member " + std::to_string(i);
            member->age = 25;
            member->avatarURL = "http://img.example/a/" + std::to_string(member->uid) + ".png";
            entries.push_back(member);
        }
        // The flag goes in before the refresh because it decides whether the table has one more
        // row after the members.
        screen->setShowLoadMore(more);
        screen->freshViewWithConnectError(false);
        // Laying out at once builds the visible cells and starts their avatar requests without a
        // turn of the run loop.
        table().layoutIfNeeded();
    }

    kit::ui::TableView& table() { return *screen->tableView(); }

    // A set hides repeated paths, so tests that care about asking twice compare requestCount as
    // well.
    std::set<std::string> requestedPaths() const
    {
        std::set<std::string> paths;
        for (const auto& request : fake.requests())
            paths.insert(request.path);
        return paths;
    }

    // Both ends are included: pathsOfRows(2, 2) gives just /a/102.png.
    static std::set<std::string> pathsOfRows(int first, int last)
    {
        std::set<std::string> paths;
        for (int row = first; row <= last; ++row)
            paths.insert("/a/" + std::to_string(100 + row) + ".png");
        return paths;
    }

    kit::testing::UiPlatformReset platform;
    InlineDispatch inlineDispatch;
    kit::testing::FakeTransport fake;
    std::shared_ptr<MemberList> screen = ATUsersTableViewController::initWithNibName<MemberList>();
};

TEST_F(ATUsersTableViewControllerTest, rowsAndHeightsWithAndWithoutTheLoadMoreRow)
{
    // The load-more row needs members above it: with the flag on but no entries, the section stays
    // empty.
    screen->setShowLoadMore(true);
    EXPECT_EQ(screen->numberOfRowsInSection(table(), 0), 0);

    showMembers(10, true);
    EXPECT_EQ(table().numberOfRowsInSection(0), 11);
    EXPECT_EQ(table().rectForRowAtIndexPath({ 0, 9 }).height(), 88);
    EXPECT_EQ(table().rectForRowAtIndexPath({ 0, 10 }).height(), 44);
    // Ten member rows of 88 and one load-more row of 44 make 924.
    EXPECT_EQ(table().contentSize().height, 10 * 88 + 44);

    showMembers(10, false);
    EXPECT_EQ(table().numberOfRowsInSection(0), 10);
    // With the flag off, index 10 gets the member height, so the flag and not the index alone
    // selects the 44.
    EXPECT_EQ(screen->heightForRowAtIndexPath(table(), { 0, 10 }), 88);
    EXPECT_EQ(table().separatorStyle(), kit::ui::TableViewCellSeparatorStyle::None);
}

TEST_F(ATUsersTableViewControllerTest, theLoadMoreRowAsksForTheNextPageOnlyWhenOneExists)
{
    showMembers(10, true);
    // The load-more row lies below the first screenful and has to be scrolled into view before the
    // table has a cell for it.
    table().scrollToRowAtIndexPath({ 0, 10 }, kit::ui::TableViewScrollPosition::Bottom, false);
    table().layoutIfNeeded();
    auto row = table().cellForRowAtIndexPath({ 0, 10 });
    ASSERT_TRUE(row);
    EXPECT_EQ(row->textLabel()->text(), kit::localized("more_value"));
    EXPECT_EQ(row->textLabel()->textAlignment(), kit::ui::TextAlignment::Center);
    auto spinner = std::dynamic_pointer_cast<kit::ui::ActivityIndicatorView>(row->accessoryView());
    ASSERT_TRUE(spinner);

    table().userSelectRowAtIndexPath({ 0, 10 }); // pageIndex 1 of 1.
    EXPECT_EQ(screen->pageLoads, 0);
    EXPECT_FALSE(spinner->isAnimating());

    // With a single page the tap had nothing to fetch. With three pages the same tap moves the
    // index from 1 to 2 and calls getEntriesFromNet once.
    screen->setPageCount(3);
    table().userSelectRowAtIndexPath({ 0, 10 });
    EXPECT_EQ(screen->pageLoads, 1);
    EXPECT_EQ(screen->pageIndex(), 2u);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(row->textLabel()->text(), kit::localized("connect_loading"));
    EXPECT_FALSE(row->isUserInteractionEnabled());
    EXPECT_FALSE(table().indexPathForSelectedRow());

    table().userSelectRowAtIndexPath({ 0, 10 }); // The row is gone until the reply shows it again.
    EXPECT_EQ(screen->pageLoads, 1);

    // The row is shown again and page 2 of 3 leaves another page to fetch, so it is the running
    // load that must hold this call back.
    screen->setShowLoadMore(true);
    screen->set_reloading(true);
    screen->loadMoreTableViewDataSource();
    EXPECT_EQ(screen->pageLoads, 1);
}

TEST_F(ATUsersTableViewControllerTest, aDragEndingNearTheBottomLoadsTheNextPage)
{
    showMembers(10, true);
    screen->setPageCount(2);
    double bottom = table().contentSize().height; // 924
    table().beginDragging();
    // Letting go at 550 leaves 374 points from the offset to the end of the content and loads
    // nothing. At 552 the distance is 372 and the page is fetched, so the limit lies between the
    // two.
    table().dragToContentOffset({ 0, bottom - 374 });
    table().endDragging();
    EXPECT_EQ(screen->pageLoads, 0);
    kit::RunLoop::main().advance(1);
    table().beginDragging();
    table().dragToContentOffset({ 0, bottom - 372 });
    table().endDragging();
    EXPECT_EQ(screen->pageLoads, 1);
}

TEST_F(ATUsersTableViewControllerTest, memberRowsAreBuiltOnceAndFilledPerRow)
{
    showMembers(10, false);
    // The entry changes after its row was filled, so the table must be reloaded before the button
    // can reflect it.
    screen->entries()[2]->hasSendFate = true;
    table().reloadData();
    table().layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<UserInfoCell>(table().cellForRowAtIndexPath({ 0, 2 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->type(), 0);
    // The cell's tag carries the member's uid, but the button's tag carries the row number, which
    // is what clickOnSendFateBtn receives.
    EXPECT_EQ(cell->tag(), 102);
    EXPECT_EQ(cell->sendFate()->tag(), 2);
    EXPECT_FALSE(cell->sendFate()->isEnabled());
    EXPECT_TRUE(kit::testing::UiDriver(cell).findByText(screen->entries()[2]->nickName));
    EXPECT_TRUE(std::dynamic_pointer_cast<UserInfoCell>(table().cellForRowAtIndexPath({ 0, 1 }))->sendFate()->isEnabled());

    // Sending the event straight to the control bypasses touch handling, so the disabled button
    // still reports row 2.
    cell->sendFate()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(screen->buttonTags, std::vector<int>({ 2 }));

    // Scrolling through the list reuses the rows already built.
    std::set<const void*> cells;
    // Steps of 44 are half a member row, so positions that cut through a row are covered too.
    // Cells are told apart by address, and a reused one adds nothing to the set.
    for (double y = 0; y <= table().contentSize().height - table().bounds().height(); y += 44) {
        table().setContentOffset({ 0, y });
        table().layoutIfNeeded();
        for (const auto& visible : table().visibleCells())
            cells.insert(visible.get());
    }
    EXPECT_LE(cells.size(), table().indexPathsForVisibleRows().size() + 1);
}

TEST_F(ATUsersTableViewControllerTest, avatarsAreRequestedForVisibleRowsOnlyAndOncePerRow)
{
    showMembers(20, false);
    auto visible = table().indexPathsForVisibleRows();
    // If the whole list fitted on the screen, the checks below would prove nothing about rows out
    // of sight.
    ASSERT_LT(visible.size(), 20u);
    int lastVisible = visible.back().row;
    EXPECT_EQ(requestedPaths(), pathsOfRows(0, lastVisible));

    // Rows built during a drag wait until the finger lets go.
    table().beginDragging();
    table().dragToContentOffset({ 0, 880 });
    table().layoutIfNeeded();
    // Offset 880 is the top of row 10, yet the count still equals the first screenful. It also
    // rules out double requests, which the set of paths would hide.
    EXPECT_EQ(fake.requestCount(), size_t(lastVisible + 1));
    table().endDragging();
    auto nowVisible = table().indexPathsForVisibleRows();
    auto expected = pathsOfRows(0, lastVisible);
    expected.merge(pathsOfRows(nowVisible.front().row, nowVisible.back().row));
    ASSERT_GT(nowVisible.front().row, lastVisible + 1); // Rows passed over during the drag get nothing.
    EXPECT_EQ(requestedPaths(), expected);

    size_t requests = fake.requestCount();
    screen->loadImagesForOnscreenRows(); // Already on their way: not asked again.
    EXPECT_EQ(fake.requestCount(), requests);
}

TEST_F(ATUsersTableViewControllerTest, aGlidingListLoadsAvatarsWhenItStops)
{
    showMembers(20, false);
    // There is one request per visible row, so this count also gives the last of them: rows 0 to
    // first - 1.
    size_t first = fake.requestCount();
    table().beginDragging();
    table().dragToContentOffset({ 0, 300 });
    // Lifting the finger at speed keeps the list moving, so the end of the drag must not start
    // loads. Within the next 0.3 seconds it comes to rest and the rows then in view are asked for.
    table().endDragging(kit::ui::Point { 0, 900 });
    EXPECT_EQ(fake.requestCount(), first);
    kit::RunLoop::main().advance(0.3);
    auto visible = table().indexPathsForVisibleRows();
    auto expected = pathsOfRows(0, int(first) - 1);
    expected.merge(pathsOfRows(visible.front().row, visible.back().row));
    EXPECT_EQ(requestedPaths(), expected);
}

TEST_F(ATUsersTableViewControllerTest, noAvatarRequestWithoutAddressWhileReloadingOrWhenPresent)
{
    showMembers(3, false);
    fake.clear();
    // The first layout already asked for all three avatars. Cancelling lets the rows ask again, so
    // a request missing below is due to the conditions set here.
    screen->cancelImageDownloadActions();
    auto& entries = screen->entries();
    entries[0]->avatarURL = "";
    entries[1]->avatarImage = kit::ui::Image::imageNamed("coffee");
    // Rows 0 and 1 are ruled out by their entries; the reloading flag must hold back row 2 as
    // well.
    screen->set_reloading(true);
    screen->loadImagesForOnscreenRows();
    EXPECT_EQ(fake.requestCount(), 0u);
    screen->set_reloading(false);
    screen->loadImagesForOnscreenRows();
    EXPECT_EQ(requestedPaths(), pathsOfRows(2, 2));
}

TEST_F(ATUsersTableViewControllerTest, anArrivingAvatarRedrawsItsRowAndFreesItsSlot)
{
    showMembers(3, false);
    auto cell = std::dynamic_pointer_cast<UserInfoCell>(table().cellForRowAtIndexPath({ 0, 1 }));
    // Gives the image of the first drawing command, or null when nothing was drawn or that command
    // is no image. It relies on the row drawing its avatar before anything else.
    auto drawnAvatar = [&] {
        auto* drawing = cell->infoView()->lastDrawing();
        if (!drawing || drawing->drawingCommands().empty())
            return std::shared_ptr<const kit::ui::Image> {};
        auto first = drawing->drawingCommands().front();
        auto* avatar = std::get_if<kit::ui::draw::DrawImage>(&first);
        return avatar ? avatar->image : nullptr;
    };
    // Lets the row draw without reaching the delayed replies, so the placeholder is seen while
    // three requests are pending.
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(drawnAvatar()->name(), "image_loading_m.png");
    EXPECT_EQ(fake.pendingCount(), 3u);
    kit::RunLoop::main().advance(5);
    ASSERT_TRUE(screen->entries()[1]->avatarImage);
    // Compares pointers: the row must draw the very image stored in its entry.
    EXPECT_EQ(drawnAvatar(), screen->entries()[1]->avatarImage);
}

TEST_F(ATUsersTableViewControllerTest, aFailedAvatarIsNotAskedForAgainUntilDownloadsAreCancelled)
{
    // This reply has no delay, so running until idle is enough to deliver the 404.
    fake.respondWith([](const kit::testing::FakeRequest&) { return kit::testing::FakeReply::bytes("", "text/html", 404); });
    showMembers(1, false);
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(fake.requestCount(), 1u);
    // A failed download still blocks its row, so the count stays at 1 until the cancel clears it
    // and the next call makes it 2.
    screen->loadImagesForOnscreenRows();
    EXPECT_EQ(fake.requestCount(), 1u);
    screen->cancelImageDownloadActions();
    screen->loadImagesForOnscreenRows();
    EXPECT_EQ(fake.requestCount(), 2u);
}

TEST_F(ATUsersTableViewControllerTest, cancellingOrClosingTheListStopsItsAvatarLoads)
{
    showMembers(10, false);
    ASSERT_GT(fake.pendingCount(), 0u);
    screen->cancelAllActions();
    EXPECT_EQ(fake.pendingCount(), 0u);
    // Ten seconds exceed the five-second delay, so a load that survived the cancel would have set
    // the avatar by now.
    kit::RunLoop::main().advance(10);
    EXPECT_FALSE(screen->entries()[0]->avatarImage);

    screen->loadImagesForOnscreenRows();
    ASSERT_GT(fake.pendingCount(), 0u);
    // The copy keeps the members alive beyond the screen, so the loads must be stopped by the
    // screen's own end and not by that of its members.
    auto entries = screen->entries();
    screen.reset();
    EXPECT_EQ(fake.pendingCount(), 0u);
}

TEST_F(ATUsersTableViewControllerTest, emptyViewShowsTheConnectionErrorOrTheListsOwnTip)
{
    auto empty = screen->noContentView();
    EXPECT_TRUE(empty->isHidden());
    EXPECT_EQ(empty->superview().get(), &table());
    EXPECT_EQ(empty->image()->image()->name(), "coffee");

    screen->set_reloading(true);
    screen->freshViewWithConnectError(true);
    // A refresh also marks the end of a load, whether it failed or not; otherwise the flag would
    // go on blocking avatars and further pages.
    EXPECT_FALSE(screen->reloading());
    EXPECT_FALSE(empty->isHidden());
    EXPECT_EQ(empty->text()->text(), kit::localized("connect_err_list"));
    EXPECT_EQ(empty->image()->image()->name(), "no_connect.png");

    screen->setNoConentTip("Nobody has written to you yet.");
    screen->setNoConentImageName("coffee");
    screen->freshViewWithConnectError(false);
    EXPECT_EQ(empty->text()->text(), "Nobody has written to you yet.");
    EXPECT_EQ(empty->image()->image()->name(), "coffee");

    showMembers(2, false);
    screen->freshViewWithConnectError(true); // A failed next page keeps the rows.
    EXPECT_TRUE(empty->isHidden());
    EXPECT_EQ(table().numberOfRowsInSection(0), 2);
}

TEST_F(ATUsersTableViewControllerTest, tappingAMemberOpensTheProfilePage)
{
    std::vector<ScreenRequest> opened;
    // Stands in for the real page: it records what the list hands over and returns a bare
    // controller that can be pushed.
    ScreenRegistry::shared().registerScreen("UserInfoViewController", [&opened](const ScreenRequest& request) {
        opened.push_back(request);
        return kit::ui::ViewController::create();
    });
    // The list must sit in a navigation controller, since opening a profile pushes onto it;
    // afterwards the stack holds the list and the profile.
    auto navigation = kit::ui::NavigationController::create(screen);
    screen->setAdTag(702);
    showMembers(3, false);
    table().userSelectRowAtIndexPath({ 0, 1 });
    ASSERT_EQ(opened.size(), 1u);
    // The list's own ad tag travels along as the origin of the visit.
    EXPECT_EQ(opened[0].comeFrom, 702u);
    EXPECT_EQ(opened[0].member, screen->entries()[1]);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_FALSE(table().indexPathForSelectedRow());
}

} // namespace
} // namespace zelmora
