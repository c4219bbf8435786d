/*
 * Checks what a base screen offers its subclasses: timed notices, the network indicator, usage
 * statistics, navigation bar style and the bookkeeping of overlays. The fixture installs a
 * recording application delegate, loads a small screen subclass and moves time by hand through the
 * main run loop. Requests go through the screen's action queue to a fake transport, and the
 * replies come back to the screen as its callbacks, which close or replace the notice. The notice
 * and the queue together decide when the indicator goes off.
 */
#include "Parent/ATViewController.h"

#include "Common/WaitingAlertViewController.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/ScreenOverlay.h"
#include "tests/Common/WaitingAlertTestSupport.h"

#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/services/UsageStatistics.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <gtest/gtest.h>

using namespace zelmora;
using kit::services::StatisticsEntry;
using kit::services::UsageStatistics;
using kit::testing::FakeReply;
using zelmora::testing::tipPicture;
using zelmora::testing::tipSpins;
using zelmora::testing::tipText;

namespace {

// Implements both interfaces in one object, so the application's delegate can also answer the
// AppDelegateServices calls. Just the requested bar styles are recorded; the other calls do
// nothing.
class FakeAppDelegate : public kit::ui::ApplicationDelegate, public AppDelegateServices {
public:
    void setNavigationBarStyle(int style) override { styles.push_back(style); }
    void gotoView(int, const std::optional<std::string>&) override { }
    void switchToLoginView(unsigned) override { }
    void openWriteMailViewToUser(std::shared_ptr<UserInfo>, int, unsigned) override { }
    std::vector<int> styles;
};

// A screen as features write them: base callback first, then close the waiting notice.
class ListScreen : public ATViewController {
public:
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override
    {
        ATViewController::tHttpAsyncActionSucess(catalog, value);
        closeWaitingAlertView();
    }
    // Sends a GET through the screen's own queue with the screen's action delegate, so replies
    // reach the callbacks above. The catalog number comes back with the reply and tells requests
    // apart.
    void request(uint32_t catalog, const char* path)
    {
        (void)actionQueue()->addTAction(THttpAsyncAction::create(std::string("http://127.0.0.1") + path, "GET",
            std::nullopt, catalog, actionDelegate()));
    }
};

// Writes down the calls it gets from the screen. The screen holds its overlays by shared pointer,
// so the way back is a raw pointer; a shared one would form a cycle and keep both alive.
class RecordingOverlay : public ScreenOverlay {
public:
    RecordingOverlay(std::string name, std::shared_ptr<std::vector<std::string>> journal, ATViewController* screen,
        ATViewController::OverlayKind kind)
        : m_name(std::move(name))
        , m_journal(std::move(journal))
        , m_screen(screen)
        , m_kind(kind)
    {
    }
    void cancelForDisappearingScreen() override
    {
        // The journal entry comes first because dropOverlay may release the last reference to this
        // object. Nothing may touch a member after that call.
        m_journal->push_back(m_name + " cancelled");
        m_screen->dropOverlay(m_kind); // Reports back at once, as the components do.
    }
    // Runs while the screen is being destroyed, so it must not use m_screen.
    void clearScreenDelegate() override { m_journal->push_back(m_name + " delegate cleared"); }

private:
    std::string m_name;
    std::shared_ptr<std::vector<std::string>> m_journal;
    ATViewController* m_screen;
    ATViewController::OverlayKind m_kind;
};

// The platform reset is the first member, so it is in place before the application, the transport
// and the screen are used.
struct ATViewControllerTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    std::shared_ptr<FakeAppDelegate> appDelegate = std::make_shared<FakeAppDelegate>();
    std::shared_ptr<ListScreen> screen = std::make_shared<ListScreen>();

    ATViewControllerTest()
    {
        // The statistics log is shared by the whole process; it is emptied before and after each
        // test so that no entries carry over.
        UsageStatistics::reset();
        kit::ui::Application::sharedApplication().setDelegate(appDelegate);
        // Loads the view, and with it the tip box that tipShown looks at.
        screen->view();
    }
    ~ATViewControllerTest() override { UsageStatistics::reset(); }

