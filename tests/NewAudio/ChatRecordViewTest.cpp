/*
 * Shows the recording overlay on a host view and reads back what a user would see: level picture,
 * seconds, progress bar and tip. refreshWithTime() feeds in time and level, deleteStatus() and
 * normalStatus() switch to the bin and back, and close() returns to the starting state. The
 * overlay remembers what it showed last, so the order of calls matters to the expected results.
 */
#include "NewAudio/ChatRecordView.h"
#include "tests/NewAudio/VoiceTestSupport.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressView.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

// Members are made in the order declared, so the platform is reset before the views exist, and the
// overlay is already on the host when a test body starts.
class ChatRecordViewTest : public ::testing::Test {
protected:
    ChatRecordViewTest() { overlay->showInView(host); }

    // What the overlay shows, read from its tagged pictures and labels.
    std::string levelImage() const
    {
        return std::static_pointer_cast<kit::ui::ImageView>(ui.findByTag(100))->image()->name();
    }
    // The seconds as seen: nothing while the label blinks off.
    std::string seconds() const { return zelmora::testing::shownSeconds(overlay); }
    double progress() const { return std::static_pointer_cast<kit::ui::ProgressView>(ui.findByTag(102))->progress(); }
    // Searches by the text on show, so null means that this tip is not displayed at the moment.
    std::shared_ptr<kit::ui::Label> tip(const char* key) const
    {
        return std::dynamic_pointer_cast<kit::ui::Label>(ui.findByText(kit::localized(key)));
    }

    kit::testing::UiPlatformReset platform;
    std::shared_ptr<kit::ui::View> host = kit::ui::View::create({ 0, 0, 320, 504 });
    std::shared_ptr<ChatRecordView> overlay = ChatRecordView::create();
    kit::testing::UiDriver ui { overlay };
};

TEST_F(ChatRecordViewTest, showingLaysTheOverlayAboveTheMiddleOfTheViewAndTakesItsTouches)
{
    EXPECT_EQ(overlay->superview(), host);
    EXPECT_EQ(host->subviews().back(), overlay);
    EXPECT_FALSE(host->isUserInteractionEnabled());
    // Centred across: (320 - 239) / 2 = 40.5. The middle downwards would be (504 - 262) / 2 = 121,
    // and the overlay sits 30 above it.
    EXPECT_EQ(overlay->frame(), (kit::ui::Rect { 40.5, 91, 239, 262 }));
    EXPECT_EQ(overlay->image()->name(), "recording_bg");
    EXPECT_EQ(levelImage(), "recording_01");
    EXPECT_EQ(seconds(), "0s");
    ASSERT_NE(tip("chat_recordview_tip"), nullptr);
    EXPECT_DOUBLE_EQ(tip("chat_recordview_tip")->frame().center().x, 239 / 2.0);

    // Moves picture, seconds and bar off their starting values, so the checks after close() show a
    // real reset.
    overlay->refreshWithTime(30000, 5000);
    overlay->close();
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_TRUE(host->isUserInteractionEnabled());
    EXPECT_EQ(levelImage(), "recording_01");
    EXPECT_EQ(seconds(), "0s");
    EXPECT_EQ(progress(), 0);
    auto subviews = overlay->subviews().size();
    overlay->showInView(host);
    EXPECT_EQ(overlay->subviews().size(), subviews); // Made once and kept.
}

// Between the bands the picture shown stays, so the level does not flicker between neighbours.
TEST_F(ChatRecordViewTest, theLevelPictureFollowsBandsWithGapsBetweenThem)
{
    struct Step {
        uint32_t level;
        const char* image;
    };
    // The order matters: 550 lies in a gap and shows recording_01 after 499 but recording_02 after
    // 700. A level inside a band takes effect at once, even several bands away, as from 32768 to
    // 100.
    const Step steps[] = {
        { 0, "recording_01" }, { 499, "recording_01" }, { 550, "recording_01" }, { 700, "recording_02" },
        { 550, "recording_02" }, { 1050, "recording_02" }, { 1100, "recording_03" }, { 2050, "recording_03" },
        { 2999, "recording_04" }, { 3500, "recording_04" }, { 4099, "recording_04" }, { 4100, "recording_05" },
        { 32768, "recording_05" }, { 100, "recording_01" },
    };
    for (const auto& step : steps) {
        overlay->refreshWithTime(1000, step.level);
        EXPECT_EQ(levelImage(), step.image) << "level " << step.level;
    }
    overlay->deleteStatus();
    EXPECT_EQ(levelImage(), "recording_00");
    ASSERT_NE(tip("chat_recordview_tip1"), nullptr);
    EXPECT_EQ(tip("chat_recordview_tip1")->textColor(), kit::ui::Color::redColor());
    EXPECT_EQ(tip("chat_recordview_tip"), nullptr);
    overlay->refreshWithTime(1040, 5000); // The bin stays while the finger is off the button.
    EXPECT_EQ(levelImage(), "recording_00");
    // Goes back to the lowest picture, not to that of the 5000 reported meanwhile.
    overlay->normalStatus();
    EXPECT_EQ(levelImage(), "recording_01");
    ASSERT_NE(tip("chat_recordview_tip"), nullptr);
    EXPECT_EQ(tip("chat_recordview_tip")->textColor(), kit::ui::Color::grayColor());
}

TEST_F(ChatRecordViewTest, theSecondsBlinkFromFiftySecondsAndTheBarFillsOverSixty)
{
    struct Step {
        uint32_t ms;
        const char* shown;
        double progress;
    };
    // From 50000 ms the label flips with each refresh here, starting hidden, so adding or removing
    // a step would change the ones after it. Seconds are cut off, not rounded: 1999 ms gives 1.
    const Step steps[] = {
        { 0, "0s", 0 },
        { 1999, "1s", 1999 / 60000.0 },
        { 49960, "49s", 49960 / 60000.0 },
        { 50000, "", 50000 / 60000.0 },
        { 50040, "50s", 50040 / 60000.0 },
        { 50080, "", 50080 / 60000.0 },
        { 60000, "60s", 1.0 },
    };
    for (const auto& step : steps) {
        overlay->refreshWithTime(step.ms, 0);
        EXPECT_EQ(seconds(), step.shown) << step.ms << " ms";
        EXPECT_DOUBLE_EQ(progress(), step.progress) << step.ms << " ms";
    }
}

} // namespace
} // namespace zelmora
