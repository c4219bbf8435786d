/*
 * Checks the fate entry screen, the hint card's text layout and the family table's rows. The
 * fixture registers blank screens under the two names that the entry's buttons open, and each logs
 * its name in `opened` when it is built. A test therefore reads where a tap led from that log and
 * from the navigation stack. The registration has to come before a tap.
 */
#include "tests/Fate/FateTestSupport.h"

#include "Fate/FindFateController.h"
#include "Fate/HurtView.h"
#include "Fate/SetFateViewController.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora::testing {

class FindFateControllerTest : public FateTest {
protected:
    FindFateControllerTest()
    {
        for (const char* name : { "FindFateSearchController", "WeekFindController" }) {
            // `name` is captured by value because the loop variable changes with the next pass,
            // while the opener runs later, when a button is tapped.
            ScreenRegistry::shared().registerScreen(name, [this, name](const ScreenRequest&) {
                opened.push_back(name);
                return ATViewController::create();
            });
        }
        navigation = kit::ui::NavigationController::create(entry);
        appDelegate->m_window->setRootViewController(navigation);
        run();
        advance(0.5);
    }

    std::vector<std::string> opened;
    std::shared_ptr<FindFateController> entry = FindFateController::create();
    std::shared_ptr<kit::ui::NavigationController> navigation;
};

TEST_F(FindFateControllerTest, twoButtonsUnderTheTopPictureOnAPhone)
{
    // The positions below hold for this width, so the test stops here on another one.
    ASSERT_EQ(entry->view()->bounds().width(), 320);
    EXPECT_EQ(entry->adTag(), 408);
    kit::testing::UiDriver page(entry->view());
    auto picture = page.findByType<kit::ui::ImageView>();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->frame(), kit::ui::Rect(0, 0, 320, 235));
    auto today = std::dynamic_pointer_cast<kit::ui::Button>(page.findByText(text("more_findfate")));
    auto week = std::dynamic_pointer_cast<kit::ui::Button>(page.findByText(text("more_findfate_week")));
    ASSERT_TRUE(today && week);
    EXPECT_DOUBLE_EQ(today->frame().x(), 74.88);
    EXPECT_DOUBLE_EQ(week->frame().x(), 205.12);
    for (const auto& button : { today, week }) {
        // The picture ends at 235, so the buttons start 32 points below it and end at 323.
        EXPECT_EQ(button->frame().y(), 267);
        EXPECT_EQ(button->frame().size, kit::ui::Size(50, 56));
    }
}

TEST_F(FindFateControllerTest, theButtonsOpenTodaysSearchWithoutBarAndTheWeeksFinds)
{
    EXPECT_FALSE(driver.tapText(text("more_findfate_week")).isError());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    // Back to the entry before the second tap; otherwise the week's page would stay on the stack
    // and the count below would be 3, not 2.
    navigation->popViewControllerAnimated(false);
    run();
    // The lookup is limited to the entry's own view, so the same text elsewhere in the window
    // cannot match.
    EXPECT_FALSE(driver.tap(kit::testing::UiDriver(entry->view()).findByText(text("more_findfate"))).isError());
    advance(0.5);
    EXPECT_EQ(opened, (std::vector<std::string> { "WeekFindController", "FindFateSearchController" }));
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
}

TEST_F(FindFateControllerTest, aLongHintWrapsWithinItsBox)
{
    auto frame = HurtView::frameInViewOfWidth(320);
    EXPECT_EQ(frame, kit::ui::Rect(11, 13, 297, 140));
    // The run of 400 letters has no space to break at, so the label must also split inside a word.
    const auto longHint = std::string(400, 'w') + " and more words to wrap";
    auto hint = HurtView::initWithFrame(frame, longHint);
    auto shown = kit::testing::UiDriver(hint).findByText(longHint);
    ASSERT_TRUE(shown);
    const auto label = shown->frame();
    // At most 160 by 100 from this origin ends by 291.5 and 135, inside the card's 297 by 140.
    EXPECT_EQ(label.origin, kit::ui::Point(131.5, 35));
    EXPECT_LE(label.width(), 160);
    EXPECT_LE(label.height(), 100);
    EXPECT_GT(label.height(), 20) << "several lines";
    EXPECT_TRUE(hint->hintString.empty());
}

// The family's table names its three pieces, each with a line on what it is, and a tap opens nothing.
TEST_F(FindFateControllerTest, theFamilyTableNamesItsPieces)
{
    auto family = SetFateViewController::create();
    navigation->pushViewController(family, false);
    run();
    auto table = kit::testing::UiDriver(family->view()).findByType<kit::ui::TableView>();
    ASSERT_TRUE(table);
    const std::pair<kit::ui::IndexPath, const char*> rows[] = { { { 0, 0 }, "more_findfate" },
        { { 1, 0 }, "more_findfate_week" }, { { 1, 1 }, "more_setfate_recommend" } };
    for (const auto& [path, titleKey] : rows) {
        SCOPED_TRACE(titleKey);
        auto cell = table->cellForRowAtIndexPath(path);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel()->text(), text(titleKey));
        EXPECT_FALSE(cell->detailTextLabel()->text().empty());
        // Frames are read right after this, so pending layout has to be done first.
        cell->layoutIfNeeded();
        // The title and its line keep clear of the row's edges rather than fill it.
        EXPECT_GE(cell->textLabel()->frame().minY(), 8);
        EXPECT_LE(cell->detailTextLabel()->frame().maxY(), cell->bounds().height() - 8);
        EXPECT_FALSE(driver.selectRow(table, path).isError());
    }
    // Lets a push queued by one of the three taps happen before the checks that nothing opened.
    run();
    EXPECT_EQ(navigation->topViewController(), family);
    EXPECT_TRUE(opened.empty());
}

} // namespace zelmora::testing
