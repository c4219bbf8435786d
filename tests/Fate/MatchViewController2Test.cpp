/*
 * Runs the whole match home inside a navigation controller against scripted replies. A sign-in
 * notification makes the home ask for a deck page; the reply ends in either the card deck or the
 * empty view, and the tests read the result from the views and from the log of queries. Later
 * tests tap the cards and follow a greeting or a profile opening through its requests, alerts and
 * recorded events. Replies have to be scripted before signIn, which sends the request and waits
 * for its outcome.
 */
#include "tests/Fate/FateTestSupport.h"

#include "Fate/MatchFootView.h"
#include "Fate/MatchNullView.h"
#include "Fate/MatchScrollView.h"
#include "Fate/MatchView.h"
#include "Fate/MatchViewController2.h"
#include "Handoff/NamedEvents.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"

#include <algorithm>

namespace zelmora::testing {

namespace {

// The path a query goes to tells which kind of user the home took the current one for, so tests
// count queries per path.
constexpr const char* kMemberDeck = "/geo/fast_getid_cached.php";
constexpr const char* kVisitorDeck = "/geo/fast_getid_search.php";

// Members without photos, or with "/p/<index>_m.jpg".
std::string deckReply(int members, int cursor, bool photos = false)
{
    // Uids count up from 500 and names from M0, so the first card is uid 500 with the name M0.
    // Each page starts again at M0, which lets a test tell a replaced deck from an extended one.
    kit::Value node = kit::Value::array();
    for (int index = 0; index < members; ++index) {
        std::string photo = photos ? "http://127.0.0.1:9/p/" + std::to_string(index) + "_m.jpg" : "";
        node.push_back({ { "uid", 500 + index }, { "3", "M" + std::to_string(index) }, { "300", photo } });
    }
    // The size always matches the node, so a page with at least one member holds cards.
    return kit::Value { { "code", 0 }, { "size", members }, { "cursor", cursor }, { "node", node } }.dump();
}

} // namespace

class MatchViewController2Test : public FateTest {
protected:
    MatchViewController2Test()
    {
        // The base fixture and the home member are ready before this body runs. The home is made
        // the root of the window here, so it is on screen before any test signs in.
        navigation = kit::ui::NavigationController::create(home);
        appDelegate->m_window->setRootViewController(navigation);
        settle();
    }

    void signIn()
    {
        // The notification alone starts the load; the current user is not changed by it. Visitor
        // tests therefore set an empty UserInfo first and then call this too. Calling it again
        // starts the deck over from cursor 0.
        kit::NotificationCenter::defaultCenter().post(ZelmoraSignState, nullptr, { { "SignStatus", 1 } });
        settle();
    }
    void settle()
    {
        // Lets pending work finish first, then moves time on by half a second and so covers steps
        // that wait on a delay.
        run();
        advance(0.5);
    }
    std::vector<std::string> deckQueries(const char* path = kMemberDeck) const { return queriesTo(path); }
    // What the match home shows, also under an alert's window.
    kit::testing::UiDriver shown() const { return kit::testing::UiDriver(home->view()); }
    bool nullViewShown() const { return shown().findByType<MatchNullView>() != nullptr; }
    // The deck while it is shown, and its cards left to right.
    std::shared_ptr<MatchScrollView> deck() const { return shown().findByType<MatchScrollView>(); }
    // Needs a deck on show: deck() is null while the empty view is up, so tests assert it where
    // that is in doubt.
    std::shared_ptr<MatchView> card(size_t position) const
    {
        return kit::testing::UiDriver(deck()).findByType<MatchView>(position);
    }
    std::shared_ptr<kit::ui::Button> sayHi(size_t position) const
    {
        // The text lookup returns a general view, so the cast is needed to reach isEnabled; it
        // gives null if the text belongs to something other than a button.
        return std::dynamic_pointer_cast<kit::ui::Button>(
            kit::testing::UiDriver(card(position)).findByText(text("match_send_fate")));
    }
    std::vector<std::string> nameOn(size_t position) const
    {
        return kit::testing::UiDriver::textsOf(*kit::testing::UiDriver(card(position)).findByType<MatchFootView>());
    }

