/*
 * Drives the shake screen from injected accelerometer samples to the member card and the profile
 * behind it, with a fake transport answering the report and the query. Each test opens the screen,
 * injects samples and turns the main run loop by hand: a strong sample sends a report, the query
 * follows three seconds later, and its answer puts up the card or a tip. The fixture holds the two
 * canned replies, which a test may change between shakes. The motion manager, screen registry and
 * shared data are process-wide, so the fixture resets them after every test.
 */
#include "Square/SquareShakeViewController.h"

#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "Square/SquareScreens.h"
#include "Square/SquareShakeUserInfoView.h"
#include "tests/Parent/OverlayTestSupport.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/UrlEscaping.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SystemSound.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <thread>

namespace zelmora::testing {
namespace {

using kit::services::Acceleration;
using kit::services::MotionManager;
using kit::testing::FakeReply;
using kit::testing::FakeRequest;

constexpr const char* kReportPath = "/geo/userShakeRpt.php";
constexpr const char* kQueryPath = "/geo/userShakeGet.php";
// The key "1234" becomes the member's uid and "dis" the distance, where 0.8 is shown as 800 m.
// There is no age or height here, so the tests expect 0 for both.
constexpr const char* kFound = R"({"code":0,"result":{"1234":{"nickname":"Lin","avatar":"http://img.test/1234.png",
    "dis":0.8,"edu":"40","income":"30","location":"11","sublocation":"1105"}}})";

// Takes the place of the profile screen and keeps the request it was opened with, so a test can
// read which member was passed on and from where.
class ProfileStandIn : public kit::ui::ViewController {
public:
    explicit ProfileStandIn(ScreenRequest asked)
        : request(std::move(asked))
    {
    }
    ScreenRequest request;
};

class SquareShakeViewControllerTest : public ::testing::Test {
protected:
    SquareShakeViewControllerTest()
    {
        MotionManager::reset();
        kit::DispatchQueue::setInlineMode(true);
        signInOverlayMember(me, 4242);
        auto device = ShareData::sharedInstance().deviceInfo();
        device->locationed = true;
        device->latitude = 39.9;
        device->longitude = 116.4;
        registerSquareScreens(ScreenRegistry::shared());
        // The lambda captures the fixture, so the registry must be reset before the fixture is
        // gone; the destructor does that.
        ScreenRegistry::shared().registerScreen("UserInfoViewController", [this](const ScreenRequest& request) {
            auto screen = std::make_shared<ProfileStandIn>(request);
            profiles.push_back(screen);
            return screen;
        });
        // report and query are read when a request arrives, not here, so a test can assign a new
        // reply and the next attempt gets it. Other paths, the avatar picture among them, get a
        // 404.
        fake.respondWith([this](const FakeRequest& request) {
            if (request.path == kReportPath)
                return report;
            if (request.path == kQueryPath)
                return query;
            return FakeReply::bytes("", "text/html", 404);
        });
        window->makeKeyAndVisible();
    }
    ~SquareShakeViewControllerTest() override
    {
        kit::DispatchQueue::setInlineMode(false);
        MotionManager::reset();
        ScreenRegistry::resetShared();
        ShareData::resetSharedInstance();
    }

    void open()
    {
        navigation = kit::ui::NavigationController::create(kit::ui::ViewController::create());
        window->setRootViewController(navigation);
        run();
        shake = SquareShakeViewController::create();
        navigation->pushViewController(shake, false);
        run();
    }

    static void run() { kit::RunLoop::main().runUntilIdle(); }
    static void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
    static void jolt(double x = 2.5) { MotionManager::injectSample({ x, 0, 0 }); }

    // Gives the query strings sent to path in readable form. A request without a query yields an
    // empty string, and one that cannot be unescaped yields "?", so the count of entries still
    // equals the count of requests.
    std::vector<std::string> queries(const char* path) const
    {
        std::vector<std::string> sent;
        for (const auto& request : fake.requestsTo(path))
            sent.push_back(kit::url::unescape(request.query.value_or("")).value_or("?"));
        return sent;
    }

    bool shaking() const
    {
        return driver.find([](const kit::ui::View& view) {
            auto picture = dynamic_cast<const kit::ui::ImageView*>(&view);
            return picture && picture->isAnimating();
        }) != nullptr;
    }

    std::shared_ptr<SquareShakeUserInfoView> card() const { return driver.findByType<SquareShakeUserInfoView>(); }

    // Idle: no shaking picture, no waiting text.
    void expectIdle() const
    {
        EXPECT_FALSE(shaking());
        EXPECT_FALSE(driver.findByText(kit::localized("shake_loading")));
    }

