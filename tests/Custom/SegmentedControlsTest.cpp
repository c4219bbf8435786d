/*
 * Checks three segment controls that share one listener and one way of being touched. A test adds
 * its control to the root view and taps at root coordinates; the control then moves its selection
 * and calls the delegate, which appends short strings such as "down 1" to a single list, so the
 * order of the calls is compared as well as their content. The controls differ in what a tap or a
 * call from code stores, shows and tells. A further test compares cut images with ones drawn by
 * hand.
 */
#include "Custom/CustomSegmentedControl.h"
#include "Custom/MySegmentedControl.h"
#include "Custom/SASegmentListControl.h"
#include "tests/Custom/SegmentTestSupport.h"

#include "kit/media/Image.h"
#include "kit/media/ImageContext.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/TouchDispatcher.h"

#include <gtest/gtest.h>

using namespace zelmora;
using kit::ui::Button;
using kit::ui::Image;
using zelmora::testing::segmentButtons;

namespace {

using Heard = std::vector<std::string>;

struct Listener : CustomSegmentedControlDelegate, MySegmentedControlDelegate, SASegmentListControlDelegate {
    Heard heard;
    // A new button is made on each call, so no two segments share one.
    std::shared_ptr<Button> buttonFor(CustomSegmentedControl&, unsigned) override
    {
        return Button::buttonWithType(kit::ui::ButtonType::Custom);
    }
    // One override answers both the custom control and the list, so an "up" entry does not tell
    // which of them spoke.
    void touchUpInsideSegmentIndex(unsigned index) override { heard.push_back("up " + std::to_string(index)); }
    void touchDownAtSegmentIndex(unsigned index) override { heard.push_back("down " + std::to_string(index)); }
    void mySegmentedValueChanged(int index) override { heard.push_back("changed " + std::to_string(index)); }
};

struct SegmentedControlsTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<kit::ui::View> root = kit::ui::View::create({ 0, 0, 320, 480 });
    kit::ui::TouchDispatcher touches { root };
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();

    // The touch is dispatched from the root view, so a control must be added there first. It
    // begins and ends at one point, which lets a control report the down before the up.
    void tap(kit::ui::Point point)
    {
        touches.touchesBegan({ point });
        touches.touchesEnded();
    }
    static std::vector<bool> selection(const std::vector<std::shared_ptr<Button>>& buttons)
    {
        std::vector<bool> selected;
        for (auto& button : buttons)
            selected.push_back(button->isSelected());
        return selected;
    }
};

// A 21-point bar: a red left cap of 10, one green point to stretch, a blue right cap of 10.
std::shared_ptr<Image> capBar()
{
    std::vector<std::uint8_t> rgba;
    for (int x = 0; x < 21; ++x) {
        // Columns 0 to 9 are red, 10 alone is green and 11 to 20 are blue, so a sampled colour
        // tells which part of the bar was drawn there.
        std::uint8_t red = x < 10 ? 255 : 0;
        std::uint8_t green = x == 10 ? 255 : 0;
        std::uint8_t blue = x > 10 ? 255 : 0;
        rgba.insert(rgba.end(), { red, green, blue, 255 });
    }
    return std::make_shared<Image>(21, 1, 1, rgba)->stretchableImageWithLeftCapWidth(10, 0);
}

} // namespace

TEST_F(SegmentedControlsTest, cutImagesKeepOnlyTheOuterRoundedEnds)
{
    struct Case {
        int cap;
        double drawnX;
        double drawnWidth; // 0: nothing drawn.
    };
    // Unwanted ends are pushed outside the 40-point image: cap 0 draws from 0 to 50 and loses the
    // right end, cap 1 from -10 to 50 and loses both, cap 2 from -10 to 40 and loses the left. For
    // 3 and -1 the image keeps its size but stays empty.
    const Case cases[] = { { 0, 0, 50 }, { 1, -10, 60 }, { 2, -10, 50 }, { 3, 0, 0 }, { -1, 0, 0 } };
    auto bar = capBar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cap);
        auto cut = MySegmentedControl::image(bar, c.cap, 10, 40);
        kit::ui::ImageContext expected({ 40, 1 }, false, 0);
        if (c.drawnWidth > 0)
            expected.drawImage(*bar, { c.drawnX, 0, c.drawnWidth, 1 });
        EXPECT_EQ(cut->size(), kit::ui::Size(40, 1));
        EXPECT_EQ(cut->rgba(), expected.image()->rgba());
    }
    auto first = MySegmentedControl::image(bar, 0, 10, 40);
    EXPECT_EQ(first->pixelAt(0, 0), (std::array<std::uint8_t, 4> { 255, 0, 0, 255 })); // The rounded end stays.
    auto last = MySegmentedControl::image(bar, 2, 10, 40);
    // The last column is taken from the pixel width, not from the 40 points, as an image can hold
    // several pixels per point.
    EXPECT_EQ(last->pixelAt(last->pixelWidth() - 1, 0), (std::array<std::uint8_t, 4> { 0, 0, 255, 255 }));
    // A lone segment counts as the left one, so it gets 0 even though it is also the last.
    EXPECT_EQ(MySegmentedControl::capLocationOf(0, 1), 0);
    EXPECT_EQ(MySegmentedControl::capLocationOf(1, 3), 1);
    EXPECT_EQ(MySegmentedControl::capLocationOf(2, 3), 2);
}

