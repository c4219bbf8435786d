#include "MoreTestSupport.h"

#include "More/ChatBgViewController.h"

#include "kit/foundation/UserDefaults.h"
#include "kit/media/Image.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ScrollView.h"

namespace zelmora::testing {
namespace {

class FakeChatScreen final : public ChatBackgroundScreen {
public:
    std::shared_ptr<kit::ui::ImageView> tableBgView() override { return background; }
    std::shared_ptr<kit::ui::ImageView> background = kit::ui::ImageView::create(kit::ui::Rect { 0, 0, 320, 480 });
};

class ChatBgViewControllerTest : public MoreScreenTest {
protected:
    void open()
    {
        show(kit::ui::ViewController::create());
        chooser = ChatBgViewController::create();
        chooser->setChatViewController(chat);
        navigation->pushViewController(chooser, false);
        settle();
    }
    std::shared_ptr<kit::ui::ScrollView> grid() const
    {
        return kit::testing::UiDriver(chooser->view()).findByType<kit::ui::ScrollView>();
    }
    std::vector<std::shared_ptr<kit::ui::Button>> tiles() const
    {
        std::vector<std::shared_ptr<kit::ui::Button>> buttons;
        for (const auto& view : grid()->subviews()) {
            if (auto button = std::dynamic_pointer_cast<kit::ui::Button>(view))
                buttons.push_back(button);
        }
        return buttons;
    }
    // The check mark on the chosen tile; none when no tile shows it.
    std::shared_ptr<kit::ui::View> checkMark() const
    {
        return kit::testing::UiDriver(chooser->view()).findByImage("chat_bg_s");
    }
    int checkedTile() const
    {
        auto mark = checkMark();
        auto tile = std::dynamic_pointer_cast<kit::ui::Button>(mark ? mark->superview() : nullptr);
        return tile ? tile->tag() : -1;
    }
    void tapTile(int number)
    {
        ASSERT_TRUE(kit::testing::UiDriver().tap(tiles().at(number)));
        settle();
    }

    std::shared_ptr<FakeChatScreen> chat = std::make_shared<FakeChatScreen>();
    std::shared_ptr<ChatBgViewController> chooser;
};

TEST_F(ChatBgViewControllerTest, nineTilesSpreadOverTheWidthAndTheFirstIsCheckedWithoutAChoice)
{
    open();
    EXPECT_EQ(chooser->title(), text("chat_bg"));
    const auto buttons = tiles();
    ASSERT_EQ(buttons.size(), 9u);
    const double xs[] = { 21, 122, 223 };
    for (int number = 0; number < 9; ++number) {
        SCOPED_TRACE(number);
        EXPECT_EQ(buttons[number]->tag(), number);
        EXPECT_EQ(buttons[number]->frame(), kit::ui::Rect(xs[number % 3], 170 * (number / 3) + 20, 76, 96));
        EXPECT_EQ(buttons[number]->backgroundImageForState(kit::ui::ControlState::Normal),
            kit::ui::Image::imageNamed("chat_bg_" + std::to_string(number)));
    }
    EXPECT_EQ(grid()->contentSize().height, 504);
    EXPECT_EQ(checkedTile(), 0);
    EXPECT_EQ(checkMark()->frame(), kit::ui::Rect(53, 68, 20, 20));
}

TEST_F(ChatBgViewControllerTest, aTapStoresTheChoiceUpdatesTheChatScreenAndCloses)
{
    for (int number : { 4, 4 }) { // The checked tile too.
        SCOPED_TRACE(number);
        open();
        tapTile(number);
        EXPECT_EQ(kit::UserDefaults::standard().integerForKey(ChatBgViewController::kChatBgIndex), number);
        EXPECT_EQ(checkedTile(), number);
        EXPECT_EQ(chat->background->image(), kit::ui::Image::imageNamed("chat_bg_" + std::to_string(number) + "_l"));
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
    }
}

TEST_F(ChatBgViewControllerTest, aStoredChoiceOutsideTheGridMarksNoTile)
{
    kit::UserDefaults::standard().setInteger(ChatBgViewController::kChatBgIndex, 12);
    open();
    EXPECT_EQ(checkedTile(), -1);
}

} // namespace
} // namespace zelmora::testing
