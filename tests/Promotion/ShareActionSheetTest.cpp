/*
 * Tests the sheet that slides up with two messenger choices, first alone and then behind the
 * hand-off interface other modules use. A choice calls its own block at once; the dismiss block,
 * if one is set, follows when the slide has ended. The sheet never takes itself out of the window,
 * so whoever opened it must do that in the dismiss block.
 */
#include "tests/Promotion/ShareTestSupport.h"

#include "Handoff/MessengerShareSheet.h"
#include "Handoff/ShareService.h"
#include "Promotion/ShareActionSheet.h"
#include "Promotion/ShareScreens.h"

#include "kit/services/MessengerApi.h"
#include "kit/ui/Button.h"

namespace zelmora::testing {

class ShareActionSheetTest : public ShareTest {
protected:
    // Leaves the dismiss block unset on purpose: a test that needs one sets it itself. The sheet
    // is put into the window before show().
    std::shared_ptr<ShareActionSheet> openSheet()
    {
        auto sheet = ShareActionSheet::initWithFrame(appDelegate->m_window->bounds());
        appDelegate->m_window->addSubview(sheet);
        sheet->show();
        sheet->setSendWeiXin([this] { events.push_back("chat"); });
        sheet->setSendWeiXinFriend([this] { events.push_back("timeline"); });
        return sheet;
    }
    // The white panel that holds the sheet's buttons.
    static std::shared_ptr<kit::ui::View> panelOf(const std::shared_ptr<ShareActionSheet>& sheet)
    {
        return kit::testing::UiDriver(sheet).findByType<kit::ui::Button>()->superview();
    }

    // One list for choices and dismissal, because their order is part of what is tested.
    std::vector<std::string> events;
};

TEST_F(ShareActionSheetTest, panelSitsAtTheBottomWithTwoEvenlySpacedButtons)
{
    auto sheet = openSheet();
    const double width = sheet->bounds().width();
    // Exactly the slide's length, so the panel has to stand at its final place by then and no
    // later.
    advance(ShareActionSheet::kSlideDuration);
    EXPECT_EQ(panelOf(sheet)->frame(), kit::ui::Rect(0, sheet->bounds().height() - 147, width, 147));
    auto buttons = kit::testing::UiDriver(sheet).findAll([](const kit::ui::View& view) { return dynamic_cast<const kit::ui::Button*>(&view); });
    ASSERT_EQ(buttons.size(), 2u);
    // Two buttons of 57 take 114, and the rest is split into three equal gaps. At a width of 320
    // the gap is 206 / 3, about 68.67, which puts the second button at about 194.33.
    const double gap = (width - 114) / 3;
    EXPECT_DOUBLE_EQ(buttons[0]->frame().minX(), gap);
    EXPECT_DOUBLE_EQ(buttons[1]->frame().minX(), 2 * gap + 57);
}

TEST_F(ShareActionSheetTest, withoutDismissBlockTheDimmedAreaKeepsTheSheet)
{
    auto sheet = openSheet();
    advance(1);
    ASSERT_TRUE(driver.tap(sheet));
    advance(1);
    // Still at its resting place, so the tap neither moved nor hid the panel.
    EXPECT_EQ(panelOf(sheet)->frame().minY(), sheet->bounds().height() - 147);
    sheet->sendWeiXinFriend();
    EXPECT_EQ(events, std::vector<std::string> { "timeline" });

    sheet->setDismissBlock([this] { events.push_back("dismissed"); });
    sheet->sendWeiXin();
    EXPECT_EQ(events.back(), "chat"); // The button's block first, the dismissal after the slide.
    advance(ShareActionSheet::kSlideDuration);
    EXPECT_EQ(events.back(), "dismissed");
    EXPECT_TRUE(sheet->superview()); // The opener removes it.
}

TEST_F(ShareActionSheetTest, handOffSendsTheWebPageToTheChosenScene)
{
    // Supplies the factory that MessengerShareSheet::make() needs further down.
    registerShareScreens(ScreenRegistry::shared());
    kit::services::MessengerApi::reset();
    ASSERT_TRUE(kit::services::MessengerApi::registerApp("zelmoramessenger", "Zelmora"));
    // Declared before the blocks, which capture it by reference, since make() needs the blocks
    // first. They run after a choice is made, when the pointer has long been set.
    std::shared_ptr<MessengerShareSheet> sheet;
    MessengerShareSheet::Blocks blocks;
    blocks.send = [&sheet](int scene) { sheet->sendWebPage({ "A member", nullptr, "http://m.test/d/" }, scene); };
    blocks.dismiss = [&sheet] { sheet->view()->removeFromSuperview(); };
    sheet = MessengerShareSheet::make(appDelegate->m_window->bounds(), std::move(blocks));
    ASSERT_TRUE(sheet);
    appDelegate->m_window->addSubview(sheet->view());
    sheet->showSheet();
    advance(1);
    // Chosen on the view, while the scene number travels through the send block to sendWebPage().
    std::static_pointer_cast<ShareActionSheet>(sheet->view())->sendWeiXinFriend();
    advance(1);
    auto sent = kit::services::MessengerApi::sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].scene, kit::services::MessengerScene::Timeline);
    EXPECT_EQ(sent[0].webpageUrl, "http://m.test/d/");
    EXPECT_FALSE(sheet->view()->superview());
    // The factories are static and would outlast this test, so they are emptied again.
    MessengerShareSheet::setFactory({});
    ShareService::setFactory({});
}

} // namespace zelmora::testing
