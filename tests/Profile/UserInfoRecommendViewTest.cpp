/*
 * Tests the strip of recommended members, a table turned on its side. The fixture builds nine
 * members and lays the strip out on a fake network, so the pictures of the visible rows are
 * requested before a test begins. The tests then check where the strip comes to rest, that
 * pictures are not fetched twice and that a tap passes on the row's member.
 */
#include "Profile/UserInfoRecommendView.h"

#include "Modal/UserInfo.h"

#include "kit/foundation/RunLoop.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiPlatformReset.h"

#include <gtest/gtest.h>

#include <numbers>

namespace zelmora::testing {

class UserInfoRecommendViewTest : public ::testing::Test {
protected:
    UserInfoRecommendViewTest()
    {
        for (uint32_t uid = 1; uid <= 9; ++uid) {
            users.push_back(std::make_shared<UserInfo>());
            users.back()->uid = uid;
            users.back()->avatarURL = "http://a.test/" + std::to_string(uid) + ".png";
        }
        // Built standing and turned as the profile page does, so its rows run left to right.
        strip = UserInfoRecommendView::initWithFrame({ 120, -120, 80, 320 }, kit::ui::TableViewStyle::Plain);
        // The frame of 80 by 320 at 120, -120 has its centre at 160, 40. Turned about that point
        // it covers 320 by 80 from 0, 0.
        strip->setTransform(kit::ui::AffineTransform::makeRotation(3 * std::numbers::pi / 2));
        strip->setRecomendUsers(users);
        strip->reloadData();
        strip->layoutIfNeeded();
        kit::RunLoop::main().runUntilIdle();
    }

    // Declared first, so it is set up before the transport and the strip and outlives both.
    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    std::vector<std::shared_ptr<UserInfo>> users;
    std::shared_ptr<UserInfoRecommendView> strip;
};

TEST_F(UserInfoRecommendViewTest, aStripComingToRestOnAnEndMovesOnePointAway)
{
    ASSERT_EQ(strip->frame().width(), 320);
    // Nine rows of 73 are 657 points, less the 320 in sight: the end is at 337 and the strip moves
    // to 336. The offset is along y because the table still scrolls in its own, unturned
    // direction.
    const double last = 9 * 73.0 - 320;
    struct Case {
        double restsAt;
        double shownAt;
    };
    const Case cases[] = { { 0, 1 }, { last, last - 1 }, { 50, 50 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.restsAt);
        strip->setContentOffset({ 0, c.restsAt });
        strip->scrollViewDidEndDecelerating(*strip);
        EXPECT_EQ(strip->contentOffset().y, c.shownAt);
    }
}

TEST_F(UserInfoRecommendViewTest, eachRowOnScreenIsFetchedOnceAndATapHandsOverItsMember)
{
    const auto fetched = fake.requests().size();
    EXPECT_GT(fetched, 0u);
    EXPECT_LT(fetched, users.size()) << "rows off screen wait";
    // Asks again by both routes, the laying out of rows and the explicit load; neither may repeat
    // a request.
    strip->reloadData();
    strip->layoutIfNeeded();
    strip->loadImagesForOnscreenRows();
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(fake.requests().size(), fetched);

    std::shared_ptr<UserInfo> chosen;
    strip->setUserSelectHander([&chosen](std::shared_ptr<UserInfo> user) { chosen = std::move(user); });
    strip->didSelectRowAtIndexPath(*strip, kit::ui::IndexPath { 0, 2 });
    EXPECT_EQ(chosen, users[2]);
}

} // namespace zelmora::testing