    // Idle, and a jolt now starts an attempt at once (which then runs on).
    void expectReady()
    {
        // Compares counts rather than expecting one report, as earlier shakes in the same test may
        // have sent some. The jolt raises the total by one, which later checks in the caller must
        // include.
        expectIdle();
        const size_t before = queries(kReportPath).size();
        jolt();
        run();
        EXPECT_EQ(queries(kReportPath).size(), before + 1) << "the jolt starts an attempt";
    }

    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    std::shared_ptr<UserInfo> me = std::make_shared<UserInfo>();
    std::shared_ptr<kit::ui::Window> window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
    std::shared_ptr<kit::ui::NavigationController> navigation;
    std::shared_ptr<SquareShakeViewController> shake;
    std::vector<std::shared_ptr<ProfileStandIn>> profiles;
    FakeReply report = FakeReply::json(R"({"code":0})");
    FakeReply query = FakeReply::json(kFound);
    kit::testing::UiDriver driver;
};

TEST_F(SquareShakeViewControllerTest, onlyAJoltAlongXAboveTheThresholdStartsAnAttempt)
{
    open();
    EXPECT_EQ(shake->title(), kit::localized("square_shake_title"));
    EXPECT_EQ(shake->adTag(), 503);
    expectIdle();
    // The limit itself is not enough: 1.8 and -1.8 do nothing, while -1.81 below starts an
    // attempt. Movement along y or z is ignored, even at 3.
    for (Acceleration weak : { Acceleration { 1.8, 0, 0 }, Acceleration { -1.8, 0, 0 }, Acceleration { 0, 3, 0 },
             Acceleration { 0, 0, -3 } }) {
        MotionManager::injectSample(weak);
        run();
    }
    EXPECT_TRUE(fake.requests().empty());
    expectIdle();

    jolt(-1.81);
    EXPECT_TRUE(shaking());
    EXPECT_TRUE(driver.findByText(kit::localized("shake_loading")));
    EXPECT_FALSE(card());
    ASSERT_EQ(kit::ui::SystemSound::playedSounds().size(), 1u);
    EXPECT_GE(kit::ui::SystemSound::playedSounds()[0], kit::ui::SystemSound::kFirstFileSoundId)
        << "the shake sound, made from its file";
    jolt(); // The gate is closed: a second jolt starts nothing.
    run();
    // One entry shows that the second jolt sent nothing. The location has lng before lat, each
    // with six decimals, so 116.4 is sent as 116.400000.
    EXPECT_EQ(queries(kReportPath),
        (std::vector<std::string> { R"(uid=4242&token=t1&loc={"lng":116.400000,"lat":39.900000})" }));
}

TEST_F(SquareShakeViewControllerTest, theQueryFollowsTheReportThreeSecondsLaterAndShowsTheMember)
{
    open();
    jolt();
    run();
    // 2.9 s is just short of the three-second wait and the further 0.2 s passes it, 3.1 in all,
    // which pins the delay from both sides.
    advance(2.9);
    EXPECT_TRUE(queries(kQueryPath).empty());
    advance(0.2);
    EXPECT_EQ(queries(kQueryPath),
        (std::vector<std::string> { R"(uid=4242&token=t1&loc={"lng":116.400000,"lat":39.900000}&act=nearby)" }));
    run();
    advance(1);

    ASSERT_TRUE(card());
    EXPECT_EQ(kit::testing::UiDriver::textsOf(*card()), (std::vector<std::string> { "", "800 m away" }))
        << "no age, height or place known; the distance";
    EXPECT_EQ(card()->frame().origin.y, shake->view()->bounds().height() - 70);
    EXPECT_EQ(fake.requestsTo("/1234.png").size(), 1u) << "the card's avatar";

    // The next shake works at once; the old card goes while that attempt runs.
    expectReady();
    EXPECT_FALSE(card());
    advance(3.1);
    run();
    ASSERT_TRUE(card());

    ASSERT_TRUE(driver.tap(card()));
    run();
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0]->request.comeFrom, 503u);
    const auto& member = profiles[0]->request.member;
    ASSERT_TRUE(member);
    EXPECT_EQ(member->uid, 1234u);
    EXPECT_EQ(member->nickName, "Lin");
    EXPECT_EQ(member->age, 0u);
    EXPECT_EQ(member->height, 0u);
    EXPECT_FLOAT_EQ(member->distance, 0.8f);
    EXPECT_EQ(member->subLocation, "1105");

    // Back from the profile the next shake works at once too.
    navigation->popViewControllerAnimated(false);
    run();
    expectReady();
    // Three reports: the first jolt and one from each expectReady().
    EXPECT_EQ(queries(kReportPath).size(), 3u);
}

