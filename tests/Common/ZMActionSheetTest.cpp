/*
 * Tests the product sheet and the alert view that share the modal alert base: the height of the
 * card, the places and tags of the buttons, their captions, and which callback a tap reaches. Each
 * sheet is filled with groups first, then shown and left to finish its transition, and only then
 * measured or tapped. Taps go through the alert presenter's own window. Heights that depend on
 * text are taken from the group item itself, so the expected numbers do not depend on the font.
 */
#include "Common/NVUIGradientButton.h"
#include "Common/ZMActionGroupItem.h"
#include "Common/ZMActionGroupItemView.h"
#include "Common/ZMActionSheet.h"
#include "Common/ZMAlertView.h"

#include "tests/Common/GradientButtonTestSupport.h"

#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

using namespace zelmora;
using kit::ui::Rect;
using zelmora::testing::drawnBy;

namespace {

// Fills the four fields these tests read and leaves the others at their defaults.
ProductInfo product(const char* type, int num, const char* name, const char* price)
{
    ProductInfo info;
    info.type = type;
    info.num = num;
    info.name = name;
    info.price = price;
    return info;
}

struct ZMActionSheetTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::vector<std::string> chosen;

    // Makes a callback that writes the group and the product name into the chosen list, so a test
    // can tell which group's callback ran. It holds the fixture and the raw group pointer, so the
    // name must outlive the sheet; the tests pass literals.
    std::function<void(const ProductInfo&)> note(const char* group)
    {
        return [this, group](const ProductInfo& info) { chosen.push_back(std::string(group) + " " + info.name); };
    }
    // Moves the main run loop on by the length of the transition, so frames are read and taps sent
    // when the card has arrived.
    void showAndSettle(kit::ui::ModalAlertView& alert)
    {
        alert.show();
        kit::RunLoop::main().advance(kit::ui::ModalAlertView::transitionDuration);
    }
    void tap(kit::ui::View& view)
    {
        // The null target asks for window coordinates, which the window's dispatcher expects. The
        // centre is used so that the tap lands inside the button whatever its size.
        auto center = view.convertPointToView({ view.bounds().midX(), view.bounds().midY() }, nullptr);
        auto& touches = kit::ui::AlertPresenter::shared().window()->touchDispatcher();
        touches.touchesBegan({ center });
        touches.touchesEnded();
    }
    // The product buttons of the shown card, group by group.
    static std::vector<std::shared_ptr<NVUIGradientButton>> productButtons(ZMActionSheet& sheet)
    {
        return kit::testing::UiDriver(sheet.containerView()).findAllByType<NVUIGradientButton>();
    }
    static std::shared_ptr<kit::ui::Button> closeButton(ZMActionSheet& sheet)
    {
        return kit::testing::UiDriver(sheet.containerView()).findByType<kit::ui::Button>();
    }
    static double titleHeight(const char* title)
    {
        ZMActionGroupItem item;
        item.title = title;
        return item.heightForTitle();
    }
};

} // namespace