    std::shared_ptr<MatchViewController2> home = MatchViewController2::create();
    std::shared_ptr<kit::ui::NavigationController> navigation;
};

TEST_F(MatchViewController2Test, nothingLoadsBeforeSignInThenTheFirstPageRestartsTheDeck)
{
    // The fixture has already settled at this point, so an empty log means that showing the home
    // does not load by itself.
    EXPECT_TRUE(deckQueries().empty());
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    fake.respond("GET", kMemberDeck, deckReply(5, 30));
    signIn();
    ASSERT_EQ(deckQueries().size(), 1u);
    EXPECT_NE(deckQueries()[0].find("uid=4242&cursor=0&offset=30&flag=yjzq&token=t1"), std::string::npos)
        << deckQueries()[0];
    ASSERT_TRUE(deck());
    EXPECT_EQ(nameOn(0), (std::vector<std::string> { "M0" }));
    EXPECT_EQ(nameOn(2), (std::vector<std::string> { "M2" }));
    EXPECT_FALSE(nullViewShown());
}

TEST_F(MatchViewController2Test, aPageWithoutCardsOrAFailureShowsTheEmptyView)
{
    struct Case {
        kit::testing::FakeReply reply;
        const char* tip;
    };
    // The first three replies each fail one condition for cards: the size, the code, the node. The
    // last is a failed connection, whose tip text is left open by the null.
    const Case cases[] = {
        { kit::testing::FakeReply::json(R"({"code":0,"size":0,"cursor":77,"node":[{"uid":1}]})"),
            "match_load_mathuser_err" },
        { kit::testing::FakeReply::json(R"({"code":-3,"size":1,"cursor":78,"node":[{"uid":1}]})"),
            "match_load_mathuser_err" },
        { kit::testing::FakeReply::json(R"({"code":0,"size":1,"cursor":79,"node":[]})"), "match_load_mathuser_err" },
        { kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet), nullptr },
    };
    // One home goes through all cases, so each sign-in must also cope with the empty view left by
    // the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip ? c.tip : "failure");
        fake.respond("GET", kMemberDeck, c.reply);
        signIn();
        EXPECT_TRUE(nullViewShown());
        EXPECT_FALSE(deck());
        if (c.tip)
            EXPECT_EQ(shownTip(home.get()), text(c.tip));
        else
            EXPECT_FALSE(shownTip(home.get()).empty());
    }
    fake.respond("GET", kMemberDeck, deckReply(3, 3));
    advance(3); // The tip goes away.
    ASSERT_TRUE(driver.tapText(text("refresh")));
    settle();
    // The unusable pages carried cursors 77, 78 and 79. Refreshing still asks from 0, so none of
    // them was taken over.
    EXPECT_NE(deckQueries().back().find("cursor=0&"), std::string::npos);
    EXPECT_FALSE(nullViewShown());
}

TEST_F(MatchViewController2Test, aOneMemberPageAsksAMemberForTheNextPageWithItsCursor)
{
    // The two replies are served in turn. With one member the middle card is past the end, which
    // makes the home ask again without any swipe.
    fake.respond("GET", kMemberDeck, deckReply(1, 31));
    fake.respond("GET", kMemberDeck, deckReply(5, 36));
    signIn();
    auto queries = deckQueries();
    ASSERT_EQ(queries.size(), 2u);
    ASSERT_TRUE(deck());
    // The second page replaces the first. Had it been appended, the deck would run M0, M0, M1 and
    // the third card would read M1.
    EXPECT_EQ(nameOn(2), (std::vector<std::string> { "M2" })) << "the second page fills the deck";
    EXPECT_NE(queries[1].find("cursor=31&"), std::string::npos) << queries[1];
}

