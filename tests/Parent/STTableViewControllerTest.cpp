/*
 * Covers the grouped table screen that runs requests and lays a tip box over its table. The fake
 * transport answers after set delays, and the tests move the run loop's clock to land between
 * those answers. The tip box and the network indicator are then read from outside, as the member
 * would see them. What matters most is the tie between the queue and the tip: a close has no
 * effect while a request is still queued.
 */
#include "Parent/STTableViewController.h"

#include "Common/WaitingAlertViewController.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "tests/Common/WaitingAlertTestSupport.h"

#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/services/UsageStatistics.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <gtest/gtest.h>

using namespace zelmora;
using kit::testing::FakeReply;

namespace {

// A minimal subclass that closes the tip on success.
class ProfileList : public STTableViewController {
public:
    ProfileList()
        : STTableViewController(kit::ui::TableViewStyle::Grouped)
    {
    }
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override
    {
        // The base handles the answer before the close is asked for; the last success then finds
        // no other request in the queue and the tip goes away.
        STTableViewController::tHttpAsyncActionSucess(catalog, value);
        closeWaitingAlertView();
    }
    // The path is joined straight onto the host, so it must begin with a slash. The screen's own
    // delegate receives the answer, which brings it to the success method above.
    void request(uint32_t catalog, const char* path)
    {
        (void)actionQueue()->addTAction(THttpAsyncAction::create(std::string("http://127.0.0.1") + path, "GET",
            std::nullopt, catalog, actionDelegate()));
    }
};

struct STTableViewControllerTest : ::testing::Test {
    // The platform and the transport come before the screen, so both still exist while the screen
    // and its queue are torn down.
    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    std::shared_ptr<ProfileList> screen = std::make_shared<ProfileList>();

    // The tip box the screen lays over its table, while it shows.
    std::shared_ptr<WaitingAlertViewController> tipBox() const { return zelmora::testing::tipBoxIn(screen->view()); }
    bool tipShown() const { return tipBox() != nullptr; }
    bool indicatorOn() const { return kit::ui::Application::sharedApplication().isNetworkActivityIndicatorVisible(); }
    void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
};

} // namespace

TEST_F(STTableViewControllerTest, aFailureNoticeStaysWhileAnotherRequestRuns)
{
    // The two answers are staggered: the failure arrives at second 1 and the success at second 5,
    // leaving four seconds in which the notice shows and a request still runs.
    fake.respond("GET", "/slow.php", FakeReply::json(R"({"retcode":1})").after(5));
    fake.respond("GET", "/broken.php", FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost).after(1));
    screen->view();
    screen->showWaitingView(std::nullopt);
    EXPECT_TRUE(indicatorOn());
    screen->request(1, "/slow.php");
    screen->request(2, "/broken.php");
    advance(1);
    EXPECT_TRUE(tipShown());
    EXPECT_EQ(zelmora::testing::tipPicture(*tipBox()), "alert_warning.png");
    advance(2); // Its close came and went: the slow request is still queued.
    EXPECT_TRUE(tipShown());
    EXPECT_TRUE(indicatorOn());
    // Second 5 in all (1 + 2 + 2): the slow answer arrives, and its close finds the queue empty.
    advance(2);
    EXPECT_FALSE(tipShown());
    EXPECT_FALSE(indicatorOn());

    screen->request(3, "/slow.php");
    screen->showWaitingView("Saving");
    // Ignored, because the third request was queued just before and needs five seconds.
    screen->closeWaitingAlertView();
    EXPECT_TRUE(tipShown());
    screen->cancelAllActions(); // Empties the queue first, so it closes.
    EXPECT_FALSE(tipShown());
}

TEST_F(STTableViewControllerTest, theTableShowsNothingAndTheTipBoxKeepsItsOwnFrame)
{
    auto table = screen->tableView();
    EXPECT_EQ(table->style(), kit::ui::TableViewStyle::Grouped);
    table->reloadData();
    EXPECT_EQ(table->numberOfSections(), 0);
    // Asked for directly, since a table without sections would never request a cell.
    auto cell = screen->cellForRowAtIndexPath(*table, { 0, 0 });
    EXPECT_EQ(cell->reuseIdentifier(), "Cell");

    // Lies on top of the table before the tip is shown, so a tip that raised itself would push it
    // from the last place.
    auto cover = kit::ui::View::create({ 0, 0, 10, 10 });
    table->addSubview(cover);
    screen->showSucessAlert("Saved");
    ASSERT_NE(tipBox(), nullptr);
    EXPECT_EQ(tipBox()->view()->superview(), table);
    EXPECT_EQ(table->subviews().back(), cover); // Not brought to the front.
    EXPECT_EQ(zelmora::testing::tipText(*tipBox()), "Saved");
}

TEST_F(STTableViewControllerTest, pageViewsAreLoggedUnderTheTitle)
{
    // The log is shared by the whole process, so entries from earlier tests would spoil the count.
    kit::services::UsageStatistics::reset();
    screen->setTitle("My profile");
    // The first argument says whether the screen is coming or going; each begin needs its end for
    // the transition to complete.
    screen->beginAppearanceTransition(true, false);
    screen->endAppearanceTransition();
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
    auto log = kit::services::UsageStatistics::shared().log();
    // One appearance and one disappearance give one entry each, the second carrying the screen's
    // title.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, kit::services::StatisticsEntry::Kind::PageBegin);
    EXPECT_EQ(log[1].name, "My profile");
    kit::services::UsageStatistics::reset();
}
