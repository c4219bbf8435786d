/*
 * Starts the application frame with fake screens and taps tabs as a visitor, from the welcome
 * page's bar and from the main one. Search opens at once; the square and the last tab bring up the
 * sign-in screen, whose request carries a code for what was wanted, and signing in then completes
 * that choice. A test launches the frame, taps, lets pending work settle, and reads the selected
 * tab or the presented screen.
 */
#include "FrameFixture.h"

#include "kit/testing/UiDriver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TabBarItem.h"

#include <gtest/gtest.h>

using namespace zelmora;
using namespace zelmora::testing;

namespace {

struct TabGatingTest : ::testing::Test {
    // Constructing the frame does not launch it. Every test calls launch itself, which leaves room
    // to change settings before it.
    LaunchedFrame frame;

    // The welcome page's own bar, found among its views.
    std::shared_ptr<kit::ui::TabBar> welcomeBar() const
    {
        auto welcome = frame.welcome();
        // Without a welcome page there is no bar, so the result can be null.
        return welcome ? kit::testing::UiDriver(welcome->view()).findByType<kit::ui::TabBar>() : nullptr;
    }
    void tapWelcomeTab(size_t index)
    {
        auto bar = welcomeBar();
        ASSERT_NE(bar, nullptr);
        // Goes in as a user's choice, so the gate is passed through as with a finger. An index
        // beyond the items throws.
        bar->userSelectedItem(bar->items().at(index));
        LaunchedFrame::settle();
    }
    // The navigation of the featured page, whose view fills the welcome page above its bar.
    static std::shared_ptr<kit::ui::NavigationController> featuredNavigation(kit::ui::ViewController& welcome)
    {
        return kit::testing::UiDriver(welcome.view()).findController<kit::ui::NavigationController>();
    }
};

} // namespace

TEST_F(TabGatingTest, welcomePageHasItsOwnTabBar)
{
    frame.launch();
    auto welcome = frame.welcome();
    ASSERT_NE(welcome, nullptr);
    auto bar = welcomeBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->items().size(), 5u);
    // The bar starts at 568 - 49 = 519, exactly where the featured page's view ends.
    EXPECT_EQ(bar->frame(), kit::ui::Rect(0, 568 - 49, 320, 49));
    EXPECT_EQ(bar->items()[3]->title(), "Square");
    EXPECT_EQ(bar->items()[3]->tag(), 3);
    auto navigation = featuredNavigation(*welcome);
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->view()->frame(), kit::ui::Rect(0, 0, 320, 568 - 49));
    // A fake screen keeps the request it was made for, so the page is recognised by its requested
    // name.
    auto featured = std::dynamic_pointer_cast<FakeScreen>(navigation->viewControllers().front());
    ASSERT_NE(featured, nullptr);
    EXPECT_EQ(featured->request.screen, "RecommendViewController");
    EXPECT_EQ(welcome->view()->backgroundColor(), kit::ui::Color::black());
}

TEST_F(TabGatingTest, visitorOnTheWelcomePageReachesSearchAndSignsInForTheRest)
{
    frame.launch();
    tapWelcomeTab(2);
    EXPECT_FALSE(frame.welcomeShown());
    EXPECT_EQ(frame.selectedTab(), 2);

    frame.delegate->gotoWelcomeCenter();
    LaunchedFrame::settle();
    ASSERT_TRUE(frame.welcomeShown());
    EXPECT_EQ(welcomeBar()->selectedItem(), nullptr); // Back on the welcome page, no tab stays picked.
    tapWelcomeTab(3);
    auto login = frame.presented();
    ASSERT_NE(login, nullptr);
    // The code is not the tab's index: the square is tab 3 but asks with 5, while tab 4 in the
    // next test asks with 4.
    EXPECT_EQ(login->request.comeFrom, 5u);
    // Sign-in lies over the welcome page, which stays in place until the member has signed in.
    EXPECT_EQ(frame.carrier()->presentingViewController(), frame.welcome());

    LaunchedFrame::signIn(2001);
    EXPECT_EQ(frame.selectedTab(), 3); // The square, through the pending code 5.
    EXPECT_FALSE(frame.welcomeShown());
    auto& events = kit::services::UsageStatistics::shared();
    auto log = events.log();
    std::vector<std::string> labels;
    for (const auto& entry : log) {
        // The log may hold other entries, so it is filtered to event 10. Its label is the tapped
        // tab, and the refused tap on 3 is counted as well.
        if (entry.kind == kit::services::StatisticsEntry::Kind::Event && entry.name == "10")
            labels.push_back(entry.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string> { "2", "3" }));
}

TEST_F(TabGatingTest, visitorOnTheMainTabBarIsGatedTheSameWay)
{
    frame.launch();
    auto tabs = frame.delegate->mainTabBarController();
    // Takes the path of a user's tap, which is where the gate stands.
    tabs->selectByUser(2);
    EXPECT_EQ(frame.selectedTab(), 2);
    tabs->selectByUser(4);
    LaunchedFrame::settle();
    EXPECT_EQ(frame.selectedTab(), 2); // Refused...
    ASSERT_NE(frame.presented(), nullptr); // ...for the sign-in screen.
    EXPECT_EQ(frame.presented()->request.comeFrom, 4u);
    LaunchedFrame::signIn(2001);
    EXPECT_EQ(frame.selectedTab(), 4);
    // Once signed in, a tab changes directly, with no settling needed.
    tabs->selectByUser(1);
    EXPECT_EQ(frame.selectedTab(), 1);
}

TEST_F(TabGatingTest, welcomePageRefreshesItsBarsOnSignIn)
{
    frame.launch();
    auto welcome = frame.welcome();
    ASSERT_NE(welcome, nullptr);
    auto featured = std::dynamic_pointer_cast<FakeScreen>(featuredNavigation(*welcome)->viewControllers().front());
    // The notification is posted by hand, so the page's reaction is tested apart from a real
    // sign-in. The list must hold exactly one call.
    kit::NotificationCenter::defaultCenter().post(ZelmoraSignState, nullptr, kit::Value { { "SignStatus", 1 } });
    EXPECT_EQ(featured->calls, std::vector<std::string> { "setNavigationBar" });
    welcome->reloadUsers();
    // Looks at the last call alone, since the earlier setNavigationBar is still in the list.
    EXPECT_EQ(featured->calls.back(), "setNeedFresh:1");
}

TEST_F(TabGatingTest, squareTabFollowsTheClient)
{
    // Has to come before launch, because the root screens of the tabs are chosen while the frame
    // starts.
    ShareData::sharedInstance().deviceInfo()->clientID = 25;
    frame.launch();
    EXPECT_EQ(frame.tabRoot(3)->request.screen, "SquareViewController");
}