// A service that keeps answering pages too small for the deck must not keep the deck asking by
// itself: a page asks for one more at most, and none when its cursor did not move on. The member
// reaching the end still asks.
TEST_F(MatchViewController2Test, aSmallPageAsksForOneMorePageAtMostByItself)
{
    struct Case {
        const char* name;
        std::vector<int> cursors; // Of the replies in turn; the last one repeats.
        size_t asked;
    };
    // The first request carries cursor 0. In the first row the reply 31 allows one more request,
    // and the reply 32 to that one allows none: 2 in all. In the second row the reply repeats 0,
    // so it stops at 1. In the third, 31 is asked for once and comes back unchanged: 2.
    const Case cases[] = {
        { "the cursor moves on each time", { 31, 32, 33 }, 2 },
        { "the cursor of the request comes back", { 0 }, 1 },
        { "the same cursor again and again", { 31 }, 2 },
    };
    size_t answered = 0;
    std::vector<int> cursors;
    // One responder serves all cases; it holds references, so resetting the two locals in the loop
    // is enough to start a new script.
    fake.respondWith([&answered, &cursors](const kit::testing::FakeRequest&) {
        if (answered >= 20) // Far more than the deck may ask: ends the test rather than spinning.
            return kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet);
        // The index stops at the last entry: with three cursors the replies use 0, 1, 2, 2 and so
        // on.
        return kit::testing::FakeReply::json(deckReply(1, cursors[std::min(answered++, cursors.size() - 1)]));
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answered = 0;
        cursors = c.cursors;
        // The log keeps the queries of earlier cases, so each case counts from here.
        const size_t before = deckQueries().size();
        signIn();
        EXPECT_EQ(deckQueries().size() - before, c.asked);
        ASSERT_TRUE(deck());
        EXPECT_EQ(nameOn(0), (std::vector<std::string> { "M0" }));
        EXPECT_FALSE(nullViewShown());
    }

    // Carries on with the deck of the last case, whose cursor is 31.
    const size_t before = deckQueries().size();
    auto scroller = kit::testing::UiDriver(deck()).findByType<kit::ui::ScrollView>();
    // Moves one card at a time, as a swipe would; arriving at the third card is what makes the
    // pager move on and find the end.
    scroller->setContentOffset({ deck()->bounds().width(), 0 });
    scroller->setContentOffset({ 2 * deck()->bounds().width(), 0 });
    settle();
    // Exactly one more: the answer brings 31 again, the cursor just asked for, so no further page
    // follows.
    ASSERT_EQ(deckQueries().size(), before + 1);
    EXPECT_NE(deckQueries().back().find("cursor=31&"), std::string::npos) << deckQueries().back();
}

TEST_F(MatchViewController2Test, aVisitorReachingTheEndAsksNothingMore)
{
    // An empty UserInfo stands for a visitor. The same one-member page makes a signed-in member
    // ask a second time, so the count of 1 below is the difference between the two.
    share().setCurUserInfo(std::make_shared<UserInfo>());
    share().setDeviceID("device-1");
    fake.respond("GET", kVisitorDeck, deckReply(1, 31));
    signIn();
    EXPECT_EQ(deckQueries(kVisitorDeck).size(), 1u);
    EXPECT_NE(deckQueries(kVisitorDeck)[0].find("deviceid=device-1"), std::string::npos);
}

// The lone card of a one-member page once stayed at "0%" for good when no next page would come:
// its photo was never asked for.
TEST_F(MatchViewController2Test, aLoneCardLeftWithoutANextPageAsksForItsPhoto)
{
    struct Case {
        const char* name;
        bool visitor;
        const char* deckPath;
    };
    // The visitor comes second because that case replaces the current user and the loop does not
    // put the member back.
    const Case cases[] = {
        { "a member's page after the one more it may ask for", false, kMemberDeck },
        { "a visitor's page", true, kVisitorDeck },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        if (c.visitor) {
            share().setCurUserInfo(std::make_shared<UserInfo>());
            share().setDeviceID("device-1");
        }
        fake.respond("GET", c.deckPath, deckReply(1, 31, true));
        // Only the member gets this far; a visitor stops after the first page.
        fake.respond("GET", c.deckPath, deckReply(1, 32, true));
        signIn();
        ASSERT_TRUE(deck());
        EXPECT_EQ(nameOn(0), (std::vector<std::string> { "M0" }));
        // The listed 0_m.jpg is asked for in its large form. The member's case loads two pages but
        // asks once, since a deck waiting for its next page fetches no photo.
        EXPECT_EQ(fake.requestsTo("/p/0_d.jpg").size(), 1u);
    }
}

