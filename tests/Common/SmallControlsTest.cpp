/*
 * Tests four small controls through taps and through the commands they draw: a check box view, a
 * check box button with a drawn caption, a text view with a placeholder, and a scroll view that
 * reports taps on hot areas. Taps travel from the fixture's dispatcher through a root view, so a
 * control must be added to that root before it can be tapped. Drawing is checked without a screen,
 * by reading the commands a drawing context has recorded.
 */
#include "Common/CheckBoxView.h"
#include "Common/CheckboxButton.h"
#include "Common/TouchScrollView.h"
#include "Common/ZMPlaceHolderTextView.h"

#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TouchDispatcher.h"

#include <gtest/gtest.h>

using namespace zelmora;
using kit::ui::Rect;

namespace {

// Stores the view's clickedTag at the moment of each call, so the list shows both the order of the
// reports and that the tag is set before the delegate hears of it.
struct HotAreaListener : TouchScrollViewDelegate {
    std::vector<int> clicked;
    void touchScrollViewClicked(TouchScrollView& view) override { clicked.push_back(view.clickedTag); }
};

// The order of the members matters: the platform is reset before any view exists, and the
// dispatcher is built from the root declared above it.
struct SmallControlsTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<kit::ui::View> root = kit::ui::View::create({ 0, 0, 320, 480 });
    kit::ui::TouchDispatcher touches { root };

    void tap(kit::ui::Point point)
    {
        touches.touchesBegan({ point });
        touches.touchesEnded();
    }
};

// Returns the first text command, or nothing when the button draws no text.
std::optional<kit::ui::draw::DrawText> captionOf(CheckboxButton& box)
{
    kit::ui::DrawingContext context(box.bounds());
    box.draw(context);
    for (const auto& command : context.commands()) {
        if (auto* text = std::get_if<kit::ui::draw::DrawText>(&command))
            return *text;
    }
    return std::nullopt;
}

} // namespace

TEST_F(SmallControlsTest, aCheckBoxViewTogglesOnEachTap)
{
    auto box = CheckBoxView::create({ 10, 10, 200, 28 });
    box->setText("Don't ask again today");
    root->addSubview(box);
    tap({ 20, 20 });
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->currentImage()->name(), "checkedSmall.png");
    tap({ 20, 20 });
    EXPECT_FALSE(box->isChecked());
    // The image and title get their places during layout, so this has to run before their frames
    // are read.
    box->layoutIfNeeded();
    // With a height of 28 and a margin of 2 on each side, 24 points remain for the square image.
    // The title then starts 7 points after it, at 2 + 24 + 7 = 33.
    EXPECT_EQ(box->imageView()->frame(), Rect(2, 2, 24, 24));
    EXPECT_EQ(box->titleLabel()->frame().x(), 33);
    EXPECT_EQ(box->currentTitle(), "Don't ask again today");
}

TEST_F(SmallControlsTest, aCheckboxButtonDrawsItsCaptionByItsHeight)
{
    struct Case {
        double height;
        double fontSize;
        double y;
        double drawnSize;
    };
    // Font sizes of 0 and 0.5 are both drawn at 16 points, while 14 is kept. The caption starts at
    // x 26, which is 6 points past the 20-point image.
    const Case cases[] = { { 33, 0, 6, 16 }, { 37, 14, 9, 14 }, { 30, 0.5, 2, 16 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        auto box = CheckboxButton::create({ 0, 0, 200, c.height });
        box->caption = "Remember me";
        box->checkedImage = "checked.png";
        box->uncheckedImage = "unchecked.png";
        box->imageSize = { 20, 20 };
        box->fontSize = c.fontSize;
        auto caption = captionOf(*box);
        // A hard stop, because the caption is dereferenced right after.
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->rect.origin, kit::ui::Point(26, c.y));
        EXPECT_EQ(caption->font.pointSize, c.drawnSize);
        EXPECT_EQ(caption->color, kit::ui::Color::rgb255(102, 102, 102));
    }
    auto bare = CheckboxButton::create({ 0, 0, 200, 33 });
    EXPECT_FALSE(captionOf(*bare));
}

TEST_F(SmallControlsTest, thePlaceholderShowsExactlyWhileTheTextIsEmpty)
{
    auto input = ZMPlaceHolderTextView::create({ 0, 0, 300, 100 });
    input->setPlaceholder("Say something nice");
    // Searches again on each call, since the answer changes with the text: the placeholder is
    // found while it shows and is null while hidden.
    auto placeholder = [&input] { return kit::testing::UiDriver(input).findByText("Say something nice"); };
    ASSERT_NE(placeholder(), nullptr);
    EXPECT_EQ(placeholder()->tag(), 999);
    input->setText("Hello");
    EXPECT_EQ(placeholder(), nullptr);
    input->setText("");
    EXPECT_NE(placeholder(), nullptr);

    auto other = ZMPlaceHolderTextView::create({ 0, 0, 300, 100 });
    other->setText("Not mine");
    other->setNeedsDisplay();
    other->displayIfNeeded(); // Its change event must not touch the first view's placeholder.
    EXPECT_NE(placeholder(), nullptr);

    struct Case {
        kit::ui::EdgeInsets given;
        kit::ui::EdgeInsets applied;
    };
    // In each row the first inset ends as 0, and the third is kept at 8 but dropped at 9 and 12.
    // The second and fourth pass through unchanged.
    const Case cases[] = { { { 10, 2, 12, 3 }, { 0, 2, 0, 3 } }, { { 0, 0, 8, 0 }, { 0, 0, 8, 0 } },
        { { 5, 0, 9, 0 }, { 0, 0, 0, 0 } } };
    for (const auto& c : cases) {
        input->setContentInset(c.given);
        EXPECT_EQ(input->contentInset(), c.applied);
    }
}

TEST_F(SmallControlsTest, overlappingHotAreasAreEachReported)
{
    auto view = TouchScrollView::create({ 0, 0, 320, 200 });
    auto listener = std::make_shared<HotAreaListener>();
    view->setTouchScrollViewDelegate(listener);
    root->addSubview(view);
    tap({ 50, 50 }); // No areas yet.
    // An area's position in this list is the tag it reports. The point 50,50 lies in areas 0 and
    // 2, so one tap there gives two calls, in list order.
    view->frameAry = { { 0, 0, 100, 100 }, { 200, 0, 100, 100 }, { 40, 40, 100, 100 } };
    tap({ 50, 50 });
    tap({ 150, 150 }); // Outside every area.
    tap({ 250, 50 });
    // The list has no entry for the tap before the areas were set, nor for the one outside them.
    EXPECT_EQ(listener->clicked, (std::vector<int> { 0, 2, 1 }));
    EXPECT_EQ(view->clickedTag, 1);
}
