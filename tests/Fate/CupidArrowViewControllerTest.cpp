/*
 * Drives the cupid arrow page through its real view tree, on a scripted network and a clock that
 * the tests move by hand. A test stores a visit record, opens the page, taps the cupid with a
 * reply prepared, then advances the clock and reads the heart, the send button and the stored
 * record. The record outlives a page, so a second open() in one test is a later visit, and
 * visitedBefore() has to run before open() to count. The last test needs no page and checks the
 * error texts and the countdown format directly.
 */
#include "tests/Fate/FateTestSupport.h"

#include "Connect/ZelmoraEncrypt.h"
#include "Custom/GifImageView.h"
#include "Fate/CupidArrowViewController.h"
#include "Fate/CupidDate.h"
#include "Modal/DeviceInfo.h"

#include "kit/foundation/Date.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextView.h"

namespace zelmora::testing {

namespace {

constexpr const char* kCupidPath = "/msg/fatesend.php";

} // namespace

class CupidArrowViewControllerTest : public FateTest {
protected:
    // Another edition on another channel: the arrow names client 11 and channel 1 all the same.
    CupidArrowViewControllerTest()
    {
        share().deviceInfo()->clientID = 31;
        share().deviceInfo()->channelID = 7;
        kit::DispatchQueue::setInlineMode(true); // The page's GIFs decode at once.
    }
    // The mode is static and so outlives the fixture: left on, it would change how later tests in
    // the same process run their queued work.
    ~CupidArrowViewControllerTest() override { kit::DispatchQueue::setInlineMode(false); }

    // Builds a new page and makes it the window's root each time, so `page` and `driver` look at
    // the latest visit. The run() lets the work queued by opening finish before a test looks.
    void open()
    {
        page = CupidArrowViewController::create();
        navigation = kit::ui::NavigationController::create(page);
        appDelegate->m_window->setRootViewController(navigation);
        run();
    }
    // A member who has seen the rules, with the next use at `nextUse` if given.
    static void visitedBefore(std::optional<kit::Date> nextUse = std::nullopt)
    {
        // The inner parentheses keep the comma between the braces from splitting the macro's
        // argument in two.
        ASSERT_TRUE((CupidDate { true, nextUse }.write()));
    }
    // The cupid picture's target, which shoots.
    std::shared_ptr<kit::ui::View> target() const
    {
        return kit::testing::UiDriver(page->view()).findByText(text("square_qlove_title"));
    }
    std::shared_ptr<GifImageView> cupid() const
    {
        // The tappable text lies directly in the GIF view, so the picture is its parent. The
        // target must be present, and a parent of another type gives null.
        return std::dynamic_pointer_cast<GifImageView>(target()->superview());
    }
    // The reply has to be scripted before the tap, which starts the request. The run() moves no
    // time on, so a delayed reply or the two-second hold still needs advance().
    void shoot(kit::testing::FakeReply reply)
    {
        fake.respond("GET", kCupidPath, std::move(reply));
        ASSERT_TRUE(driver.tap(target()));
        run();
    }
    // What the send button says: how to use the arrow, or the time until the next use.
    std::string buttonText() const
    {
        auto inButton = driver.find([](const kit::ui::View& view) {
            auto parent = view.superview();
            return dynamic_cast<const kit::ui::TextView*>(&view) && parent
                && dynamic_cast<const kit::ui::Button*>(parent.get());
        });
        return inButton ? std::static_pointer_cast<kit::ui::TextView>(inButton)->text() : "<none>";
    }
    bool heartShown() const { return picture("square_cupid_BigHeart") != nullptr; }
    std::shared_ptr<kit::ui::View> rules() const
    {
        return driver.findByText(text(CupidArrowViewController::kRulesTextKey));
    }
    static kit::Date now() { return kit::Date::now(); }

