#include "tests/Fate/FindFateTestSupport.h"

#include "Common/EmptyContentView.h"
#include "Fate/FindFateSearchController.h"
#include "Fate/HurtView.h"
#include "Fate/RecommendFateViewController.h"
#include "Fate/ShowFateController.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"

namespace zelmora::testing {

class FindFateSearchControllerTest : public FindFateTest {
protected:
    void open(std::optional<kit::testing::FakeReply> reply)
    {
        if (reply)
            fake.respond("*", kAppPath, *reply);
        search = FindFateSearchController::create();
        navigation->setNavigationBarHidden(true);
        push(search);
    }
    // Something came of the reply: a page, a heart or a notice.
    bool actedOn() const
    {
        return top() != search || search->finffateJumpView() || search->hurtHeartView() || search->hurtView()
            || !search->noContentView()->isHidden();
    }
    static std::optional<std::string> fateTimesOut()
    {
        return kit::UserDefaults::standard().stringForKey(FindFateSearchController::kFateTimesOutKey);
    }

    std::shared_ptr<FindFateSearchController> search;
};

TEST_F(FindFateSearchControllerTest, theReplyWaitsForTheThreeSecondsExceptTheAlreadyUsedAnswer)
{
    struct Case {
        const char* name;
        double replyAfter;
        kit::Value body;
        double actedAt;
    };
    const Case cases[] = {
        { "early find waits", 1, found(), 3 },
        { "late find at once", 4, found(), 4 },
        { "early nobody waits", 2.5, { { "retcode", -1 } }, 3 },
        { "early -2 at once", 1, { { "retcode", -2 } }, 1 },
        { "late -2 at once", 3.5, { { "retcode", -2 } }, 3.5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        kit::UserDefaults::standard().removeObjectForKey(FindFateSearchController::kFateTimesOutKey);
        navigation->popToViewController(entry, false);
        open(after(c.replyAfter, c.body));
        auto icon = search->searchAniView();
        ASSERT_TRUE(icon);
        EXPECT_FALSE(icon->layer().animationKeys().empty()) << "the icon circles";
        advance(c.actedAt - 0.05);
        EXPECT_FALSE(actedOn());
        advance(0.05);
        EXPECT_TRUE(actedOn());
        EXPECT_EQ(icon->alpha(), 0) << "the icon fades while the reply is acted on";
        advance(0.3);
        EXPECT_EQ(icon->superview(), nullptr) << "and is gone after the fade";
        advance(5);
    }
    EXPECT_EQ(fake.requestsTo(kAppPath).back().query.value_or(""),
        "action=fateFindBack&fun=findfate&uid=4242&token=t1");
}

TEST_F(FindFateSearchControllerTest, sevenOpensTheRecommendationWhateverTheRetcode)
{
    for (int retcode : { 1, -1, -2, 7 }) {
        SCOPED_TRACE(retcode);
        fake.clear();
        navigation->popToViewController(entry, false);
        navigation->setNavigationBarHidden(true);
        kit::Value reply = found();
        reply["seven"] = 1;
        reply["retcode"] = retcode;
        open(after(0.5, reply));
        advance(3);
        auto page = std::dynamic_pointer_cast<RecommendFateViewController>(top());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->recommendDic(), reply);
        EXPECT_FALSE(navigation->isNavigationBarHidden());
        EXPECT_FALSE(fateTimesOut()) << "only the -2 answer is remembered";
    }
}

TEST_F(FindFateSearchControllerTest, theAlreadyUsedAnswerIsRememberedForTheDayAndTheMember)
{
    open(after(0.5, { { "retcode", -2 } }));
    advance(1);
    EXPECT_EQ(fateTimesOut(), "2026-01-01+4242");
    ASSERT_TRUE(search->hurtView());
    EXPECT_EQ(search->hurtView()->hintLabel()->text(), text("more_findfate_fail"));
    EXPECT_FALSE(navigation->isNavigationBarHidden());

    navigation->popToViewController(entry, false);
    fake.clear();
    open(std::nullopt);
    run();
    EXPECT_TRUE(fake.requestsTo(kAppPath).empty()) << "the same day asks nothing";
    EXPECT_TRUE(search->hurtView());
    EXPECT_FALSE(search->searchAniView());
    EXPECT_FALSE(navigation->isNavigationBarHidden()) << "the bar comes back on the next turn";

    navigation->popToViewController(entry, false);
    signInOverlayMember(member, 5151);
    open(std::nullopt);
    EXPECT_EQ(fake.requestsTo(kAppPath).size(), 1u) << "another member searches";

    navigation->popToViewController(entry, false);
    signInOverlayMember(member, kMe);
    platform.clock->advance(24 * 3600);
    open(std::nullopt);
    EXPECT_EQ(fake.requestsTo(kAppPath).size(), 2u) << "the next day searches again";
}

TEST_F(FindFateSearchControllerTest, comingBackToTheForegroundEndsTheWait)
{
    open(after(2, found()));
    advance(1);
    kit::NotificationCenter::defaultCenter().post(kit::ui::ApplicationDidEnterBackgroundNotification);
    EXPECT_EQ(search->searchAniView()->alpha(), 0);
    kit::NotificationCenter::defaultCenter().post(kit::ui::ApplicationWillEnterForegroundNotification);
    EXPECT_TRUE(search->isAnimateEnd());
    EXPECT_EQ(search->searchAniView()->alpha(), 1);
    advance(1);
    EXPECT_TRUE(search->finffateJumpView()) << "a reply after the return is acted on at once";
}

TEST_F(FindFateSearchControllerTest, theFoundHeartFallsBeatsAndOpensTheFoundPage)
{
    open(after(0.5, found()));
    advance(3);
    auto heart = search->finffateJumpView();
    ASSERT_TRUE(heart);
    advance(0.8);
    EXPECT_EQ(heart->center().y, 240);
    EXPECT_TRUE(search->isBeginAnimate());
    EXPECT_TRUE(heart->layer().animationForKey(FindFateSearchController::kHeartJumpAnimation));
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    search->tapJumpHeart();
    run();
    EXPECT_FALSE(search->isBeginAnimate());
    EXPECT_FALSE(heart->layer().animationForKey(FindFateSearchController::kHeartJumpAnimation));
    auto page = std::dynamic_pointer_cast<ShowFateController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->fateUser()->uid, kMia);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

TEST_F(FindFateSearchControllerTest, theBrokenHeartLeavesOnATap)
{
    open(after(0.5, { { "retcode", -1 } }));
    advance(3.6);
    ASSERT_TRUE(search->hurtHeartView());
    EXPECT_EQ(search->hurtHeartView()->alpha(), 1);
    EXPECT_TRUE(navigation->isNavigationBarHidden()) << "hidden until the member leaves";
    search->clickOnAbandonFate();
    run();
    EXPECT_EQ(top(), entry);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

TEST_F(FindFateSearchControllerTest, failuresShowTheEmptyViewAndRememberNothing)
{
    open(after(0.5, { { "retcode", 9 } }));
    advance(3);
    EXPECT_FALSE(search->noContentView()->isHidden());
    EXPECT_EQ(search->noContentView()->text()->text(), text("more_findfate_fail"));
    EXPECT_EQ(shownTip(search.get()), text("connect_loaded_err"));
    EXPECT_FALSE(fateTimesOut());

    navigation->popToViewController(entry, false);
    fake.clear();
    auto failure = kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet);
    failure.delay = 1;
    open(failure);
    advance(1);
    EXPECT_FALSE(search->searchAniView()) << "the icon is taken away";
    EXPECT_EQ(search->noContentView()->text()->text(), text("connect_err_list"));
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    advance(3);
    EXPECT_FALSE(search->finffateJumpView()) << "the minimum-time check finds no reply";
}

} // namespace zelmora::testing