    bool tipShown() const { return !screen->tipViewCtr()->view()->isHidden(); }
    bool indicatorOn() const { return kit::ui::Application::sharedApplication().isNetworkActivityIndicatorVisible(); }
    void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
    // Turns each log entry into "name/label", for example "501/tap", so a whole sequence can be
    // compared at once.
    static std::vector<std::string> events()
    {
        std::vector<std::string> lines;
        for (const auto& entry : UsageStatistics::shared().log())
            lines.push_back(entry.name + "/" + entry.label);
        return lines;
    }
};

} // namespace

TEST_F(ATViewControllerTest, theTipBoxClosesTwoSecondsAfterTheLastTimedNotice)
{
    struct Step {
        // The words are matched one by one further down, and a word that matches none of them is
        // treated as a wait.
        const char* action; // A notice, "close", "cancel", or "wait" for `seconds`.
        double seconds;
        bool shownAfter;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // In the first case the success would close at 2 seconds, but the failure at 1.5 moves that to
    // 3.5: the box is still up at 3.4 and gone 0.1 later. In the second, the spinner shown at 1
    // second does not move the failure's close at 2. In the last, a close left over from the
    // success would take the spinner away within the five seconds.
    const Case cases[] = {
        { "a failure restarts the close of a success",
            { { "success", 0, true }, { "wait", 1.5, true }, { "failure", 0, true }, { "wait", 1.9, true },
                { "wait", 0.1, false } } },
        { "a spinner after a notice closes with that notice",
            { { "failure", 0, true }, { "wait", 1, true }, { "waiting", 0, true }, { "wait", 1, false } } },
        { "a spinner alone stays until closed",
            { { "waiting", 0, true }, { "wait", 60, true }, { "close", 0, false } } },
        { "cancelling the requests closes the spinner", { { "waiting", 0, true }, { "cancel", 0, false } } },
        { "closing early leaves no close behind",
            { { "success", 0, true }, { "close", 0, false }, { "waiting", 0, true }, { "wait", 5, true } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one screen, and the last one leaves its spinner up, so each starts from
        // a closed box.
        screen->closeWaitingAlertView();
        for (const auto& step : c.steps) {
            std::string action = step.action;
            SCOPED_TRACE(action);
            if (action == "success")
                screen->showSucessAlert("Saved");
            else if (action == "failure")
                screen->showFailedAlert("Failed");
            else if (action == "waiting")
                screen->showWaitingView(std::nullopt);
            else if (action == "close")
                screen->closeWaitingAlertView();
            else if (action == "cancel")
                screen->cancelAllActions();
            else
                advance(step.seconds);
            // Checked after each step, so a box that closes too early is caught at the step where
            // it happens.
            EXPECT_EQ(tipShown(), step.shownAfter);
        }
    }
}

TEST_F(ATViewControllerTest, theWaitingNoticeShowsTheSpinnerWithTheLoadingText)
{
    for (std::optional<std::string> text : { std::optional<std::string>(), std::optional<std::string>("") }) {
        screen->showWaitingView(text);
        EXPECT_EQ(tipText(*screen->tipViewCtr()), "Loading…");
        EXPECT_EQ(tipPicture(*screen->tipViewCtr()), "none");
        EXPECT_TRUE(tipSpins(*screen->tipViewCtr()));
    }
    // The same box is reused: the failure replaces both the loading text and the spinner.
    screen->showFailedAlert("No network");
    EXPECT_EQ(tipText(*screen->tipViewCtr()), "No network");
    EXPECT_EQ(tipPicture(*screen->tipViewCtr()), "alert_warning.png");

    // A view added later lies above the tip box, so showing a notice must bring the box to the
    // front again and stretch it over the whole view.
    auto cover = kit::ui::View::create({ 0, 0, 50, 50 });
    screen->view()->addSubview(cover); // Added by the subclass after the tip box.
    screen->showSucessAlert("Done");
    EXPECT_EQ(screen->view()->subviews().back(), screen->tipViewCtr()->view());
    EXPECT_EQ(screen->tipViewCtr()->view()->frame(), screen->view()->bounds());
}

TEST_F(ATViewControllerTest, theNetworkIndicatorStaysOnWhileAnyRequestIsQueued)
{
    // The different delays put the replies one second apart, which leaves a moment with one
    // request finished and the other still queued.
    fake.respond("GET", "/first.php", FakeReply::json(R"({"retcode":1})").after(1));
    fake.respond("GET", "/second.php", FakeReply::json(R"({"retcode":1})").after(2));
    fake.respond("GET", "/broken.php", FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost).after(1));

    screen->showWaitingView(std::nullopt);
    EXPECT_TRUE(indicatorOn());
    screen->request(1, "/first.php");
    screen->request(2, "/second.php");
    advance(1); // The first reply closes the notice, the second request still runs.
    EXPECT_FALSE(tipShown());
    EXPECT_TRUE(indicatorOn());
    // Asking for the indicator to stop has no effect while the second request is queued; it goes
    // off a second later, when the queue runs empty.
    screen->stopWaitingProcess();
    EXPECT_TRUE(indicatorOn());
    advance(1);
    EXPECT_FALSE(indicatorOn());
    EXPECT_TRUE(screen->actionQueue()->dicActions().empty());

    // Here the queue is empty again once the failure arrives, yet the indicator stays on. It goes
    // off with the notice two seconds later and not with the request.
    screen->startWaitingProcess();
    screen->request(3, "/broken.php");
    advance(1); // A failure shows its text for two seconds, and leaves the indicator to its close.
    EXPECT_TRUE(tipShown());
    EXPECT_NE(tipText(*screen->tipViewCtr()), "");
    EXPECT_TRUE(indicatorOn());
    EXPECT_TRUE(screen->actionQueue()->dicActions().empty());
    advance(2);
    EXPECT_FALSE(tipShown());
    EXPECT_FALSE(indicatorOn());

    screen->request(4, "/second.php");
    screen->showWaitingView("Sending");
    EXPECT_FALSE(indicatorOn()); // Only an idle queue turns it on here.
    screen->cancelAllActions();
    // Three seconds exceed the two-second delay of the cancelled request.
    advance(3);
    // Two successes, one failure and one cancelled request: the cancelled one counts because it
    // had been sent, and nothing was sent twice.
    EXPECT_EQ(fake.requests().size(), 4u);
}

TEST_F(ATViewControllerTest, aRequestFailingBeforeTheViewLoadsShowsItsNoticeOnTheLoadedView)
{
    fake.respond("GET", "/broken.php", FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost).after(1));
    // Unlike the fixture's screen, this one is not asked for its view, so showing the failure has
    // to load it.
    auto unshown = std::make_shared<ListScreen>();
    unshown->request(1, "/broken.php");
    advance(1);
    ASSERT_TRUE(unshown->isViewLoaded());
    EXPECT_FALSE(unshown->tipViewCtr()->view()->isHidden());
    EXPECT_NE(tipText(*unshown->tipViewCtr()), "");
}

TEST_F(ATViewControllerTest, statisticsUseTheScreenCodeAndFillMissingLabels)
{
    // Before an ad tag is set the screen code is 10000. It serves as the name, and also as the
    // label when none is given.
    screen->statTrackerEvent(std::optional<std::string>("tap"));
    screen->statTrackerEvent(std::nullopt);
    screen->setAdTag(501);
    screen->statTrackerEvent(std::optional<std::string>("tap"));
    // A missing name with a label given logs nothing, so the seven calls leave six entries.
    screen->statTrackerEvent(std::nullopt, "ignored");
    screen->statTrackerEvent("7001", std::nullopt);
    // Here the number becomes the name, and it fills in for a missing label: 12/12.
    screen->statTrackerEventAtModel(std::nullopt, 12);
    screen->statTrackerEventAtModel("photo", 12);
    EXPECT_EQ(events(), (std::vector<std::string> { "10000/tap", "10000/10000", "501/tap", "7001/7001", "12/12",
                            "12/photo" }));

    UsageStatistics::reset();
    // Page entries are named after the title, so it is set before the screen appears.
    screen->setTitle("Inbox");
    screen->beginAppearanceTransition(true, false);
    screen->endAppearanceTransition();
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
    auto log = UsageStatistics::shared().log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, StatisticsEntry::Kind::PageBegin);
    EXPECT_EQ(log[1].kind, StatisticsEntry::Kind::PageEnd);
    EXPECT_EQ(log[1].name, "Inbox");
}