TEST_F(MatchViewController2Test, aGreetingFromACardMarksTheMemberAndSlidesTheDeck)
{
    // A greeting takes two requests, a check and then the send, so both need a reply.
    fake.respond("GET", kMemberDeck, deckReply(6, 6));
    fake.respond("GET", kCheckPath, R"({"retcode":0})");
    fake.respond("GET", kSendPath, R"({"retcode":1})");
    signIn();
    ASSERT_TRUE(driver.tap(sayHi(0)));
    run();
    // The slide comes some time after the reply, so time has to pass before the offset is read.
    advance(2.5);
    ASSERT_EQ(queriesTo(kSendPath).size(), 1u);
    EXPECT_NE(queriesTo(kSendPath)[0].find("to=500&"), std::string::npos);
    // Card 0 still holds the greeted member: the first slide only scrolls to the middle card and
    // leaves the window of members where it was.
    EXPECT_FALSE(sayHi(0)->isEnabled());
    auto scroller = kit::testing::UiDriver(deck()).findByType<kit::ui::ScrollView>();
    EXPECT_EQ(scroller->contentOffset().x, deck()->bounds().width());
    EXPECT_EQ(events(), (std::vector<std::string> { "MatchFate", "MatchSlideNext" }));
}

TEST_F(MatchViewController2Test, aGreetingRefusedForStampsOffersThem)
{
    fake.respond("GET", kMemberDeck, deckReply(6, 6));
    fake.respond("GET", kCheckPath, R"({"retcode":0})");
    // The check passes and the send itself is refused, so the member must stay unmarked and the
    // button enabled for another try.
    fake.respond("GET", kSendPath, R"({"retcode":-8})");
    signIn();
    ASSERT_TRUE(driver.tap(sayHi(0)));
    run();
    EXPECT_EQ(events(), (std::vector<std::string> { "MatchFate", "MatchBuyAlert" }));
    EXPECT_TRUE(kit::ui::AlertPresenter::shared().topView() != nullptr) << "the products, or the way to the buy centre";
    EXPECT_TRUE(sayHi(0)->isEnabled());
}

TEST_F(MatchViewController2Test, aVisitorIsAskedToSignInBeforeAGreeting)
{
    share().setCurUserInfo(std::make_shared<UserInfo>());
    fake.respond("GET", kVisitorDeck, deckReply(6, 6));
    signIn();
    ASSERT_TRUE(driver.tap(sayHi(0)));
    run();
    auto alert = std::dynamic_pointer_cast<kit::ui::AlertView>(kit::ui::AlertPresenter::shared().topView());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), text("login_not_tip_2"));
    // The sign-in question has to come before the check request as well as before the send.
    EXPECT_TRUE(queriesTo(kCheckPath).empty());
    EXPECT_TRUE(queriesTo(kSendPath).empty());
}

TEST_F(MatchViewController2Test, aTapOnACardOpensTheMemberFromTheMatchHome)
{
    std::vector<ScreenRequest> opened;
    // Registering a plain controller under this name catches the request the home makes, so the
    // test can read the member handed over without building the profile screen.
    ScreenRegistry::shared().registerScreen("UserInfoViewController", [&opened](const ScreenRequest& request) {
        opened.push_back(request);
        return ATViewController::create();
    });
    fake.respond("GET", kMemberDeck, deckReply(6, 6));
    signIn();
    // The first button found on a card is the one that opens the profile, not the greeting button
    // in its foot.
    ASSERT_TRUE(driver.tap(kit::testing::UiDriver(card(0)).findByType<kit::ui::Button>()));
    settle();
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_TRUE(opened[0].member);
    EXPECT_EQ(opened[0].member->uid, 500u);
    EXPECT_EQ(opened[0].comeFrom, 0u);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    // The home keeps the bar hidden for itself, so it has to come back for the pushed screen.
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(events(), (std::vector<std::string> { "MatchProfile" }));
}

} // namespace zelmora::testing
