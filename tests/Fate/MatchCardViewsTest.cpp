#include "Fate/MatchFootView.h"
#include "Fate/MatchNullView.h"
#include "Fate/MatchView.h"

#include "Common/ShareData.h"
#include "Common/ZMProgressView.h"
#include "Modal/UserInfo.h"

#include "kit/media/Image.h"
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
    ~MatchCardViewsTest() override { ShareData::resetSharedInstance(); }

    kit::testing::UiPlatformReset platform;
};

TEST_F(MatchCardViewsTest, theSayHiButtonFollowsTheGreetedFlagOfTheMemberItHolds)
{
    auto foot = MatchFootView::create({ 0, 0, 320, MatchFootView::kHeight });
    auto member = std::make_shared<UserInfo>();
    foot->setCurUser(member);
    foot->setCurUser(member); // The same member again keeps one observation.
    EXPECT_EQ(member->hasSendFate.observerCount(), 1u);
    EXPECT_TRUE(foot->fateBtn()->isEnabled());

    member->hasSendFate = true; // Greeted from elsewhere: no reload of the card needed.
    EXPECT_FALSE(foot->fateBtn()->isEnabled());

    auto next = std::make_shared<UserInfo>();
    foot->setCurUser(next);
    EXPECT_EQ(member->hasSendFate.observerCount(), 0u);
    EXPECT_TRUE(foot->fateBtn()->isEnabled());
    member->hasSendFate = false;
    next->hasSendFate = true;
    EXPECT_FALSE(foot->fateBtn()->isEnabled());

    auto greetedBefore = std::make_shared<UserInfo>();
    greetedBefore->hasSendFate = true;
    foot->setCurUser(greetedBefore);
    EXPECT_FALSE(foot->fateBtn()->isEnabled());
    foot.reset();
    EXPECT_EQ(greetedBefore->hasSendFate.observerCount(), 0u);
}

TEST_F(MatchCardViewsTest, aCardWithoutPhotoWaitsWithItsDefaultPictureAndProgress)
{
    auto card = MatchView::create({ 0, 0, 320, 400 });
    card->setUseProgress(true);
    EXPECT_EQ(card->activeView()->superview(), nullptr);
    EXPECT_EQ(card->zmProgressView()->frame(), kit::ui::Rect(105, 145, 110, 110));
    EXPECT_EQ(card->footView()->frame(), kit::ui::Rect(0, 315, 320, 85));
    auto fallback = std::make_shared<kit::ui::Image>(1, 1, 1);
    card->setDefaultImage(fallback);
    card->setImage(nullptr);
    EXPECT_EQ(card->imageView()->image(), fallback);
    EXPECT_FALSE(card->zmProgressView()->isHidden());
    EXPECT_TRUE(card->activeView()->isAnimating());

    auto photo = std::make_shared<kit::ui::Image>(2, 2, 1);
    card->setImage(photo);
    EXPECT_EQ(card->imageView()->image(), photo);
    EXPECT_TRUE(card->zmProgressView()->isHidden());
    EXPECT_FALSE(card->activeView()->isAnimating());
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
    const Case cases[] = {
        { false, 320, { 0, 0, 320, 411 }, { 20, 278, 280, 37 }, { 127, 320, 65, 30 } },
        { true, 768, { 0, 0, 800, 1027.5 }, { 244, 695, 280, 37 }, { 351, 800, 65, 30 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pad ? "tablet" : "phone");
        kit::ui::DeviceConfiguration device;
        if (c.pad)
            device.idiom = kit::ui::UserInterfaceIdiom::Pad;
        kit::ui::Device::configure(device);
        auto empty = MatchNullView::create({ 0, 0, c.width, 500 });
        EXPECT_EQ(empty->iPhoneDevice(), !c.pad);
        EXPECT_EQ(empty->bgImageView()->frame(), c.picture);
        EXPECT_EQ(empty->hintLabel()->frame(), c.label);
        EXPECT_EQ(empty->btn()->frame(), c.button);
    }
}

} // namespace
} // namespace zelmora