TEST_F(ATViewControllerTest, entranceCodesMapToMailSources)
{
    // The values 511 and 515 mark both ends of the range 512 to 514, which maps to 5. Codes
    // without a source give 0, among them negative ones and the default screen code 10000.
    const std::pair<int, unsigned> cases[] = { { 0, 1 }, { 1, 3 }, { 2, 2 }, { 10, 4 }, { 511, 0 }, { 512, 5 },
        { 513, 5 }, { 514, 5 }, { 515, 0 }, { 3, 0 }, { -1, 0 }, { 10000, 0 } };
    for (auto [entrance, source] : cases) {
        SCOPED_TRACE(entrance);
        EXPECT_EQ(ATViewController::createMailSrcWithEntrance(entrance), source);
    }
}

TEST_F(ATViewControllerTest, appearanceAsksTheApplicationDelegateForTheBarStyle)
{
    screen->viewWillAppear(false);
    // Appearing asks for style 1 and picking a photo for style 2.
    screen->pickPhotoFrom(0);
    EXPECT_EQ(appDelegate->styles, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(screen->topOffSet(), 20);

    // On version 6 the bar style is left alone and the top offset is 0 instead of 20. The device
    // is configured before the new screen is made.
    kit::ui::Device::configure(kit::ui::DeviceConfiguration::phone4Inch().onVersion6());
    auto older = std::make_shared<ATViewController>();
    older->viewWillAppear(false);
    EXPECT_EQ(appDelegate->styles.size(), 2u);
    EXPECT_EQ(older->topOffSet(), 0);
    EXPECT_EQ(older->adTag(), 10000);

    kit::ui::Application::sharedApplication().setDelegate(nullptr); // No frame: nothing to ask.
    screen->viewWillAppear(false);
}

TEST_F(ATViewControllerTest, aSecondOverlayOfAKindIsRefusedAndRunningOnesAreCancelledOnDisappearing)
{
    using Kind = ATViewController::OverlayKind;
    auto journal = std::make_shared<std::vector<std::string>>();
    auto overlay = [&](const char* name, Kind kind) {
        return std::make_shared<RecordingOverlay>(name, journal, screen.get(), kind);
    };
    auto purchase = overlay("purchase", Kind::Purchase);
    EXPECT_TRUE(screen->beginOverlay(Kind::Purchase, purchase));
    // The refused overlay leaves no trace: the first purchase stays in place, and the second does
    // not turn up in the journal.
    EXPECT_FALSE(screen->beginOverlay(Kind::Purchase, overlay("second purchase", Kind::Purchase)));
    EXPECT_EQ(screen->purchaseingViewController(), purchase);
    EXPECT_TRUE(screen->beginOverlay(Kind::Fate, overlay("fate", Kind::Fate)));
    EXPECT_FALSE(screen->beginOverlay(Kind::Fate, overlay("second fate", Kind::Fate)));
    EXPECT_TRUE(screen->beginOverlay(Kind::GiftShow, overlay("gift show", Kind::GiftShow)));
    EXPECT_TRUE(screen->beginOverlay(Kind::GiftIntercept, overlay("intercept", Kind::GiftIntercept)));

    // Each overlay drops itself from the screen during its own cancel call, so the screen's
    // records change while it works through them. The order is purchase, fate, intercept.
    screen->viewWillDisappear(false);
    EXPECT_EQ(*journal, (std::vector<std::string> { "purchase cancelled", "fate cancelled", "intercept cancelled" }));
    EXPECT_EQ(screen->purchaseingViewController(), nullptr);
    EXPECT_NE(screen->giftShowNavController(), nullptr); // The gift show runs on.
    // Cancelling freed the purchase slot, so a new one is accepted.
    EXPECT_TRUE(screen->beginOverlay(Kind::Purchase, overlay("next purchase", Kind::Purchase)));

    journal->clear();
    // Destroying the screen tells a running purchase to forget its delegate instead of cancelling
    // it. The gift show is still held at this point but gets no such call.
    screen.reset();
    EXPECT_EQ(*journal, (std::vector<std::string> { "next purchase delegate cleared" }));
}