    std::shared_ptr<CupidArrowViewController> page;
    std::shared_ptr<kit::ui::NavigationController> navigation;
};

// No record is written beforehand, which is what makes this a first visit. Showing the rules sets
// the flag but no date, so reading them doesn't start a wait.
TEST_F(CupidArrowViewControllerTest, theFirstVisitShowsTheRulesAndRecordsOnlyThat)
{
    open();
    ASSERT_TRUE(rules());
    auto record = CupidDate::read();
    EXPECT_TRUE(record.usedCupidArrow);
    EXPECT_FALSE(record.date);
    EXPECT_EQ(buttonText(), text("square_cupid_senddesc")) << "the arrow can be used";
    ASSERT_TRUE(driver.tap(rules()));
    EXPECT_FALSE(rules());

    open(); // The second visit: no rules.
    EXPECT_FALSE(rules());
}

// The rules cover the whole page: the page's pictures under them (its full-screen backdrop, the
// hearts' frames, the cupid) are not decoded until the rules go, and the backdrop is not kept while
// the rules button covers the page again. A later visit, which opens without rules, shows them at once.
TEST_F(CupidArrowViewControllerTest, thePageUnderTheRulesIsNotDecodedUntilTheyGo)
{
    // Adds up the frames held by every GIF view in the window. Zero means that none of them has
    // decoded anything, even though the views may already exist.
    auto gifFrames = [this] {
        size_t frames = 0;
        for (const auto& gif : driver.findAllByType<GifImageView>())
            frames += gif->imagesAry().size();
        return frames;
    };
    open();
    ASSERT_TRUE(rules());
    EXPECT_EQ(pictures("square_cupidBg.jpg").size(), 0u);
    EXPECT_EQ(gifFrames(), 0u);
    ASSERT_TRUE(driver.tap(rules()));
    run();
    EXPECT_EQ(pictures("square_cupidBg.jpg").size(), 1u);
    // Kept as the baseline: the later visit must hold exactly as many frames as this one did after
    // its rules closed.
    const size_t shownFrames = gifFrames();
    EXPECT_GT(shownFrames, 3u) << "the hearts' frames and the cupid";
    EXPECT_EQ(cupid()->imagesAry().size(), 1u) << "still until it flies";

    open(); // A later visit; the rules button covers the page again.
    EXPECT_EQ(pictures("square_cupidBg.jpg").size(), 1u);
    EXPECT_EQ(gifFrames(), shownFrames);
    page->showHintRulesView();
    run();
    EXPECT_EQ(pictures("square_cupidBg.jpg").size(), 0u);
    // No run() follows, so the backdrop must be back by the time this call returns.
    page->dismissHintRulesView();
    EXPECT_EQ(pictures("square_cupidBg.jpg").size(), 1u);
}

TEST_F(CupidArrowViewControllerTest, aMaleMemberSeesTheBottomHintAndAFemaleMemberDoesNot)
{
    visitedBefore();
    open();
    EXPECT_TRUE(driver.findByText(text("square_cupid_maleSendHint")));
    // The fixture's member starts as "m". The change comes before the second open(), so that the
    // new page is built for a woman.
    member->sex = "f";
    open();
    EXPECT_FALSE(driver.findByText(text("square_cupid_maleSendHint")));
}

TEST_F(CupidArrowViewControllerTest, theReplyShowsNoSoonerThanTwoSecondsAfterTheTap)
{
    struct Case {
        double replyAfter;
        double shownAt;
    };
    for (const auto& c : { Case { 0.5, 2.0 }, Case { 3.0, 3.0 } }) {
        SCOPED_TRACE(c.replyAfter);
        visitedBefore();
        open();
        shoot(kit::testing::FakeReply::json(R"({"retcode":1})").after(c.replyAfter));
        EXPECT_TRUE(cupid()->animated());
        advance(c.shownAt - 0.1);
        EXPECT_FALSE(heartShown());
        advance(0.2);
        EXPECT_TRUE(heartShown());
        EXPECT_FALSE(cupid()->animated());
    }
    const auto query = queriesTo(kCupidPath).back();
    EXPECT_EQ(query,
        "deviceinfo=" + escaped(ZelmoraEncrypt::currentMachine() + "_7.0")
            + "&uid=4242&token=t1&clientid=11&channelid=1");
}

TEST_F(CupidArrowViewControllerTest, aSuccessWaitsADayCountingDownMinuteByMinute)
{
    visitedBefore();
    open();
    shoot(kit::testing::FakeReply::json(R"({"retcode":1,"error":1101})")); // retcode 1 wins.
    advance(2.0);
    // Read after the two seconds have passed, so the day runs from the moment the outcome shows
    // and not from the tap.
    const auto expectedNext = now().addingTimeInterval(86400);
    EXPECT_EQ(CupidDate::read().date, expectedNext);
    advance(3.0); // The countdown takes the heart away.
    EXPECT_FALSE(heartShown());
    // Three seconds into the wait 86397 s are left, which is 23h 59m 57s; the seconds are dropped,
    // not rounded. A minute later 86337 s are left, hence 23h 58m.
    EXPECT_EQ(buttonText(), "\n23h 59m\nuntil next use");
    ASSERT_TRUE(driver.tap(target())); // Waiting: ignored.
    run();
    EXPECT_EQ(queriesTo(kCupidPath).size(), 1u);
    advance(60);
    EXPECT_EQ(buttonText(), "\n23h 58m\nuntil next use");
    advance(86400);
    EXPECT_EQ(buttonText(), text("square_cupid_senddesc"));
    shoot(kit::testing::FakeReply::json(R"({"retcode":1})"));
    EXPECT_EQ(queriesTo(kCupidPath).size(), 2u) << "the arrow can be used again";
}

TEST_F(CupidArrowViewControllerTest, aStoredDateMoreThanADayAheadIsCut)
{
    visitedBefore(now().addingTimeInterval(25 * 3600));
    open();
    // 25 hours were stored, and opening the page alone writes the shortened date back, without any
    // shot.
    EXPECT_EQ(CupidDate::read().date, now().addingTimeInterval(86400));
    EXPECT_EQ(buttonText(), "\n24h 0m\nuntil next use");
    advance(1);
    advance(59);
    // The two steps make 60 s, leaving 86340 s, which is exactly 23h 59m.
    EXPECT_EQ(buttonText(), "\n23h 59m\nuntil next use");
}

TEST_F(CupidArrowViewControllerTest, aFailureShowsItsReasonAndLeavesTheArrowUsable)
{
    visitedBefore();
    open();
    shoot(kit::testing::FakeReply::json(R"({"retcode":0,"error":1101})"));
    advance(2.0);
    ASSERT_TRUE(heartShown());
    EXPECT_FALSE(cupid()->animated());
    // A little over four seconds after the heart appeared it must be gone again. No date was
    // stored, so the button goes back to its usual text.
    advance(3.0 + 1.0 + 0.1);
    EXPECT_FALSE(heartShown());
    EXPECT_FALSE(CupidDate::read().date);
    EXPECT_EQ(buttonText(), text("square_cupid_senddesc")) << "the arrow stays usable";

    // Unlike a refusal from the service, a lost request doesn't wait for the two seconds: no
    // advance() comes before the checks.
    shoot(kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    EXPECT_TRUE(heartShown()) << "a failed request shows at once";
    EXPECT_FALSE(shownTip(page.get()).empty());
}

TEST_F(CupidArrowViewControllerTest, missingStampsOfferTheProductsWithoutAHeart)
{
    visitedBefore();
    open();
    // Error 1102 takes a path of its own: an alert comes up in place of the heart, and the cupid
    // stops so that it can be tapped again.
    shoot(kit::testing::FakeReply::json(R"({"retcode":0,"error":1102})"));
    advance(2.0);
    EXPECT_FALSE(heartShown());
    EXPECT_TRUE(kit::ui::AlertPresenter::shared().topView() != nullptr);
    EXPECT_FALSE(cupid()->animated()) << "the member may tap again";
}

TEST(CupidArrowTexts, errorCodesAndCountdown)
{
    const std::pair<int, const char*> errors[] = { { 1100, "more_cupid_notLogin" }, { 1101, "more_cupid_repeat" },
        { 1103, "more_cupid_systemWrong" }, { 1104, "square_cupid_square_failHint" }, { 1105, "more_cupid_sucessUser" },
        { 1106, "more_cupid_wrongUser" }, { 1107, "more_cupid_blankUser" }, { 1108, "more_cupid_freque" },
        { 0, "square_cupid_square_failHint" }, { 42, "square_cupid_square_failHint" } };
    for (const auto& [error, key] : errors)
        EXPECT_EQ(CupidArrowViewController::failureTextForError(error), kit::localized(key)) << error;
    // 1102 has no failure text because it leads to the product offer. 1104, 0 and the unknown 42
    // share the general text.
    EXPECT_FALSE(CupidArrowViewController::failureTextForError(1102));

    // Hours and minutes are cut down, never rounded up: 86399.9 s stays at 23h 59m, 7260.5 s is 2h
    // 1m, and under a minute reads 0h 0m.
    const std::pair<double, const char*> left[] = { { 86399.9, "\n23h 59m\nuntil next use" },
        { 3600, "\n1h 0m\nuntil next use" }, { 7260.5, "\n2h 1m\nuntil next use" },
        { 59.9, "\n0h 0m\nuntil next use" } };
    for (const auto& [seconds, shown] : left)
        EXPECT_EQ(CupidArrowViewController::countdownText(seconds), shown) << seconds;
}

} // namespace zelmora::testing
