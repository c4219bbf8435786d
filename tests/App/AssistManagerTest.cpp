/*
 * Checks the assistant's work outside the splash images, the archives and the location: start-up
 * requests, the install report, version checks, mail counts, push registration, click records, the
 * avatar and the alerts and badges that follow from replies. The fixture makes no assistant, so
 * each test makes its own and then moves the clock or hands in a reply. Most checks compare the
 * exact query text, so a changed parameter or a changed order shows at once. Work reaches the
 * server by three routes: immediately, after a delay or timer tick, and from the install report's
 * own thread.
 */
#include "App/AssistRequests.h"
#include "Modal/InterceptProducts.h"
#include "tests/App/AssistTestSupport.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Paths.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TabBarItem.h"

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;

// Digests written out, so that a change in how they are made shows here.
constexpr const char* kVersionCheckToken = "fd720f32bbfcb8ee240672f9eaf832e1"; // MD5 of "DEV-1zelmoraupdate1"
constexpr const char* kHashedIsu = "A5CB278A6AB9A7F8A5614DEA3423CBCA";         // MD5 of "DEV-1", upper case

// Written once a report has succeeded; while it exists, a start sends no report.
std::filesystem::path installMarker() { return kit::Paths::documents() / "admob_app_open"; }

// Joining that thread is how a test knows the report has ended. `assistant` is empty afterwards,
// so a test that goes on has to call makeAssistant first.
class AssistManagerTest : public AssistTest {
protected:
    // The install report runs on its own thread; the assistant joins it when it goes.
    void finishInstallReport() { assistant.reset(); }
};

TEST_F(AssistManagerTest, startUpAsksForSplashVersionAndPacksAndReportsTheInstallation)
{
    fake.respond("GET", "/f0", FakeReply::bytes("ok", "text/plain"));
    makeAssistant()->stratWork();
    run();

    // Nobody is signed in, so uid and token are missing from the query; with a member they follow
    // at its end.
    EXPECT_EQ(sent("/mobile/ios_qdhm.php"),
        std::vector<std::string> {
            "action=ios_qdhm&fun=list&ver=3.2.0&clientid=11&channelid=1&width=640&height=1136&animationid=0&lang=en" });
    EXPECT_EQ(sent("/mobile/get_version.php"),
        std::vector<std::string> {
            std::string("version=3.2.0&deviceid=DEV-1&channelid=1&token=") + kVersionCheckToken + "&clientid=11&lang=en" });
    ASSERT_EQ(fake.requestsTo("/photo/http_empack_list.php").size(), 1u);
    EXPECT_FALSE(fake.requestsTo("/photo/http_empack_list.php")[0].query);

    // The report's requests are read after the join, since its thread may add to them at a time
    // `run` does not control.
    finishInstallReport();
    ASSERT_EQ(fake.requestsTo("/f0").size(), 1u);
    EXPECT_EQ(fake.requestsTo("/f0")[0].url,
        std::string("http://127.0.0.1:18085/f0?isu=") + kHashedIsu + "&md5=1&app_id=100000001");
    EXPECT_TRUE(kit::FileManager::fileExists(installMarker()));

    makeAssistant()->stratWork();
    finishInstallReport();
    EXPECT_EQ(fake.requestsTo("/f0").size(), 1u);
}

