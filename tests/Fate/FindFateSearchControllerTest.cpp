/*
 * Drives the search screen with delayed fake replies and a clock moved by hand. A reply is held
 * until three seconds after opening, except retcode -2, which is acted on at once. Retcode 1 then
 * leads to a heart and the found page, -1 to a broken heart, -2 to the hurt card and another code
 * to a notice, while `seven` in the reply overrides the code with the recommendation page. The -2
 * answer is also stored in the user defaults, which outlive a single screen, so it decides whether
 * the next search asks the server.
 */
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
#include "kit/ui/TableView.h"

namespace zelmora::testing {

class FindFateSearchControllerTest : public FindFateTest {
protected:
    // Registers the reply before the push, since the push also runs the loop and the request may
    // go out there. Without a reply it serves the cases that merely count requests. The bar is
    // hidden here because the tests push the search themselves instead of tapping the entry's
    // button, so a visible bar later on means that the search brought it back.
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
        return top() != search || heart() || picture("more_intimate_hurtHeart") || driver.findByType<HurtView>()
            || driver.findByType<EmptyContentView>();
    }
    std::shared_ptr<kit::ui::View> heart() const { return driver.findByText(text("more_findfate_heart")); }
    std::shared_ptr<kit::ui::ImageView> searchIcon() const { return picture("more_findfate_serIcon"); }
    // Empty when nothing is stored; a stored empty string would still count as remembered in the
    // checks below.
    static std::optional<std::string> fateTimesOut()
    {
        return kit::UserDefaults::standard().stringForKey("FateTimesOut");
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
    // The expected moment is the later of the reply and three seconds, so 2.5 gives 3 and 4 stays
    // 4; for -2 it is the reply's own time.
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
        // The fourth case stores its -2 answer, and with that left in place the fifth would send
        // no request.
        kit::UserDefaults::standard().removeObjectForKey("FateTimesOut");
        navigation->popToViewController(entry, false);
        open(after(c.replyAfter, c.body));
        auto icon = searchIcon();
        ASSERT_TRUE(icon);
        EXPECT_FALSE(icon->layer().animationKeys().empty()) << "the icon circles";
        // Stops 0.05 s short and then steps onto the moment itself, which pins it from both sides.
        // In the third case the reply has been in since 2.5 and must still be held at 2.95.
        advance(c.actedAt - 0.05);
        EXPECT_FALSE(actedOn());
        advance(0.05);
        EXPECT_TRUE(actedOn());
        EXPECT_EQ(icon->alpha(), 0) << "the icon fades while the reply is acted on";
        advance(0.3);
        EXPECT_EQ(icon->superview(), nullptr) << "and is gone after the fade";
        // Runs past the three-second mark even when the reply was acted on at 1, so no timer of
        // this case reaches into the next.
        advance(5);
    }
    EXPECT_EQ(fake.requestsTo(kAppPath).back().query.value_or(""),
        "action=fateFindBack&fun=findfate&uid=4242&token=t1");
}

TEST_F(FindFateSearchControllerTest, sevenOpensTheRecommendationWhateverTheRetcode)
{
    // The -2 comes before 7 on purpose of the check below: had it been stored, the last pass would
    // send no request and open no recommendation.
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
        ASSERT_TRUE(std::dynamic_pointer_cast<RecommendFateViewController>(top()));
        EXPECT_TRUE(driver.findByText(text("more_findfate_recommendhint")));
        EXPECT_FALSE(navigation->isNavigationBarHidden());
        ASSERT_TRUE(driver.selectRow(driver.findByType<kit::ui::TableView>(), { 0, 0 }));
        run();
        ASSERT_FALSE(profiles.empty());
        // `profiles` grows with every pass, so the newest entry is the one to read.
        EXPECT_EQ(profiles.back().member->uid, kMia) << "the page shows the reply's member";
        EXPECT_FALSE(fateTimesOut()) << "only the -2 answer is remembered";
    }
}

