/*
 * Builds the match card views on their own, outside a pager, and checks what they show through a
 * UiDriver. The foot's button is driven by an observed flag on the member, so that test counts
 * observers as well as reading the button. The card tests switch between no photo and a photo and
 * look at which waiting sign is visible. The last test creates the empty state once per device
 * kind and compares exact frames.
 */
#include "Fate/MatchFootView.h"
#include "Fate/MatchNullView.h"
#include "Fate/MatchView.h"

#include "Common/ShareData.h"
#include "Common/ZMProgressView.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

class MatchCardViewsTest : public ::testing::Test {
protected:
    // Runs after each test body while the platform member still exists, because members are
    // destroyed after the destructor body. State left in the shared data would otherwise reach the
    // next test.
    ~MatchCardViewsTest() override { ShareData::resetSharedInstance(); }

    kit::testing::UiPlatformReset platform;
};

TEST_F(MatchCardViewsTest, theSayHiButtonFollowsTheGreetedFlagOfTheMemberItHolds)
{
    auto foot = MatchFootView::create({ 0, 0, 320, MatchFootView::kHeight });
    auto sayHi = std::dynamic_pointer_cast<kit::ui::Button>(
        kit::testing::UiDriver(foot).findByText(kit::localized("match_send_fate")));
    ASSERT_TRUE(sayHi);
    auto member = std::make_shared<UserInfo>();
    foot->setCurUser(member);
    foot->setCurUser(member); // The same member again keeps one observation.
    EXPECT_EQ(member->hasSendFate.observerCount(), 1u);
    EXPECT_TRUE(sayHi->isEnabled());

    member->hasSendFate = true; // Greeted from elsewhere: no reload of the card needed.
    EXPECT_FALSE(sayHi->isEnabled());

    // Swapping members must end the old observation as well as start a new one; a foot still
    // listening to the earlier member would let a change there alter the button.
    auto next = std::make_shared<UserInfo>();
    foot->setCurUser(next);
    EXPECT_EQ(member->hasSendFate.observerCount(), 0u);
    EXPECT_TRUE(sayHi->isEnabled());
    member->hasSendFate = false;
    next->hasSendFate = true;
    EXPECT_FALSE(sayHi->isEnabled());

    // The flag is set before the foot ever sees this member, so the button has to read the current
    // value on setCurUser and not wait for a change.
    auto greetedBefore = std::make_shared<UserInfo>();
    greetedBefore->hasSendFate = true;
    foot->setCurUser(greetedBefore);
    EXPECT_FALSE(sayHi->isEnabled());
    // Drops the foot while sayHi still holds the button, so the count of 0 shows that the foot
    // gives up its observation when it goes.
    foot.reset();
    EXPECT_EQ(greetedBefore->hasSendFate.observerCount(), 0u);
}

TEST_F(MatchCardViewsTest, aCardWithoutPhotoSpinsOverItsDefaultPicture)
{
    auto card = MatchView::create({ 0, 0, 320, 400 });
    kit::testing::UiDriver shown(card);
    auto fallback = std::make_shared<kit::ui::Image>(1, 1, 1);
    card->setDefaultImage(fallback);
    card->setImage(nullptr);
    EXPECT_EQ(shown.findByType<kit::ui::ImageView>()->image(), fallback);
    auto spinner = shown.findByType<kit::ui::ActivityIndicatorView>();
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isAnimating());

    auto photo = std::make_shared<kit::ui::Image>(2, 2, 1);
    card->setImage(photo);
    EXPECT_EQ(shown.findByType<kit::ui::ImageView>()->image(), photo);
    EXPECT_FALSE(shown.findByType<kit::ui::ActivityIndicatorView>()) << "a stopped spinner hides";
}

TEST_F(MatchCardViewsTest, aCardWithProgressShowsTheBoxInsteadOfTheSpinner)
{
    auto card = MatchView::create({ 0, 0, 320, 400 });
    kit::testing::UiDriver shown(card);
    card->setUseProgress(true);
    EXPECT_FALSE(shown.findByType<kit::ui::ActivityIndicatorView>());
    ASSERT_TRUE(shown.findByType<ZMProgressView>());
    // The 110 point box is centred on the whole 320 by 400 card: (320 - 110) / 2 = 105 and (400 -
    // 110) / 2 = 145. The foot does not shift it.
    EXPECT_EQ(shown.findByType<ZMProgressView>()->frame(), kit::ui::Rect(105, 145, 110, 110));
    EXPECT_TRUE(shown.findByText(kit::localized("connect_loading")));
    // The foot fills the bottom edge: 400 - 85 = 315.
    EXPECT_EQ(shown.findByType<MatchFootView>()->frame(), kit::ui::Rect(0, 315, 320, 85));

    auto fallback = std::make_shared<kit::ui::Image>(1, 1, 1);
    card->setDefaultImage(fallback);
    card->setImage(nullptr);
    EXPECT_EQ(shown.findByType<kit::ui::ImageView>()->image(), fallback);
    EXPECT_TRUE(shown.findByType<ZMProgressView>());

    auto photo = std::make_shared<kit::ui::Image>(2, 2, 1);
    card->setImage(photo);
    EXPECT_EQ(shown.findByType<kit::ui::ImageView>()->image(), photo);
    EXPECT_FALSE(shown.findByType<ZMProgressView>());
}

TEST_F(MatchCardViewsTest, theEmptyStateScalesTwoAndAHalfTimesOnATablet)
{
    struct Case {
        bool pad;
        double width;
        kit::ui::Rect picture;
        kit::ui::Rect label;
        kit::ui::Rect button;
    };
    // The tablet row multiplies the picture and the vertical positions by 2.5: 411 becomes 1027.5,
    // 278 becomes 695 and 320 becomes 800. Label and button keep their size and are centred in the
    // width, rounded down: (768 - 65) / 2 = 351.5 gives 351.
    const Case cases[] = {
        { false, 320, { 0, 0, 320, 411 }, { 20, 278, 280, 37 }, { 127, 320, 65, 30 } },
        { true, 768, { 0, 0, 800, 1027.5 }, { 244, 695, 280, 37 }, { 351, 800, 65, 30 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pad ? "tablet" : "phone");
        kit::ui::DeviceConfiguration device;
        if (c.pad)
            device.idiom = kit::ui::UserInterfaceIdiom::Pad;
        // The device has to be configured before the view is created, since the expected frames
        // are read straight after creation with no further layout call.
        kit::ui::Device::configure(device);
        auto empty = MatchNullView::create({ 0, 0, c.width, 500 });
        kit::testing::UiDriver shown(empty);
        auto picture = shown.findByType<kit::ui::ImageView>();
        auto label = shown.findByText(kit::localized("match_load_mathuser_err"));
        auto button = shown.findByText(kit::localized("refresh"));
        ASSERT_TRUE(picture && label && button);
        EXPECT_EQ(picture->frame(), c.picture);
        EXPECT_EQ(label->frame(), c.label);
        EXPECT_EQ(button->frame(), c.button);
    }
}

} // namespace
} // namespace zelmora