TEST_F(AssistManagerTest, anInstallReportThatFailsIsSentAgainAtTheNextStart)
{
    struct Case {
        const char* name;
        FakeReply reply;
    };
    // A report counts as delivered with a good status and a body that is not empty: "ok" with
    // status 500 fails, and so does an empty reply.
    const Case cases[] = {
        { "an error status", FakeReply::bytes("ok", "text/plain", 500) },
        { "an empty body", FakeReply::bytes("", "text/plain") },
        { "no connection", FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        fake.respond("GET", "/f0", c.reply);
        // A new assistant stands for the next start. Had the case before left the marker, this one
        // would send nothing.
        makeAssistant()->stratWork();
        finishInstallReport();
        EXPECT_EQ(fake.requestsTo("/f0").size(), 1u);
        EXPECT_FALSE(kit::FileManager::fileExists(installMarker()));
    }
}

TEST_F(AssistManagerTest, anEmptyInstallReportHostTurnsTheReportOff)
{
    AppSettings settings;
    settings.installReportHost.clear();
    AppSettings::setShared(settings);
    makeAssistant()->stratWork();
    finishInstallReport();
    EXPECT_TRUE(fake.requestsTo("/f0").empty());
}

TEST_F(AssistManagerTest, theVersionIsCheckedOncePerDayEvenWhenTheCheckFails)
{
    fake.respond("GET", "/mobile/get_version.php", FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost));
    setNow(2026, 3, 10, 9);
    makeAssistant()->checkNewVersion();
    run();
    // The day is noted although the request failed, which is why the call at 23:59 asks for
    // nothing.
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("CheckNewVersionDate"), "2026-03-10");

    setNow(2026, 3, 10, 23, 59);
    assistant->checkNewVersion();
    // Two minutes after the last call but on another date: calendar days count, not 24 hours. With
    // the first check that makes two requests.
    setNow(2026, 3, 11, 0, 1);
    assistant->checkNewVersion();
    run();
    EXPECT_EQ(fake.requestsTo("/mobile/get_version.php").size(), 2u);

    // The stored day keeps the platform's week-based year: the last days of December belong to
    // the next year's first week.
    setNow(2026, 12, 27);
    assistant->checkNewVersion();
    // 27 December 2026 is a Sunday, and the week it opens contains 1 January 2027. The year is
    // therefore written as 2027 while month and day stay as they are.
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("CheckNewVersionDate"), "2027-12-27");
}

TEST_F(AssistManagerTest, versionRepliesMarkANewVersionAndOfferIt)
{
    struct Case {
        const char* reply;
        bool hasNewVersion;
        // In the form shownAlert gives: title, message and buttons with bars between them. Without
        // "msg" the message is empty, which leaves two spaces between the bars.
        const char* alert;
    };
    // Code 3 sets the mark silently, 2 forces the update and 1 offers it; 0 and a reply without a
    // code clear the mark.
    const Case cases[] = {
        { R"({"retcode":3})", true, "(none)" },
        { R"({"retcode":2,"url":"http://store.example/app","msg":"Please update"})", true,
            "This version is no longer supported | Please update | Quit, Update" },
        { R"({"retcode":1,"url":"http://store.example/app"})", true,
            "A new version is available |  | Later, Update now" },
        { R"({"retcode":0})", false, "(none)" },
        { R"({})", false, "(none)" },
    };
    makeAssistant();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        kit::ui::AlertPresenter::shared().reset();
        // Starting from the opposite value shows that the reply sets the mark in both directions
        // and does not just leave it.
        device().hasNewVersion = !c.hasNewVersion;
        assistant->checkNewVersionReturn(*kit::parseJson(c.reply));
        EXPECT_EQ(device().hasNewVersion, c.hasNewVersion);
        EXPECT_EQ(shownAlert(), c.alert);
    }
}