TEST_F(FindFateSearchControllerTest, theAlreadyUsedAnswerIsRememberedForTheDayAndTheMember)
{
    open(after(0.5, { { "retcode", -2 } }));
    advance(1);
    // The key joins the day and the member's uid with a plus sign, and a change in either part
    // makes a new search possible.
    EXPECT_EQ(fateTimesOut(), "2026-01-01+4242");
    EXPECT_TRUE(hurtSays(text("more_findfate_fail")));
    EXPECT_FALSE(navigation->isNavigationBarHidden());

    navigation->popToViewController(entry, false);
    fake.clear();
    // The requests were cleared just before, so one sent now would show up in the count.
    open(std::nullopt);
    run();
    EXPECT_TRUE(fake.requestsTo(kAppPath).empty()) << "the same day asks nothing";
    EXPECT_TRUE(hurtSays(text("more_findfate_fail")));
    EXPECT_FALSE(searchIcon());
    EXPECT_FALSE(navigation->isNavigationBarHidden()) << "the bar comes back on the next turn";

    navigation->popToViewController(entry, false);
    // Same day, other uid: the stored value ends in 4242 and does not match 5151.
    signInOverlayMember(member, 5151);
    open(std::nullopt);
    EXPECT_EQ(fake.requestsTo(kAppPath).size(), 1u) << "another member searches";

    navigation->popToViewController(entry, false);
    // The first member again, so that the day alone differs. The requests are not cleared in
    // between, hence a total of 2 below.
    signInOverlayMember(member, kMe);
    platform.clock->advance(24 * 3600);
    open(std::nullopt);
    EXPECT_EQ(fake.requestsTo(kAppPath).size(), 2u) << "the next day searches again";
}

TEST_F(FindFateSearchControllerTest, comingBackToTheForegroundEndsTheWait)
{
    // Due at 2 s, this reply would normally be held until 3.
    open(after(2, found()));
    advance(1);
    auto icon = searchIcon();
    ASSERT_TRUE(icon);
    kit::NotificationCenter::defaultCenter().post(kit::ui::ApplicationDidEnterBackgroundNotification);
    // The icon is hidden but kept, as the same view shows again on the return.
    EXPECT_EQ(icon->alpha(), 0);
    kit::NotificationCenter::defaultCenter().post(kit::ui::ApplicationWillEnterForegroundNotification);
    EXPECT_EQ(icon->alpha(), 1);
    // Reaches 2 s in total, when the reply arrives; the heart shows now, a second before the usual
    // wait would end.
    advance(1);
    EXPECT_TRUE(heart()) << "a reply after the return is acted on at once";
}

TEST_F(FindFateSearchControllerTest, theFoundHeartFallsBeatsAndOpensTheFoundPage)
{
    open(after(0.5, found()));
    advance(3);
    auto fallen = heart();
    ASSERT_TRUE(fallen);
    // Time for the fall, after which the heart rests at its final height and the beat has begun.
    advance(0.8);
    EXPECT_EQ(fallen->center().y, 240);
    EXPECT_TRUE(fallen->layer().animationForKey(FindFateSearchController::kHeartJumpAnimation)) << "it beats";
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    ASSERT_TRUE(driver.tap(fallen));
    run();
    // The tap ends the beat, checked on the kept pointer because another page is now on top.
    EXPECT_FALSE(fallen->layer().animationForKey(FindFateSearchController::kHeartJumpAnimation));
    ASSERT_TRUE(std::dynamic_pointer_cast<ShowFateController>(top()));
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    ASSERT_TRUE(driver.selectRow(driver.findByType<kit::ui::TableView>(), { 0, 0 }));
    run();
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].member->uid, kMia);
}

TEST_F(FindFateSearchControllerTest, theBrokenHeartLeavesOnATap)
{
    open(after(0.5, { { "retcode", -1 } }));
    // The three-second wait plus 0.6 s, by which time the broken heart is fully opaque.
    advance(3.6);
    auto broken = picture("more_intimate_hurtHeart");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->alpha(), 1);
    EXPECT_TRUE(navigation->isNavigationBarHidden()) << "hidden until the member leaves";
    ASSERT_TRUE(driver.tap(broken));
    run();
    EXPECT_EQ(top(), entry);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

TEST_F(FindFateSearchControllerTest, failuresShowTheEmptyViewAndRememberNothing)
{
    // 9 is none of the codes with an outcome of their own, so it is handled as a failure, yet
    // still after the wait.
    open(after(0.5, { { "retcode", 9 } }));
    advance(3);
    EXPECT_TRUE(noticeSays(text("more_findfate_fail")));
    EXPECT_EQ(shownTip(search.get()), text("connect_loaded_err"));
    // With nothing stored, the member can search again the same day.
    EXPECT_FALSE(fateTimesOut());

    navigation->popToViewController(entry, false);
    fake.clear();
    // A failed connection, unlike a failure code in a reply, is shown as soon as it comes, here at
    // 1 s.
    auto failure = kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet);
    failure.delay = 1;
    open(failure);
    advance(1);
    EXPECT_FALSE(searchIcon()) << "the icon is taken away";
    EXPECT_TRUE(noticeSays(text("connect_err_list")));
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    // Goes on to 4 s, past the three-second check, which must cope with there being no reply.
    advance(3);
    EXPECT_FALSE(heart()) << "the minimum-time check finds no reply";
}

} // namespace zelmora::testing