TEST_F(SquareShakeViewControllerTest, aRefusedOrEmptyAttemptSaysSoAndTheNextShakeWorks)
{
    // An empty tipText means that some tip must show, whatever its wording. The refused query
    // carries a member in its result, so that case shows that a non-zero code wins over the data.
    struct Case {
        const char* name;
        FakeReply report;
        FakeReply query;
        std::string tipText;
    } cases[] = {
        { "report without code", FakeReply::json("{}"), FakeReply::json(kFound), kit::localized("shake_fail_msg") },
        { "report refused", FakeReply::json(R"({"code":1})"), FakeReply::json(kFound),
            kit::localized("shake_fail_msg") },
        { "empty result", FakeReply::json(R"({"code":0})"), FakeReply::json(R"({"code":0,"result":{}})"),
            kit::localized("shake_fail_msg") },
        { "query refused", FakeReply::json(R"({"code":0})"), FakeReply::json(R"({"code":3,"result":{"1":{}}})"),
            kit::localized("shake_fail_msg") },
        { "no dictionary", FakeReply::json(R"({"code":0})"), FakeReply::json("[1,2]"),
            kit::localized("shake_fail_msg") },
        { "report lost", FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet), FakeReply::json(kFound), "" },
    };
    open();
    size_t reports = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        report = c.report;
        query = c.query;
        jolt();
        run();
        auto told = shownTip(shake.get()); // A refused report is told at once,
        if (told.empty()) {                // a refused query 3 s later.
            advance(3.1);
            run();
            told = shownTip(shake.get());
        }
        EXPECT_EQ(queries(kReportPath).size(), ++reports) << "the shake was taken";
        if (c.tipText.empty())
            EXPECT_FALSE(told.empty());
        else
            EXPECT_EQ(told, c.tipText);
        EXPECT_FALSE(card());
        expectIdle();
        // Gives the tip time to go. One still showing would be taken for the next case's answer,
        // and the wait for its query would be skipped.
        advance(3);
    }
    expectReady(); // Also after the last case.
}

TEST_F(SquareShakeViewControllerTest, aSensorErrorStopsTheUpdatesUntilTheScreenShowsAgain)
{
    open();
    MotionManager::injectError(kit::Error { 1, "The sensor failed" });
    run();
    EXPECT_EQ(shownTip(shake.get()), "The sensor failed");
    jolt();
    run();
    EXPECT_TRUE(queries(kReportPath).empty()) << "no updates after the error";
    // Covering the screen and coming back makes it appear again, which is what restarts the
    // updates after an error.
    navigation->pushViewController(kit::ui::ViewController::create(), false);
    run();
    navigation->popViewControllerAnimated(false);
    run();
    expectReady();
}

TEST_F(SquareShakeViewControllerTest, aScreenClosedDuringAnAttemptAsksAndShowsNothingMore)
{
    open();
    jolt();
    run();
    ASSERT_EQ(queries(kReportPath).size(), 1u);
    navigation->popViewControllerAnimated(false);
    run();
    // The fixture holds a reference of its own, which has to go as well before expired() can tell
    // whether the wait for the query or a sensor callback keeps the screen alive.
    std::weak_ptr<SquareShakeViewController> gone = shake;
    shake.reset();
    run();
    EXPECT_TRUE(gone.expired());
    // Four seconds is past the three-second wait, so a query left over from the closed screen
    // would have been sent by now.
    advance(4);
    EXPECT_TRUE(queries(kQueryPath).empty());
    jolt(); // No screen listens any more.
    run();
    EXPECT_EQ(queries(kReportPath).size(), 1u);
}

// Samples come on the sensor's own thread while the main loop turns.
TEST_F(SquareShakeViewControllerTest, samplesFromTheSensorThreadStartOneAttempt)
{
    open();
    // The samples run from 2.0 to 3.9, all above the limit, so each could start an attempt on its
    // own and only the closed gate holds the other nineteen back.
    std::thread sensor([] {
        for (int i = 0; i < 20; ++i)
            jolt(2 + i * 0.1);
    });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([this] { return !queries(kReportPath).empty(); }, 10));
    sensor.join();
    run();
    EXPECT_EQ(queries(kReportPath).size(), 1u);
    EXPECT_EQ(kit::ui::SystemSound::playedSounds().size(), 1u);
}

} // namespace
} // namespace zelmora::testing