TEST_F(ZMActionSheetTest, heightsAndTagsFollowTheGroups)
{
    const double stampsTitle = titleHeight("Not enough stamps: buy some to say hello");
    const double servicesTitle = titleHeight("Or a service");
    // Makes sure that the title wraps. On one line it would be no taller than the 18 points of a
    // missing title, and the table could not show that the height follows the text.
    ASSERT_GT(stampsTitle, 18); // Two lines in 210 points.

    struct Group {
        std::optional<std::string> title;
        int type;
        int products;
    };
    struct Case {
        const char* name;
        std::vector<Group> groups;
        double height;
        std::vector<int> tags;
        std::vector<Rect> frames; // Of the buttons, in the card.
    };
    // The height is 33 plus the groups minus 4, so no groups give 29. A group takes its title
    // height (18 without one), 43 per row and 21 below. Type 2 puts two products in a row and type
    // 1 puts one: three stamps need two rows, and two services need two as well. Tags count from 0
    // in the first group and from 1000 in the second. A button starts 6 points into its row: 18 +
    // 6 = 24 in the untitled group.
    const Case cases[] = {
        { "no groups", {}, 29, {}, {} },
        { "three stamps two a row",
            { { "Not enough stamps: buy some to say hello", 2, 3 } },
            33 + stampsTitle + 2 * 43 + 21 - 4,
            { 0, 1, 2 },
            { { 60, 33 + stampsTitle + 6, 90, 31 }, { 170, 33 + stampsTitle + 6, 90, 31 },
                { 60, 33 + stampsTitle + 49, 90, 31 } } },
        { "stamps and services",
            { { std::nullopt, 2, 2 }, { "Or a service", 1, 2 } },
            33 + (18 + 43 + 21) + (servicesTitle + 2 * 43 + 21) - 4,
            { 0, 1, 1000, 1001 },
            { { 60, 33 + 24, 90, 31 }, { 170, 33 + 24, 90, 31 }, { 60, 33 + 82 + servicesTitle + 6, 200, 31 },
                { 60, 33 + 82 + servicesTitle + 49, 200, 31 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = ZMActionSheet::create();
        for (const auto& group : c.groups) {
            std::vector<ProductInfo> products;
            for (int i = 0; i < group.products; ++i)
                products.push_back(product(group.type == 2 ? "stamp" : "service", 10 * (i + 1), "P", "¥6"));
            sheet->addGroupWithTitle(group.title, group.type, products, note("g"));
        }
        showAndSettle(*sheet);
        EXPECT_DOUBLE_EQ(sheet->preferredHeight(), c.height);
        EXPECT_DOUBLE_EQ(sheet->containerView()->frame().height(), c.height);
        EXPECT_EQ(sheet->containerView()->frame().width(), 320);
        std::vector<int> tags;
        std::vector<Rect> frames;
        for (auto& button : productButtons(*sheet)) {
            tags.push_back(button->tag());
            // A button's own frame is relative to its group's view, so it is converted to the
            // card's coordinates before it is compared.
            frames.push_back(button->convertRectToView(button->bounds(), sheet->containerView().get()));
        }
        EXPECT_EQ(tags, c.tags);
        // Stops the test on a mismatch, because the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(frames.size(), c.frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_DOUBLE_EQ(frames[i].x(), c.frames[i].x());
            EXPECT_DOUBLE_EQ(frames[i].y(), c.frames[i].y());
            EXPECT_DOUBLE_EQ(frames[i].width(), c.frames[i].width());
        }
        ASSERT_TRUE(closeButton(*sheet));
        EXPECT_EQ(closeButton(*sheet)->frame(), Rect(280, 23, 24, 24));
        EXPECT_NE(sheet->containerView()->viewWithTag(ZMActionSheet::kBackgroundImageTag), nullptr);
        // Takes the sheet away at once, so that the next row does not start with another alert on
        // screen.
        sheet->dismissAnimated(false);
    }
}

TEST_F(ZMActionSheetTest, buttonsShowStampCountsInTwoColumnGroupsAndNamesElsewhere)
{
    auto item = std::make_shared<ZMActionGroupItem>();
    item->type = 2;
    // A count is shown when both conditions hold, a stamp product in a two-column group. The
    // service beside it shows its name, and further down the same stamp shows its name once the
    // group is of type 1.
    item->subItems = { product("stamp", 10, "Ten stamps", "¥6"), product("service", 1, "VIP month", "¥30") };
    auto view = ZMActionGroupItemView::create({ 0, 0, 320, 0 });
    view->setGroupItemInfo(item);
    auto shows = [](const std::shared_ptr<kit::ui::View>& shown, const char* text) {
        return kit::testing::UiDriver(shown).findByText(text) != nullptr;
    };
    EXPECT_TRUE(shows(view->buttons()[0], "10 stamps"));
    EXPECT_TRUE(shows(view->buttons()[0], "¥6")); // The price, in the badge.
    EXPECT_EQ(drawnBy(*view->buttons()[0]).face(), kit::ui::Color::rgb255(57, 151, 199));
    EXPECT_TRUE(shows(view->buttons()[1], "VIP month"));
    // The group has two products, so index 2 is just past the end and gives null.
    EXPECT_EQ(view->buttonForSubItem(2), nullptr);
    // Looks for any label with text in the whole group, so the button captions must not be labels
    // of this class, or they would be found as well.
    auto titled = kit::testing::UiDriver(view).find([](const kit::ui::View& shown) {
        auto label = dynamic_cast<const kit::ui::Label*>(&shown);
        return label && !label->text().empty();
    });
    EXPECT_EQ(titled, nullptr); // A group without a title shows none.

    // The item is reused with another type, and a new view is built from it so that nothing of the
    // two-column layout remains.
    item->type = 1;
    auto single = ZMActionGroupItemView::create({ 0, 0, 320, 0 });
    single->setGroupItemInfo(item);
    EXPECT_TRUE(shows(single->buttons()[0], "Ten stamps"));
    const auto flat = drawnBy(*single->buttons()[0]);
    EXPECT_TRUE(flat.gradient.empty());
    EXPECT_EQ(flat.face(), kit::ui::Color::rgb255(19, 220, 19));
    EXPECT_FALSE(flat.border) << "no border";
    // No title, two rows of one product each: 18 + 86 + 21 = 125.
    EXPECT_EQ(single->preferredHeight(), 18 + 2 * 43 + 21);
}

TEST_F(ZMActionSheetTest, aProductTapCallsItsGroupOnceAndTheCloseButtonNothing)
{
    auto sheet = ZMActionSheet::create();
    sheet->addGroupWithTitle("Stamps", 2, { product("stamp", 10, "S10", "¥6"), product("stamp", 50, "S50", "¥25") },
        note("stamps"));
    sheet->addGroupWithTitle("Services", 1, { product("service", 1, "VIP", "¥30") }, note("services"));
    showAndSettle(*sheet);
    // Buttons are listed group by group, so index 2, after the two stamps, is the single service.
    auto services = productButtons(*sheet).at(2);
    // The choice is reported at the first tap, before the sheet has gone. The second comes during
    // the transition and must not be reported again.
    tap(*services);
    tap(*services); // While the sheet goes: ignored.
    EXPECT_EQ(chosen, (std::vector<std::string> { "services VIP" }));
    kit::RunLoop::main().advance(kit::ui::ModalAlertView::transitionDuration);
    EXPECT_FALSE(sheet->isVisible());

    chosen.clear();
    auto again = ZMActionSheet::create();
    again->addGroupWithTitle("Stamps", 2, { product("stamp", 10, "S10", "¥6") }, note("stamps"));
    showAndSettle(*again);
    // Closing must end the sheet without a callback, so the list that was emptied above has to
    // stay empty.
    tap(*closeButton(*again));
    kit::RunLoop::main().advance(kit::ui::ModalAlertView::transitionDuration);
    EXPECT_FALSE(again->isVisible());
    EXPECT_TRUE(chosen.empty());
}

TEST_F(ZMActionSheetTest, alertButtonsShareARowOnlyWhenThereAreTwo)
{
    struct Case {
        int buttons;
        std::vector<Rect> frames;
    };
    // Two buttons split the 200-point row into 90 + 20 + 90. One or three take the full width, and
    // three are stacked in steps of 40: 135, 175, 215.
    const Case cases[] = {
        { 1, { { 60, 135, 200, 30 } } },
        { 2, { { 60, 135, 90, 30 }, { 170, 135, 90, 30 } } },
        { 3, { { 60, 135, 200, 30 }, { 60, 175, 200, 30 }, { 60, 215, 200, 30 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons);
        auto alert = ZMAlertView::create({}, "Use one stamp to say hello?");
        for (int i = 0; i < c.buttons; ++i)
            alert->addButtonWithTitle("B" + std::to_string(i), kit::ui::ModalAlertButtonType::Default, nullptr);
        showAndSettle(*alert);
        std::vector<Rect> frames;
        for (auto& button : alert->buttons())
            frames.push_back(button->frame());
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(alert->messageLabel()->frame(), Rect(115, 35, 180, 90));
        auto card = alert->containerView()->frame();
        EXPECT_EQ(card.size, kit::ui::Size(320, 235));
        // The card is compared with the centre of the alert's own bounds, so the check does not
        // depend on the screen size.
        EXPECT_EQ(card.center(), alert->bounds().center());
        alert->dismissAnimated(false);
    }
}
