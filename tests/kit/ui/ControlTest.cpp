/*
 * Sends touches through a dispatcher to a button and checks which control events come out, then
 * checks how the button picks its title and colour for a state. The fixture hangs the button in a
 * root view and lets five touch events append short names to one list, so a test reads both the
 * events and their order from it. Nothing empties that list by itself, so a test with several
 * sequences clears it in between.
 */
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TouchDispatcher.h"

#include <gtest/gtest.h>

using namespace kit::ui;

namespace {

struct ControlTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse: this one comes before the views
    // and outlives them, and root exists before the dispatcher takes it.
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<View> root = View::create({ 0, 0, 320, 480 });
    std::shared_ptr<Button> button = Button::buttonWithType(ButtonType::Custom);
    TouchDispatcher touches { root };
    std::vector<std::string> events;

    void SetUp() override
    {
        button->setFrame({ 100, 100, 100, 40 });
        root->addSubview(button);
        auto note = [this](const char* name) { return [this, name] { events.push_back(name); }; };
        button->addTarget(ControlEvent::TouchDown, note("down"));
        button->addTarget(ControlEvent::TouchUpInside, note("up-inside"));
        button->addTarget(ControlEvent::TouchUpOutside, note("up-outside"));
        button->addTarget(ControlEvent::TouchDragExit, note("exit"));
        button->addTarget(ControlEvent::TouchCancel, note("cancel"));
    }
};

} // namespace

TEST_F(ControlTest, touchSequencesSendTheirEvents)
{
    touches.touchesBegan({ { 150, 120 } });
    EXPECT_TRUE(button->isHighlighted());
    touches.touchesEnded();
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(events, (std::vector<std::string> { "down", "up-inside" }));

    events.clear();
    touches.touchesBegan({ { 150, 120 } });
    // The button ends at 100 + 40 = 140, so this point is 160 below it, while the 200 used further
    // down is 60 below.
    touches.touchesMoved({ { 150, 300 } }); // More than 70 points below the button.
    EXPECT_FALSE(button->isHighlighted());
    touches.touchesEnded();
    EXPECT_EQ(events, (std::vector<std::string> { "down", "exit", "up-outside" }));

    events.clear();
    touches.touchesBegan({ { 150, 120 } });
    touches.touchesMoved({ { 150, 200 } }); // Within the 70-point slop: still inside.
    touches.touchesEnded();
    EXPECT_EQ(events, (std::vector<std::string> { "down", "up-inside" }));
}

TEST_F(ControlTest, disabledOrCoveredControlsGetNoTouches)
{
    button->setEnabled(false);
    touches.touchesBegan({ { 150, 120 } });
    touches.touchesEnded();
    EXPECT_TRUE(events.empty());

    button->setEnabled(true);
    auto cover = View::create({ 0, 0, 320, 480 });
    // Added after the button and as large as root, the plain view lies on top and takes the touch.
    root->addSubview(cover);
    touches.touchesBegan({ { 150, 120 } });
    touches.touchesEnded();
    EXPECT_TRUE(events.empty());
}

TEST_F(ControlTest, anActionMayRemoveItsControl)
{
    // Runs after the recorder from SetUp, so the name is already in the list. It then drops the
    // tree's reference and the fixture's while the touch is still being delivered; button is null
    // from here on.
    button->addTarget(ControlEvent::TouchUpInside, [this] { button->removeFromSuperview(); button.reset(); });
    touches.touchesBegan({ { 150, 120 } });
    touches.touchesEnded();
    EXPECT_EQ(events, (std::vector<std::string> { "down", "up-inside" }));
    EXPECT_TRUE(root->subviews().empty());
}

TEST_F(ControlTest, buttonStatesFallBackToTheNormalState)
{
    button->setTitle("Follow");
    button->setTitle("Following", ControlState::Selected);
    button->setTitleColor(Color::redColor(), ControlState::Highlighted);
    EXPECT_EQ(button->currentTitle(), "Follow");
    EXPECT_EQ(button->titleLabel()->text(), "Follow");

    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "Follow");
    EXPECT_EQ(button->currentTitleColor(), Color::redColor());

    button->setHighlighted(false);
    button->setSelected(true);
    EXPECT_EQ(button->titleLabel()->text(), "Following");
    // Selected has no colour of its own, so the normal one applies, white by default.
    EXPECT_EQ(button->currentTitleColor(), Color::whiteColor());

    // Selected and highlighted together: no title of its own, so the normal one, as on the platform.
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "Follow");
}