TEST_F(SegmentedControlsTest, onlyCodeChangesTheStoredIndexOfACustomControl)
{
    auto control = CustomSegmentedControl::create(3, { 100, 30 }, Image::imageNamed("gray-divider"), 9000, listener);
    root->addSubview(control);
    // Three segments of 100 and two dividers of 1 make 302; the third segment starts at 2 * 101 =
    // 202.
    EXPECT_EQ(control->frame(), kit::ui::Rect(0, 0, 302, 30));
    EXPECT_EQ(segmentButtons(control)[2]->frame(), kit::ui::Rect(202, 0, 100, 30));
    EXPECT_EQ(control->selectedSegmentIndex(), -1);

    control->setSelectedSegmentIndex(0);
    tap({ 150, 15 });
    // The tap shows segment 1 as selected but leaves the stored index at 0, so setting 0 again
    // cannot bring the first segment back.
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    control->setSelectedSegmentIndex(0); // Still stored: nothing happens.
    EXPECT_EQ(selection(segmentButtons(control)), (std::vector<bool> { false, true, false }));
    // Selecting from code tells only an "up"; the tap tells the "down" as well.
    EXPECT_EQ(listener->heard, (Heard { "up 0", "down 1", "up 1" }));

    control->setSelectedSegmentIndex(2);
    EXPECT_EQ(selection(segmentButtons(control)), (std::vector<bool> { false, false, true }));
    control->setSelectedSegmentIndex(7); // No such segment: stored, nothing shown or told.
    EXPECT_EQ(listener->heard.back(), "up 2");
}

TEST_F(SegmentedControlsTest, aFreeRowTellsItsDelegateOncePerChange)
{
    auto control = MySegmentedControl::create({ 0, 0, 320, 30 }, { "Inbox", "Sent", "System" }, 0);
    control->setDelegate(listener);
    root->addSubview(control);
    // Thirds of 320 fall at 106.67 and 213.33; on whole points these are 107 and 213, which leaves
    // 106 for the middle segment.
    EXPECT_EQ(segmentButtons(control)[1]->frame(), kit::ui::Rect(107, 0, 106, 30));
    EXPECT_EQ(segmentButtons(control)[1]->currentTitle(), "Sent");

    tap({ 150, 15 });
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    // The tap has already stored 1, so this call tells nothing; the next one does, because changes
    // made from code are told here too.
    control->setSelectedSegmentIndex(1);
    control->setSelectedSegmentIndex(2);
    EXPECT_EQ(listener->heard, (Heard { "changed 1", "changed 2" }));
    EXPECT_EQ(selection(segmentButtons(control)), (std::vector<bool> { false, false, true }));
}

TEST_F(SegmentedControlsTest, aListSelectsByCodeWithoutTellingAndByTapTelling)
{
    auto list = SASegmentListControl::create({ 0, 0, 150, 200 }, { "Age", "Height", "City" }, listener);
    root->addSubview(list);
    // 13 + 124 + 13 = 150, so the button is centred across the list.
    EXPECT_EQ(segmentButtons(list)[2]->frame(), kit::ui::Rect(13, 96, 124, 37));

    list->setButtonSeleted(1);
    list->setButtonSeleted(3); // Equal to the number of buttons: nothing.
    EXPECT_EQ(selection(segmentButtons(list)), (std::vector<bool> { false, true, false }));
    EXPECT_TRUE(listener->heard.empty());

    tap({ 50, 30 });
    EXPECT_EQ(selection(segmentButtons(list)), (std::vector<bool> { true, false, false }));
    EXPECT_EQ(listener->heard, (Heard { "up 0" }));
}
