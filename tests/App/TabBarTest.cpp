/*
 * Checks the badge text and root screens of the main tabs, then the two hand-made bars: the one
 * ZMTabBarController lays into the system bar and the free-standing ZMTabBar of the welcome page.
 * Both mark their parts by tag, 100 + index for the picture and 200 + index for the label, and the
 * tests find everything through these tags. Image and title names carry their index, so a mixed-up
 * tab shows in the name.
 */
#include "App/MainTabs.h"
#include "App/ZMTabBar.h"
#include "App/ZMTabBarController.h"
#include "kit/media/Image.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TabBarItem.h"

#include <gtest/gtest.h>

using namespace zelmora;
using namespace kit::ui;

namespace {

struct TabBarTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;

    static std::vector<std::shared_ptr<ViewController>> screens(size_t count)
    {
        std::vector<std::shared_ptr<ViewController>> list;
        for (size_t i = 0; i < count; ++i)
            list.push_back(ViewController::create());
        return list;
    }
    // The item view of tab `index`: the view holding the picture tagged 100 + index.
    static std::shared_ptr<View> itemView(const std::shared_ptr<View>& bar, int index)
    {
        // Finds the picture anywhere below the bar and steps up to its parent; a tab that does not
        // exist gives null.
        auto picture = kit::testing::UiDriver(bar).findByTag(100 + index);
        return picture ? picture->superview() : nullptr;
    }
    // names("img", 3) gives img0, img1 and img2.
    static std::vector<std::string> names(const char* stem, size_t count)
    {
        std::vector<std::string> list;
        for (size_t i = 0; i < count; ++i)
            list.push_back(stem + std::to_string(i));
        return list;
    }
};

} // namespace

TEST(MainTabs, badgeOfUnreadMailAndChat)
{
    struct Case {
        long count;
        const char* text;
    };
    // The count is mail and chat together, as in 60 + 45 = 105. 99 is the last number written out,
    // and zero or less gives an empty text, not "0".
    const Case cases[] = { { 0, "" }, { -3, "" }, { 1, "1" }, { 99, "99" }, { 100, "99+" }, { 60 + 45, "99+" }, { 5000, "99+" } };
    for (const auto& c : cases)
        EXPECT_EQ(MainTabs::badgeText(c.count), c.text) << c.count;
}

TEST(MainTabs, squareTabDependsOnTheClient)
{
    EXPECT_EQ(MainTabs::rootScreen(3, 25), "SquareViewController");
    EXPECT_EQ(MainTabs::rootScreen(3, 11), "SquareFreeViewController");
    EXPECT_EQ(MainTabs::rootScreen(1, 25), "MailHomeViewController");
}

TEST_F(TabBarTest, customTabBarNeedsOneToFiveMatchingLists)
{
    // Five images for four screens fail, and so do zero and six tabs even though their lists
    // match; the caller gets null and must check for it.
    EXPECT_EQ(ZMTabBarController::initWithViewControllers(screens(4), names("i", 5), names("s", 4), names("t", 4)), nullptr);
    EXPECT_EQ(ZMTabBarController::initWithViewControllers(screens(0), {}, {}, {}), nullptr);
    EXPECT_EQ(ZMTabBarController::initWithViewControllers(screens(6), names("i", 6), names("s", 6), names("t", 6)), nullptr);
    auto two = ZMTabBarController::initWithViewControllers(screens(2), names("i", 2), names("s", 2), names("t", 2));
    ASSERT_NE(two, nullptr);
    two->setSelectedIndex(0u);
    auto first = itemView(two->tabBar(), 0);
    ASSERT_NE(first, nullptr);
    // Half of 320 is 160, less 2 points on either side.
    EXPECT_EQ(first->frame().width(), 156);
}

TEST_F(TabBarTest, selectedTabShowsItsSelectedImageAndColourOnly)
{
    // The numbers below belong to this 320-point-wide screen, so the device is set before the bar
    // is built: 320 / 5 = 64 per tab, less 4 leaves 60.
    Device::configure(DeviceConfiguration::phone4Inch().onVersion6());
    auto tabs = ZMTabBarController::initWithViewControllers(screens(5), names("img", 5), names("sel", 5), names("title", 5));
    ASSERT_NE(tabs, nullptr);
    tabs->setSelectedIndex(3u);
    EXPECT_EQ(tabs->selectedIndex(), 3);
    std::vector<std::shared_ptr<View>> items;
    // The item views are collected once and used again after the selection changes, so the bar has
    // to update them in place, not replace them.
    for (int i = 0; i < 5; ++i)
        items.push_back(itemView(tabs->tabBar(), i));
    EXPECT_FALSE(itemView(tabs->tabBar(), 5));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(items[size_t(i)], nullptr);
        EXPECT_EQ(items[size_t(i)]->frame().width(), 60);
        auto button = items[size_t(i)]->superview();
        ASSERT_NE(button, nullptr); // Laid into the system button of its tab.
        // Tab 3 starts at 2 + 192 = 194 and ends at 254, which leaves 4 points before tab 4 at
        // 258.
        EXPECT_EQ(button->frame().x(), 2 + 64 * i);
        // The casts are unchecked and rely on the tag to tell a picture from a label.
        auto image = std::static_pointer_cast<ImageView>(items[size_t(i)]->viewWithTag(100 + i));
        auto label = std::static_pointer_cast<Label>(items[size_t(i)]->viewWithTag(200 + i));
        EXPECT_EQ(image->image()->name(), (i == 3 ? "sel" : "img") + std::to_string(i));
        EXPECT_EQ(label->text(), "title" + std::to_string(i));
        EXPECT_EQ(label->textColor(),
            i == 3 ? kit::ui::Color::rgb255(223, 199, 206) : kit::ui::Color::rgb255(110, 110, 110));
    }
    // Leaving tab 3 must give it back its plain image; setting the new tab's image alone would
    // leave two tabs looking selected.
    tabs->setSelectedIndex(0u);
    auto image3 = std::static_pointer_cast<ImageView>(items[3]->viewWithTag(103));
    EXPECT_EQ(image3->image()->name(), "img3");
}

TEST_F(TabBarTest, welcomeTabBarItemsSpreadOverTheBar)
{
    auto bar = ZMTabBar::create({ 0, 519, 320, 49 });
    bar->setItemsWithTabBarImagesArray(names("img", 5), names("title", 5));
    ASSERT_EQ(bar->items().size(), 5u);
    EXPECT_EQ(bar->items()[4]->tag(), 4);
    // The item carries no title of its own, as the text stands in the label tagged 202.
    EXPECT_TRUE(bar->items()[4]->title().empty());
    // These items take the full 64 points, without the 2-point margin of the controller's bar.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(itemView(bar, i)->frame(), Rect(64 * i, 0, 64, 49)) << i;
    auto item = itemView(bar, 2);
    // With interaction off, the item view takes no touches of its own.
    EXPECT_FALSE(item->isUserInteractionEnabled());
    auto label = std::static_pointer_cast<Label>(item->viewWithTag(202));
    EXPECT_EQ(label->text(), "title2");
    EXPECT_EQ(label->center().y, 40);
}