TEST_F(AssistManagerTest, aForcedUpdateEndsTheProcessWhicheverButtonIsPressed)
{
    auto& application = kit::ui::Application::sharedApplication();
    makeAssistant()->checkNewVersionReturn(*kit::parseJson(R"({"retcode":1,"url":"http://store.example/app"})"));
    pressAlertButton(0); // "Later"
    EXPECT_TRUE(application.openedURLs().empty());
    assistant->checkNewVersionReturn(*kit::parseJson(R"({"retcode":1,"url":"http://store.example/app"})"));
    pressAlertButton(1); // "Update now"
    EXPECT_EQ(application.openedURLs(), std::vector<std::string> { "http://store.example/app" });
    // Exits are noted in `exits` in place of ending the process; an optional update adds none,
    // whichever button is pressed.
    EXPECT_TRUE(exits.empty());

    assistant->checkNewVersionReturn(*kit::parseJson(R"({"retcode":2,"url":"http://store.example/v4"})"));
    pressAlertButton(0); // "Quit"
    EXPECT_EQ(exits, std::vector<int> { 0 });
    EXPECT_EQ(application.openedURLs().size(), 1u);
    assistant->checkNewVersionReturn(*kit::parseJson(R"({"retcode":2,"url":"http://store.example/v4"})"));
    pressAlertButton(1); // "Update": the store first, then the end.
    EXPECT_EQ(application.openedURLs().back(), "http://store.example/v4");
    EXPECT_EQ(exits, (std::vector<int> { 0, 0 }));
}

TEST_F(AssistManagerTest, everySixHundredSecondsTheUnreadMailIsCounted)
{
    fake.respond("GET", "/msg/listcount.php", R"({"retcode":1,"count":4})");
    std::vector<kit::Value> posted;
    auto observer = kit::NotificationCenter::defaultCenter().addObserver(
        "ZelmoraNewMail", [&](const kit::Notification& note) { posted.push_back(note.userInfo); });
    makeAssistant()->stratWork();
    advance(600); // Nobody signed in: nothing to count.
    EXPECT_TRUE(fake.requestsTo("/msg/listcount.php").empty());

    signIn(5);
    // The timer runs from stratWork, not from sign-in: its second tick comes at 1200 seconds,
    // split here into 599.5 and 0.5 to show that nothing comes early.
    advance(599.5);
    EXPECT_TRUE(fake.requestsTo("/msg/listcount.php").empty());
    advance(0.5);
    EXPECT_EQ(sent("/msg/listcount.php"), std::vector<std::string> { "uid=5&token=t1&boxtype=inbox&order=1&clientid=11" });
    EXPECT_EQ(posted, (std::vector<kit::Value> { kit::Value { { "Number", 4 } } }));
    EXPECT_EQ(device().bangeNumber, 4);
    advance(600);
    EXPECT_EQ(fake.requestsTo("/msg/listcount.php").size(), 2u);

    posted.clear();
    // A good reply without a count is announced as 0, and a negative code is not announced even
    // with a count of 9, so one entry remains.
    assistant->getUnreadMailCountReturn(*kit::parseJson(R"({"retcode":1})"));
    assistant->getUnreadMailCountReturn(*kit::parseJson(R"({"retcode":-3,"count":9})"));
    EXPECT_EQ(posted, (std::vector<kit::Value> { kit::Value { { "Number", 0 } } }));
}

TEST_F(AssistManagerTest, afterSignInTheUploadCountAndPushRegistrationFollowTwoThreeAndFourSecondsLater)
{
    signIn(5);
    // Without a device token the registration would send nothing; the position below gives the
    // upload something to send.
    device().deviceToken = "push-abc";
    device().locationed = true;
    device().longitude = 116.4436;
    device().latitude = 39.9219;
    makeAssistant()->lazyInitWork();
    run();
    EXPECT_EQ(paths(), std::vector<std::string> { "GET /app.php" });
    // The steps of 1.9 and 0.1 pin the upload to two seconds after the call; the count and the
    // registration follow one second apart.
    advance(1.9);
    EXPECT_EQ(fake.requestCount(), 1u);
    advance(0.1);
    EXPECT_EQ(paths().back(), "GET /geo/userGeoInfo.php");
    advance(1);
    EXPECT_EQ(paths().back(), "GET /msg/listcount.php");
    advance(1);
    EXPECT_EQ(paths().back(), "GET /mobile/record_pushid.php");
    EXPECT_EQ(fake.requestCount(), 4u);
}

TEST_F(AssistManagerTest, thePushRegistrationCarriesTheMembersSwitches)
{
    struct Case {
        const char* name;
        uint32_t uid;
        kit::Value config; // Null: no settings archive.
        std::string parameters;
    };
    // Settings that are missing count as on. timetype is a sum of 1 for quiet hours and 2 for
    // instant: both off give 0, quiet alone 1, instant alone 2, both 3. push_on sets `switch` and
    // push_full sets `viewflag`; a visitor sends neither these nor uid and token.
    const Case cases[] = {
        { "nothing stored", 5, kit::Value(), "uid=5&pushid=push-abc&token=t1&clientid=11&type=0&lang=en&switch=1&viewflag=1&timetype=3" },
        { "neither instant nor quiet", 5, { { "push_instant", "0" }, { "push_sleep", "0" } },
            "uid=5&pushid=push-abc&token=t1&clientid=11&type=0&lang=en&switch=1&viewflag=1&timetype=0" },
        { "quiet hours only", 5, { { "push_instant", "0" } },
            "uid=5&pushid=push-abc&token=t1&clientid=11&type=0&lang=en&switch=1&viewflag=1&timetype=1" },
        { "instant only", 5, { { "push_sleep", "0" } },
            "uid=5&pushid=push-abc&token=t1&clientid=11&type=0&lang=en&switch=1&viewflag=1&timetype=2" },
        { "pushes off, no preview", 5, { { "push_on", "0" }, { "push_full", "0" }, { "shareloc", "0" } },
            "uid=5&pushid=push-abc&token=t1&clientid=11&type=0&lang=en&switch=0&viewflag=0&timetype=3" },
        { "a visitor", 0, { { "push_on", "0" } }, "pushid=push-abc&clientid=11&type=0&lang=en" },
    };
    device().deviceToken = "push-abc";
    makeAssistant();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        // signIn returns the member and signOut nothing; the cast gives both branches the type
        // void, as the conditional operator needs.
        c.uid ? (void)signIn(c.uid) : signOut();
        // The archive on the disk would outlast its case, so it is removed where nothing may be
        // stored.
        if (c.config.is_null())
            std::filesystem::remove(ZelmoraLocalData::userConfigArchivePath());
        else
            writeMemberConfig(c.config);
        assistant->uploadDeviceToken();
        run();
        EXPECT_EQ(sent("/mobile/record_pushid.php"), std::vector<std::string> { c.parameters });
    }

    fake.clear();
    // An empty device token means there is nothing to register, and no request goes out.
    device().deviceToken.clear();
    assistant->uploadDeviceToken();
    run();
    EXPECT_EQ(fake.requestCount(), 0u);
}

TEST_F(AssistManagerTest, interceptProductsAreLoadedAfterSignInAndAfterAConfirmedPurchase)
{
    signIn(5);
    // The "fate" list is read up to the number 3, so "a" and "b" are kept and "c" is lost; "b"
    // shows that a type is not required. "gift" is a string and gives an empty list.
    fake.respond("GET", "/app.php",
        R"({"retcode":1,"msg":{"fate":{"stamp":"Stamps","service":"Services"}},
            "info":{"fate":[{"name":"a","type":"stamp"},{"name":"b"},3,{"name":"c"}],"gift":"none"}})");
    fake.respond("GET", "/app.php", R"({"retcode":1,"msg":"none","info":[]})");
    makeAssistant()->stratWork();
    assistant->lazyInitWork();
    run();

    EXPECT_EQ(sent("/app.php"), std::vector<std::string> {
        "action=interceptPro&func=levelProductList&uid=5&token=t1&lang=en&clientid=11&channelid=1&ver=3.2.0" });
    const auto& share = ShareData::sharedInstance();
    ASSERT_EQ(share.interceptProDict().at("fate").size(), 2u); // Stops at the first entry that is no dictionary.
    EXPECT_EQ(share.interceptProDict().at("fate")[1]->name, "b");
    EXPECT_TRUE(share.interceptProDict().at("gift").empty());
    EXPECT_EQ(InterceptProducts::shared().interceptTipDict()["fate"]["stamp"], "Stamps");

    // Tips that are no dictionary are dropped; products without a dictionary stay as they were.
    auto& center = kit::NotificationCenter::defaultCenter();
    // Code 2 is not a confirmed purchase and loads nothing; code 3 below is one and brings the
    // second reply.
    center.post("kInAppPurchaseManagerTransactionFinishedNotification", nullptr, { { "retcode", 2 } });
    run();
    EXPECT_EQ(fake.requestsTo("/app.php").size(), 1u);
    center.post("kInAppPurchaseManagerTransactionFinishedNotification", nullptr, { { "retcode", 3 } });
    run();
    EXPECT_EQ(fake.requestsTo("/app.php").size(), 2u);
    EXPECT_TRUE(InterceptProducts::shared().interceptTipDict().is_null());
    EXPECT_EQ(share.interceptProDict().at("fate").size(), 2u);
}

TEST_F(AssistManagerTest, recordsGoOutAsScreensHandThemIn)
{
    signIn(5);
    makeAssistant();
    // The 2 is sent as `type`; of the dictionary just the id goes out, as `pushId`.
    assistant->recordPushWithDictionary({ { "id", "p9" }, { "go", 3 } }, 2);
    assistant->discardFindFate("action=discardFate&uid=5&fuid=8");
    assistant->didClickAd("ad-7", 2);
    run();

    ASSERT_EQ(fake.requestsTo("/mkt/pushrecordclk").size(), 1u);
    EXPECT_EQ(fake.requestsTo("/mkt/pushrecordclk")[0].method, "POST");
    // The address ends at the path because this POST carries its parameters in the body.
    EXPECT_EQ(fake.requestsTo("/mkt/pushrecordclk")[0].url, "http://127.0.0.1:18082/mkt/pushrecordclk");
    EXPECT_EQ(sent("/mkt/pushrecordclk"), std::vector<std::string> { "channelId=1&clientId=11&clientVer=3.2.0&pushId=p9&type=2" });
    EXPECT_EQ(sent("/app.php"), std::vector<std::string> { "action=discardFate&uid=5&fuid=8" });
    EXPECT_EQ(sent("/mkt/adviewclk"),
        std::vector<std::string> { "location=iPhone_2&uid=5&product=1&token=t1&ad_id=ad-7" });
}

TEST_F(AssistManagerTest, aClickOnAnAdStillBeingRecordedIsNotSentTwice)
{
    signIn(5);
    // While this reply is outstanding, the same ad at the same position counts as the click
    // already being recorded.
    fake.respond("GET", "/mkt/adviewclk", FakeReply::json(R"({"retcode":1})").after(1));
    makeAssistant();
    assistant->didClickAd("ad-7", 2);
    assistant->didClickAd("ad-7", 2);
    assistant->didClickAd("ad-8", 3);
    assistant->didClickAd("ad-9", -1); // No such position.
    advance(1);
    EXPECT_EQ(sent("/mkt/adviewclk"), (std::vector<std::string> {
        "location=iPhone_2&uid=5&product=1&token=t1&ad_id=ad-7", "location=iPhone_3&uid=5&product=1&token=t1&ad_id=ad-8" }));
    // The record has been answered, so the same click is a new one: ad-7, ad-8 and ad-7 again make
    // three.
    assistant->didClickAd("ad-7", 2);
    run();
    EXPECT_EQ(fake.requestsTo("/mkt/adviewclk").size(), 3u);
}

TEST_F(AssistManagerTest, aMeetDecisionNeitherCollidesWithNorIsAnsweredAsThePackList)
{
    signIn(5);
    // The meet answer looks like a pack list; it must not be read as one.
    fake.respond("GET", "/app.php", R"({"retcode":1,"eminfo":[{"empackId":"9","empackver":"1","empackDownloadUrl":"http://127.0.0.1:18080/files/9.zip"}]})");
    // Held back so that the pack list is still open when the meet answers arrive, the moment at
    // which they could be mixed up.
    fake.respond("GET", "/photo/http_empack_list.php", FakeReply::json(R"({"retcode":1,"eminfo":[]})").after(1));
    makeAssistant()->getEmPackList();
    assistant->meetUserProcess("action=meet&uid=5&muid=8&like=1", 1);
    assistant->meetUserProcess("action=meet&uid=5&muid=9&like=0", 0);
    // Card 1 of the next batch while the first batch's card 1 is still on its way.
    assistant->meetUserProcess("action=meet&uid=5&muid=10&like=2", 1);
    // The list plus three decisions: two of them share the number 1, and neither replaces the
    // other.
    EXPECT_EQ(fake.pendingCount(), 4u); // The pack list runs beside card 1's decision.
    advance(1);
    EXPECT_EQ(sent("/app.php"),
        (std::vector<std::string> { "action=meet&uid=5&muid=8&like=1", "action=meet&uid=5&muid=9&like=0",
            "action=meet&uid=5&muid=10&like=2" }));
    EXPECT_EQ(fake.requestsTo("/photo/http_empack_list.php").size(), 1u);
    // A meet answer read as a pack list would have asked for this archive.
    EXPECT_TRUE(fake.requestsTo("/files/9.zip").empty());
}

TEST_F(AssistManagerTest, theAvatarIsDownloadedOnceAndAFailedDownloadIsNotRepeatedBeforeSignOut)
{
    auto member = signIn(5);
    member->avatarURL = "http://127.0.0.1:18080/img/me.png";
    fake.respond("GET", "/img/me.png", FakeReply::bytes(pngBytes(), "image/png"));
    makeAssistant()->downloadAvatar();
    assistant->downloadAvatar();
    run();
    ASSERT_TRUE(member->avatarImage);
    EXPECT_EQ(member->avatarImage->pixelWidth(), 4);
    EXPECT_EQ(fake.requestsTo("/img/me.png").size(), 1u);

    // Without the image in memory a call has a reason to load again. No reply is registered for
    // gone.png, so this download brings no picture.
    member->avatarImage.reset();
    member->avatarURL = "http://127.0.0.1:18080/img/gone.png";
    assistant->downloadAvatar();
    run();
    assistant->downloadAvatar();
    run();
    EXPECT_EQ(fake.requestsTo("/img/gone.png").size(), 1u);
    // Stopping the actions also forgets the failed address, so the next call tries it again.
    assistant->cancelAllActions();
    assistant->downloadAvatar();
    run();
    EXPECT_EQ(fake.requestsTo("/img/gone.png").size(), 2u);
}

// An avatar uploaded while the old one still loaded was once replaced by the old picture.
TEST_F(AssistManagerTest, anAvatarChangedWhileTheOldOneLoadsIsLoadedInstead)
{
    auto member = signIn(5);
    member->avatarURL = "http://127.0.0.1:18080/img/old.png";
    // The number given to pngBytes shows in the first colour byte, 90 for the new picture, so old
    // and new can be told apart.
    fake.respond("GET", "/img/old.png", FakeReply::bytes(pngBytes(30), "image/png").after(1));
    fake.respond("GET", "/img/new.png", FakeReply::bytes(pngBytes(90), "image/png"));
    makeAssistant()->downloadAvatar();
    run();
    // No second downloadAvatar follows: when the old picture arrives, the changed address is
    // noticed and the new one is fetched.
    member->avatarURL = "http://127.0.0.1:18080/img/new.png";
    advance(1);
    ASSERT_TRUE(member->avatarImage);
    EXPECT_EQ(member->avatarImage->rgba()[0], 90);
    EXPECT_EQ(fake.requestsTo("/img/new.png").size(), 1u);
}

TEST_F(AssistManagerTest, signOutCancelsRequestsAndDownloadsButKeepsTheTimer)
{
    signIn(5);
    // The stars match whatever is requested, and the five seconds keep it open until the sign-out.
    fake.respond("*", "*", FakeReply::json(R"({"retcode":1,"count":2})").after(5));
    makeAssistant()->stratWork();
    assistant->lazyInitWork();
    assistant->downloadSplashImage("http://127.0.0.1:18080/img/s.png", 100);
    run();
    EXPECT_GT(fake.pendingCount(), 0u);

    signOut();
    assistant->cancelAllActions();
    EXPECT_EQ(fake.pendingCount(), 0u);

    signIn(5); // The ten-minute count of unread mail goes on.
    advance(600);
    // Taken as a base, since the start-up work may have counted mail as well; the next 600 seconds
    // must add exactly one.
    auto counted = fake.requestsTo("/msg/listcount.php").size();
    advance(600);
    EXPECT_EQ(fake.requestsTo("/msg/listcount.php").size(), counted + 1);
}

TEST_F(AssistManagerTest, theNewFeatureBadgeMarksTheOwnPageTab)
{
    auto tabBarController = kit::ui::TabBarController::create();
    std::vector<std::shared_ptr<kit::ui::ViewController>> tabs;
    for (int i = 0; i < 5; ++i)
        tabs.push_back(kit::ui::ViewController::create());
    tabBarController->setViewControllers(tabs);
    auto& defaults = kit::UserDefaults::standard();
    // Marks are kept by number, "1" for new and "0" for seen, and hold for the version in
    // `appVer`, which has to equal the running 3.2.0.
    defaults.setObject("newFeatures", { { "appVer", "3.2.0" }, { "12", "1" }, { "13", "0" } });
    makeAssistant()->mainTabBarController = [tabBarController] { return tabBarController; };

    assistant->checkNewFeatures();
    EXPECT_EQ(tabs[4]->tabBarItem()->badgeValue(), "new");
    EXPECT_TRUE(assistant->isNewFeature(12));
    // 13 was seen already and 12 is still new, so the badge stays until 12 goes as well.
    assistant->deleteNewFeature(13);
    EXPECT_EQ(tabs[4]->tabBarItem()->badgeValue(), "new");
    assistant->deleteNewFeature(12);
    EXPECT_EQ(tabs[4]->tabBarItem()->badgeValue(), "");
    EXPECT_FALSE(assistant->isNewFeature(12));
    EXPECT_EQ(defaults.objectForKey("newFeatures")["12"], "0");

    // Marks of another version are not shown.
    tabs[4]->tabBarItem()->setBadgeValue("");
    // The version differs from the running one, so the "1" for 12 has no effect.
    defaults.setObject("newFeatures", { { "appVer", "3.1.0" }, { "12", "1" } });
    assistant->checkNewFeatures();
    EXPECT_EQ(tabs[4]->tabBarItem()->badgeValue(), "");
}

TEST_F(AssistManagerTest, theFreeReadMailStampIsOfferedTakenAndThenNotAskedForAgain)
{
    signIn(5);
    fake.respond("GET", "/mobile/isGiveFreeStamp.php", R"({"retcode":-1})");
    fake.respond("GET", "/mobile/iphone_pad.php", R"({"retcode":1})");
    makeAssistant()->checkAndGetTheReadMailStamp();
    run();
    EXPECT_EQ(sent("/mobile/isGiveFreeStamp.php"), std::vector<std::string> { "uid=5&token=t1&deviceid=DEV-1&clientid=11" });
    // The offer alone does not count as taken; cancelling keeps it open, so the next check asks
    // the server again.
    EXPECT_FALSE(AssistManager::isGotTheReadMailStamp());
    EXPECT_EQ(shownAlert(), " | A free stamp for reading mail is waiting for you. | Cancel, Get it");

    pressAlertButton(0);
    EXPECT_TRUE(fake.requestsTo("/mobile/iphone_pad.php").empty());
    assistant->checkAndGetTheReadMailStamp();
    run();
    pressAlertButton(1);
    EXPECT_EQ(sent("/mobile/iphone_pad.php"), std::vector<std::string> { "uid=5&token=t1&deviceid=DEV-1&clientid=11" });
    EXPECT_TRUE(AssistManager::isGotTheReadMailStamp());
    EXPECT_EQ(shownAlert(), " | The free read-mail stamp is now in your account. | OK");
    pressAlertButton(0);

    assistant->checkAndGetTheReadMailStamp();
    run();
    // The two requests came from the earlier checks; the third check sends none because the stamp
    // is taken.
    EXPECT_EQ(fake.requestsTo("/mobile/isGiveFreeStamp.php").size(), 2u);
    EXPECT_EQ(shownAlert(), "(none)");
}

} // namespace
} // namespace zelmora::testing
