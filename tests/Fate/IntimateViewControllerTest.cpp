/*
 * Drives the list of encounters from its first request to what its rows, buttons and alerts set
 * off. Server replies come from a fake transport, and the greeting sender, profile, map and
 * application frame are recorders, so a case ends by comparing queries and recorded requests. When
 * nobody was met, the page either searches round the device's place or explains itself, and both
 * ways are covered. Replies, stored archives and the device's place are set before open(), because
 * the page asks for its list as soon as it is shown. Results of a greeting or a purchase are
 * reported to the page by calling its callbacks directly.
 */
#include "Fate/IntimateViewController.h"
#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Custom/UserInfoCell.h"
#include "Fate/FateScreens.h"
#include "Handoff/FateSender.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/DeviceInfo.h"
#include "Modal/UserInfo.h"
#include "tests/Fate/FateTestSupport.h"
#include "tests/Parent/FakePurchaseEngine.h"
#include "tests/Parent/OverlayTestSupport.h"
#include "tests/Parent/RecordingFrame.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/UrlEscaping.h"
#include "kit/services/LocationService.h"
#include "kit/services/UsageStatistics.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <gtest/gtest.h>

#include <cctype>

namespace zelmora::testing {

namespace {

// Keeps the settings a greeting was started with and shows an empty view. It reports no result by
// itself; a test that needs one calls the page's sendFateSuccessed or sendFateFailed.
class RecordingSender : public FateSender {
public:
    explicit RecordingSender(Settings started)
        : settings(std::move(started))
    {
    }
    std::shared_ptr<kit::ui::View> senderView() override { return m_view; }
    Settings settings;

private:
    std::shared_ptr<kit::ui::View> m_view = kit::ui::View::create();
};

// Takes the place of the profile and the map and keeps the request it was made from, so the member
// and the origin passed along can be compared.
class OpenedScreen : public kit::ui::ViewController {
public:
    explicit OpenedScreen(ScreenRequest asked)
        : request(std::move(asked))
    {
    }
    ScreenRequest request;
};

// An encounter of member `uid` at time `ts`, `street` its street.
std::string encounter(int uid, double ts, const std::string& street = "Elm Street")
{
    // Numbers come in both forms here: "112" is a text and "6" a plain number. The map case reads
    // them back as height 168 and age 27.
    return kit::format(R"("%d":{"3":"Member %d","100":"11","101":"1105","221":"","service":[],"lat":31.5,)"
                       R"("lng":121.25,"street":"%@","112":"168","6":27,"intimate":3,"ts":%f})",
        uid, uid, street, ts);
}

// Wraps the members in a successful reply; an empty list gives num 0 and an empty node, which is
// how the tests say that nobody was met.
std::string encounters(const std::vector<std::string>& members)
{
    std::string node;
    for (const auto& member : members)
        node += (node.empty() ? "" : ",") + member;
    return kit::format(R"({"code":0,"num":%d,"node":{%@}})", int(members.size()), node);
}

// A fallback page: members `uids`, those in `notices` holding service 999, nearer ones first.
std::string nearPage(const std::vector<int>& uids, const std::vector<int>& notices = {})
{
    std::string node;
    // Distances go up by 0.5 in the order given, so for 201, 202, 203 they are 0.5, 1.0 and 1.5. A
    // notice placed last is therefore also the farthest and can reach the top only by its service.
    double dis = 0.5;
    for (int uid : uids) {
        const bool notice = std::find(notices.begin(), notices.end(), uid) != notices.end();
        node += (node.empty() ? "" : ",")
            + kit::format(R"("%d":{"3":"Near %d","2":"f","221":"","dis":%f,"service":%@})", uid, uid, dis,
                notice ? "[999]" : "[]");
        dis += 0.5;
    }
    return kit::format(R"({"code":0,"num":%d,"node":{%@}})", int(uids.size()), node);
}

} // namespace

// The fixture signs a member in, replaces the screens and the sender that rows lead to, and undoes
// the shared registrations afterwards. Calling open() again makes a new page over the same shared
// data and transport.
class IntimateViewControllerTest : public ::testing::Test {
protected:
    // Appears in the queries as uid=4242 or from=4242, and as the key under which mailed members
    // are stored.
    static constexpr uint32_t kMe = 4242;

    IntimateViewControllerTest()
    {
        // The member is signed in first, because the configuration loaded next belongs to the
        // current user.
        signInOverlayMember(me, kMe);
        share().loadCurrentUserConfig();
        auto& registry = ScreenRegistry::shared();
        registerFateScreens(registry);
        // These are the names under which rows ask for the profile and the map. Both factories
        // append to one list, so opened holds the screens in the order they were asked for.
        for (const char* name : { "UserInfoViewController", "CenterMapViewController" }) {
            registry.registerScreen(name, [this](const ScreenRequest& request) {
                auto asked = std::make_shared<OpenedScreen>(request);
                opened.push_back(asked);
                return asked;
            });
        }
        // Each greeting the page starts makes one recorder, so the size of senders is the number
        // of greetings begun.
        FateSender::setFactory([this](FateSender::Settings settings) {
            auto sender = std::make_shared<RecordingSender>(std::move(settings));
            senders.push_back(sender);
            return sender;
        });
        kit::ui::Application::sharedApplication().setDelegate(frame);
        frame->m_window->makeKeyAndVisible();
    }
    ~IntimateViewControllerTest() override
    {
        // The sender factory and the registered screens capture this fixture and are reachable
        // from shared state, so they are dropped here; otherwise a later test could call into a
        // destroyed object. The other resets keep the signed-in member and switched-off location
        // services from leaking into the next case.
        FateSender::setFactory({});
        ScreenRegistry::resetShared();
        ShareData::resetSharedInstance();
        kit::services::UsageStatistics::reset();
        kit::services::LocationService::reset();
    }

    static ShareData& share() { return ShareData::sharedInstance(); }
    static void run() { kit::RunLoop::main().runUntilIdle(); }
    static std::string text(const char* key) { return kit::localized(key); }

    // Builds the page through the registry and runs the loop until idle, so replies without a
    // delay have arrived on return. A test that delays a reply has to move the clock itself.
    void open()
    {
        screen = std::dynamic_pointer_cast<IntimateViewController>(
            ScreenRegistry::shared().makeScreen(ScreenRequest("IntimateViewController")));
        ASSERT_TRUE(screen);
        navigation = kit::ui::NavigationController::create(screen);
        frame->m_window->setRootViewController(navigation);
        run();
    }
    void locateDevice()
    {
        // Both coordinates are exact in binary, so they print as 121.500000 and 31.250000 and the
        // search query can be compared as text.
        auto& device = *share().deviceInfo();
        device.locationed = true;
        device.longitude = 121.5;
        device.latitude = 31.25;
    }
    // Returns the queries in the order of the recorded requests; a request without one counts as
    // an empty string, so the size still equals the number of requests.
    std::vector<std::string> queriesTo(const char* path) const
    {
        std::vector<std::string> queries;
        for (const auto& request : fake.requestsTo(path))
            queries.push_back(request.query.value_or(""));
        return queries;
    }
    std::shared_ptr<kit::ui::TableView> table() const { return driver.findByType<kit::ui::TableView>(); }
    int rows() const { return table()->numberOfRowsInSection(0); }
    // The row, scrolled into view.
    std::shared_ptr<kit::ui::TableViewCell> cellAt(int index) const
    {
        // Scrolls without animation, so the row is already in place when its cell is asked for on
        // the next line.
        table()->scrollToRowAtIndexPath({ 0, index }, kit::ui::TableViewScrollPosition::Middle, false);
        return table()->cellForRowAtIndexPath({ 0, index });
    }
    // Null when the row has no cell or one of another kind, so callers check it before they use
    // the buttons.
    std::shared_ptr<UserInfoCell> row(int index) const
    {
        return std::dynamic_pointer_cast<UserInfoCell>(cellAt(index));
    }
    std::vector<std::string> textsOfRow(int index) const
    {
        auto cell = cellAt(index);
        return cell ? cellTexts(cell) : std::vector<std::string>();
    }
    // The names the member rows show, top to bottom.
    std::vector<std::string> listed() const
    {
        std::vector<std::string> names;
        for (int index = 0; index < rows(); ++index) {
            for (const auto& shown : textsOfRow(index)) {
                for (const std::string prefix : { "Member ", "Near " }) {
                    // The digit after the prefix keeps other texts out: "Near 203" is taken, while
                    // a label such as "Near here" is not. Rows without a member, like the
                    // load-more row, add nothing.
                    if (shown.rfind(prefix, 0) == 0 && shown.size() > prefix.size()
                        && std::isdigit(shown[prefix.size()]))
                        names.push_back(shown);
                }
            }
        }
        return names;
    }
    double height(int index) const { return table()->rectForRowAtIndexPath({ 0, index }).height(); }
    // False for a disabled button and also for a missing one. Cases that must tell the two apart
    // look at rightBarButtonItem() as well.
    bool groupButtonEnabled() const
    {
        auto item = screen->navigationItem()->rightBarButtonItem();
        return item && item->isEnabled();
    }
    void pressGroupButton() { ASSERT_FALSE(driver.tapText(text("intimate_qunfa")).isError()) << driver.printTree(); }
    // Takes the panel's first line as the sign that the whole explanation is up.
    bool panelShown() const { return driver.findByText(text("intimate_tip_1")) != nullptr; }
    // Null when no alert is up or the topmost view is of another kind.
    std::shared_ptr<kit::ui::AlertView> alertShown() const
    {
        return std::dynamic_pointer_cast<kit::ui::AlertView>(kit::ui::AlertPresenter::shared().topView());
    }
    std::string tip() const { return shownTip(screen.get()); }

    // Declared first, so it is built before the members below and destroyed after them.
    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    kit::testing::UiDriver driver;
    std::shared_ptr<UserInfo> me = std::make_shared<UserInfo>();
    std::shared_ptr<RecordingFrame> frame = std::make_shared<RecordingFrame>();
    std::shared_ptr<IntimateViewController> screen;
    std::shared_ptr<kit::ui::NavigationController> navigation;
    // Both lists grow for the whole test, over several open() calls too; index 0 is the first
    // screen opened or greeting started.
    std::vector<std::shared_ptr<OpenedScreen>> opened;
    std::vector<std::shared_ptr<RecordingSender>> senders;
};

TEST_F(IntimateViewControllerTest, theDistanceSettingGivesMaxDis)
{
    struct Case {
        const char* stored; // nullptr: no settings archive.
        const char* maxDis;
    };
    // The stored numbers are not in order of distance: 2 stands for 0.5, 1 for 1.0 and 3 for 2.0,
    // and a missing archive also gives 2.0.
    for (auto c : { Case { "2", "0.5" }, Case { "1", "1.0" }, Case { "3", "2.0" }, Case { nullptr, "2.0" } }) {
        SCOPED_TRACE(c.maxDis);
        // Drops the requests of the round before, as the query list is compared as a whole and
        // must hold one entry.
        fake.clear();
        if (c.stored) {
            ASSERT_FALSE(kit::Archive::write(ZelmoraLocalData::userConfigArchivePath(),
                kit::Value { { "alertdis", c.stored }, { "shareloc", "1" } })
                             .isError());
        } else {
            // The round before left "3" in the archive, which gives 2.0 as well. Without the
            // removal this round would pass on that value and say nothing about the default.
            std::filesystem::remove(ZelmoraLocalData::userConfigArchivePath());
        }
        fake.respond("GET", "/geo/notifynew.php", encounters({}));
        open();
        EXPECT_EQ(queriesTo("/geo/notifynew.php"),
            std::vector<std::string> { std::string("uid=4242&maxDis=") + c.maxDis + "&token=t1" });
    }
}

TEST_F(IntimateViewControllerTest, encountersAreListedLatestFirstWithWhereAndWhen)
{
    // The reply order 101, 103, 102 differs from the expected one, so the list has to be sorted by
    // ts: 300, 200, 100. Member 103 has an empty street to reach the text for an unnamed place.
    fake.respond("GET", "/geo/notifynew.php",
        encounters({ encounter(101, 100), encounter(103, 300, ""), encounter(102, 200) }));
    open();
    EXPECT_EQ(listed(), (std::vector<std::string> { "Member 103", "Member 102", "Member 101" }));
    EXPECT_TRUE(groupButtonEnabled());
    EXPECT_FALSE(driver.findByType<EmptyContentView>());
    EXPECT_EQ(height(0), 148);
    EXPECT_EQ(height(1), 154);
    EXPECT_EQ(height(2), 148);

    const auto first = textsOfRow(0);
    for (const char* shown : { "Member 103", "3" }) // The name and the count of encounters.
        EXPECT_NE(std::find(first.begin(), first.end(), shown), first.end()) << shown;
    // Made from member 103's ts of 300 with the localized pattern, so the expected text follows
    // the pattern when a translation changes it.
    const auto when = kit::DateFormatter(text("intimate_time_format")).stringFromDate(kit::Date(300));

    auto cell = row(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->locationLable()->text(), text("more_intimate_here")) << "no street";
    EXPECT_EQ(cell->intimateLable()->text(), text("intimate_time") + ": " + when);
    // With no street the place text is short, so the button falls back to its least width of 150,
    // and the time label starts 28 points further right, at 178.
    EXPECT_EQ(cell->locationBtn()->frame().width(), 150) << "at least 150 points";
    EXPECT_EQ(cell->intimateLable()->frame().x(), 150 + 28);
    EXPECT_EQ(cell->senMailBtn()->tag(), 5000);
    EXPECT_EQ(cell->locationBtn()->tag(), 10000);
    EXPECT_EQ(row(1)->locationLable()->text(), "Elm Street " + text("more_intimate_near"));
}

// An empty encounter list together with a known place makes the page search round that place, page
// by page. Members with a notice go above all others, and later pages keep to that rule.
TEST_F(IntimateViewControllerTest, nobodyNearWithALocationListsTheMembersNearThePlaceWithNoticesOnTop)
{
    locateDevice();
    fake.respond("GET", "/geo/notifynew.php", encounters({}));
    fake.respondWith([](const kit::testing::FakeRequest& request) {
        if (request.path != "/geo/geoSearchDefaultCondition.php")
            return kit::testing::FakeReply::json(R"({"code":0,"num":0})");
        const auto query = request.query.value_or("");
        // Matching the ampersands on both sides keeps page 1 from also matching a page such as 10.
        if (query.find("&p=1&") != std::string::npos)
            return kit::testing::FakeReply::json(nearPage({ 201, 202, 203 }, { 203 }));
        if (query.find("&p=2&") != std::string::npos)
            return kit::testing::FakeReply::json(nearPage({ 204, 205 }, { 205 }));
        return kit::testing::FakeReply::json(R"({"code":0,"num":0})");
    });
    open();
    const auto searches = queriesTo("/geo/geoSearchDefaultCondition.php");
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0],
        "uid=4242&token=t1&p=1&loc=" + kit::url::escapeParameterValue(R"({"lng":121.500000,"lat":31.250000})"));
    EXPECT_FALSE(groupButtonEnabled());
    // Member 203 is the farthest at 1.5, yet leads because of its notice; 201 and 202 follow by
    // distance.
    EXPECT_EQ(listed(), (std::vector<std::string> { "Near 203", "Near 201", "Near 202" }));
    EXPECT_EQ(height(0), 88);
    ASSERT_EQ(rows(), 4) << "and the load-more row";
    EXPECT_EQ(table()->tableHeaderView()->frame().height(), 40);

    // Three members fill rows 0 to 2, so row 3 is the load-more row and selecting it asks for page
    // 2.
    ASSERT_TRUE(driver.selectRow(table(), { 0, 3 }));
    run();
    EXPECT_NE(queriesTo("/geo/geoSearchDefaultCondition.php").back().find("&p=2&"), std::string::npos);
    // The new notice 205 goes above the earlier notice 203, while 204 without one joins at the
    // end.
    EXPECT_EQ(listed(), (std::vector<std::string> { "Near 205", "Near 203", "Near 201", "Near 202", "Near 204" }))
        << "above the earlier pages";

    // Five members now put the load-more row at index 5. Page 3 has no members, which leaves the
    // list as it was and takes that row away.
    ASSERT_TRUE(driver.selectRow(table(), { 0, 5 }));
    run();
    EXPECT_EQ(listed(), (std::vector<std::string> { "Near 205", "Near 203", "Near 201", "Near 202", "Near 204" }));
    EXPECT_EQ(rows(), 5) << "no load-more row after an empty page";
    EXPECT_EQ(tip(), "") << "an empty later page says nothing";
}

TEST_F(IntimateViewControllerTest, nobodyNearWithoutALocationExplainsAndAsksNothingMore)
{
    fake.respond("GET", "/geo/notifynew.php", encounters({}));
    open();
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(groupButtonEnabled());
    // The one request is the encounter list itself; without a place no search follows.
    EXPECT_EQ(fake.requestCount(), 1u);

    // Location services off: the device's last place does not count either.
    locateDevice();
    // The place is known this time, so only the switched-off services can hold the search back.
    kit::services::LocationService::shared().setServicesEnabled(false);
    fake.clear();
    fake.respond("GET", "/geo/notifynew.php", encounters({}));
    open();
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(fake.requestsTo("/geo/geoSearchDefaultCondition.php").empty());
}

TEST_F(IntimateViewControllerTest, aRefusedEncounterListIsToldAndAFailedOneShowsTheConnectionError)
{
    fake.respond("GET", "/geo/notifynew.php", R"({"code":-3})");
    open();
    EXPECT_EQ(tip(), text("connect_load_locationnotify_err"));
    // A refusal must not be taken for an empty list, which is what brings up the panel.
    EXPECT_FALSE(panelShown());

    fake.clear();
    // Here no reply arrives at all, and the page shows its connection error in place of the tip
    // used for a refusal.
    fake.respond("GET", "/geo/notifynew.php",
        kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    open();
    EXPECT_TRUE(driver.findByText(text("connect_err_list")));
}

// Twelve members were met and five of them mailed six days ago, so seven are left for the alert
// and the query. Once the greeting is sent the button goes and the members are recorded.
TEST_F(IntimateViewControllerTest, theGroupGreetingSkipsMembersGreetedThisWeekAndHappensOnce)
{
    std::vector<std::string> members;
    // The time grows with the uid, so 312 is the latest encounter and the greeting list runs
    // downwards.
    for (int uid = 301; uid <= 312; ++uid)
        members.push_back(encounter(uid, 1000 + uid));
    fake.respond("GET", "/geo/notifynew.php", encounters(members));
    fake.respond("GET", "/msg/dosend_more.php", R"({"retcode":1,"sucnum":6})");
    // Counts back from the test's own clock, so the stored days keep their distance to what the
    // page takes as today.
    auto day = [&](double daysAgo) {
        return kit::DateFormatter("yyyy-MM-dd").stringFromDate(kit::Date(platform.clock->wall() - daysAgo * 86400));
    };
    // Written before the greeting, which filters by this record: days map to the uids mailed on
    // them, under the sender's uid. 308 to 312 fall within the week at six days, while 307 at
    // eight days is outside it.
    ASSERT_FALSE(kit::Archive::write(ZelmoraLocalData::getCurrentUserStoreagePath("mailsGroupSent.dat"),
        kit::Value { { "zmMSUL",
            { { "4242", { { day(6), { "312", "311", "310", "309", "308" } }, { day(8), { "307" } } } } } } })
                     .isError());
    open();

    pressGroupButton();
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), kit::format(text("mail_more_tip_f").c_str(), 7))
        << "mailed eight days ago counts again";
    ASSERT_FALSE(driver.pressAlertButton(text("ok")).isError());
    run();

    // The receivers go out as one parameter, numbered from 0 with each uid in single quotes. 307
    // comes first as the latest encounter that is still allowed.
    EXPECT_EQ(queriesTo("/msg/dosend_more.php"),
        std::vector<std::string> { "from=4242&to="
            + kit::url::escapeParameterValue("{0:'307',1:'306',2:'305',3:'304',4:'303',5:'302',6:'301'}")
            + "&token=t1&clientid=11&src=2" });
    EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem()) << "the button is gone";
    // filterUsers returns those who may still be mailed, so empty means both are recorded. The
    // reply counts 6 for 7 receivers, but the first and the last one sent are both kept.
    EXPECT_TRUE(ZelmoraLocalData::filterUsers({ "301", "307" }, "4242").empty()) << "kept as mailed today";
}

// A connection failure gives the button back for another try; a refusal by the service takes it
// away and records nobody.
TEST_F(IntimateViewControllerTest, aFailedGroupGreetingCanBeSentAgainButARefusedOneCannot)
{
    fake.respond("GET", "/geo/notifynew.php", encounters({ encounter(301, 5) }));
    // The delay of a second leaves the request open long enough to see the button disabled.
    fake.respond("GET", "/msg/dosend_more.php",
        kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet).after(1));
    open();
    pressGroupButton();
    ASSERT_FALSE(driver.pressAlertButton(text("ok")).isError());
    run();
    EXPECT_FALSE(groupButtonEnabled()) << "disabled while sending";
    platform.clock->advance(1);
    run();
    // Still one request after the failure: the page does not repeat it by itself, it only enables
    // the button.
    EXPECT_EQ(queriesTo("/msg/dosend_more.php").size(), 1u);
    EXPECT_TRUE(groupButtonEnabled());

    // Forgets the failed request, so the count of one further down belongs to the second press.
    fake.clear();
    fake.respond("GET", "/msg/dosend_more.php", R"({"retcode":-2})");
    pressGroupButton();
    ASSERT_FALSE(driver.pressAlertButton(text("ok")).isError());
    run();
    EXPECT_EQ(queriesTo("/msg/dosend_more.php").size(), 1u);
    EXPECT_EQ(tip(), text("mail_more_sending_failed"));
    EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem());
    // The one uid comes back unfiltered, so member 301 could still be greeted.
    EXPECT_EQ(ZelmoraLocalData::filterUsers({ "301" }, "4242").size(), 1u) << "nothing recorded";
}

// A greeting takes at most 50 members. The alert names 50, not 60, and the query stops after the
// fiftieth.
TEST_F(IntimateViewControllerTest, sixtyMembersAreGreetedFiftyAtATime)
{
    std::vector<std::string> members;
    // Uid and time rise together, from 1001 at 1 to 1060 at 60, so the order by time can be read
    // from the uids.
    for (int uid = 1; uid <= 60; ++uid)
        members.push_back(encounter(1000 + uid, uid));
    fake.respond("GET", "/geo/notifynew.php", encounters(members));
    fake.respond("GET", "/msg/dosend_more.php", R"({"retcode":1,"sucnum":50})");
    open();
    pressGroupButton();
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), kit::format(text("mail_more_tip_f").c_str(), 50));
    ASSERT_FALSE(driver.pressAlertButton(text("ok")).isError());
    run();
    ASSERT_EQ(queriesTo("/msg/dosend_more.php").size(), 1u);
    // The query is unescaped first, so the list can be searched in plain form. Places 0 to 49 hold
    // 1060 down to 1011, and 1010 is the first one left out.
    const auto to = kit::url::unescape(queriesTo("/msg/dosend_more.php")[0]).value_or("");
    EXPECT_NE(to.find("{0:'1060',1:'1059',"), std::string::npos) << "the latest encounters first";
    EXPECT_NE(to.find(",49:'1011'}"), std::string::npos) << to;
    EXPECT_EQ(to.find("'1010'"), std::string::npos);
}

TEST_F(IntimateViewControllerTest, rowButtonsAskForSignInFirst)
{
    fake.respond("GET", "/geo/notifynew.php", encounters({ encounter(101, 100) }));
    open();
    // Signed out only after the list has loaded, so the row and its buttons are there to be
    // tapped.
    share().setCurUserInfo(nullptr);
    auto cell = row(0);
    ASSERT_TRUE(cell);
    for (const auto& button : { cell->senMailBtn(), cell->sendFate(), cell->locationBtn() })
        ASSERT_FALSE(driver.tap(button).isError()) << driver.printTree();
    run();
    // One sign-in request per button, all from 506. The checks after it show that none of the taps
    // also went through to mail, greeting or map.
    EXPECT_EQ(frame->logins, (std::vector<unsigned> { 506, 506, 506 }));
    EXPECT_TRUE(fake.requestsTo("/msg/send.php").empty());
    EXPECT_TRUE(senders.empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(IntimateViewControllerTest, mailGreetingAndMapFromARow)
{
    fake.respond("GET", "/geo/notifynew.php", encounters({ encounter(101, 100), encounter(102, 50) }));
    fake.respond("GET", "/msg/send.php", R"({"retcode":2})");
    open();
    // The ts of 50 puts member 102 in the second row, so the buttons have to act on their own row
    // and not on the first one.
    auto cell = row(1);
    ASSERT_TRUE(cell);

    ASSERT_TRUE(driver.tap(cell->senMailBtn()));
    run();
    EXPECT_EQ(queriesTo("/msg/send.php"),
        std::vector<std::string> { "from=4242&to=102&token=t1&clientid=11&lang=en&src=0&lang=en" });
    // The mail button asks the service for permission first; the compose screen is requested only
    // after that reply.
    EXPECT_EQ(frame->composes, (std::vector<ComposeRequest> { { 102, 2, 506 } }));

    ASSERT_TRUE(driver.tap(cell->sendFate()));
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0]->settings.toSayHiUid, 102u);
    EXPECT_EQ(senders[0]->settings.toSayHiCatalog, 101u);
    EXPECT_FALSE(senders[0]->settings.withoutAlert);
    // The recorder sends no result, so success is reported by hand; the row of the member named in
    // the call then disables its greeting button.
    screen->sendFateSuccessed(*senders[0], 102, 101);
    EXPECT_FALSE(cell->sendFate()->isEnabled());

    ASSERT_TRUE(driver.tap(cell->locationBtn()));
    run();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->request.screen, "CenterMapViewController");
    ASSERT_TRUE(opened[0]->request.member);
    // The map gets the row's full member, coordinates, height and age included, whereas the
    // profile case further down expects a bare one.
    EXPECT_EQ(opened[0]->request.member->uid, 102u);
    EXPECT_FLOAT_EQ(float(opened[0]->request.member->currentCoordinate2D.latitude), 31.5f);
    EXPECT_EQ(opened[0]->request.member->height, 168u) << "a text that reads as a number counts";
    EXPECT_EQ(opened[0]->request.member->age, 27u);
    EXPECT_EQ(navigation->topViewController(), opened[0]);
}

TEST_F(IntimateViewControllerTest, aRefusedMailPermissionShowsTheServiceTextOrItsOwn)
{
    struct Case {
        const char* reply;
        std::string tip;
    };
    // A text from the service wins; an empty msg and a missing one both fall back to the page's
    // own wording.
    const Case cases[] = {
        { R"({"retcode":-4,"msg":"Blocked"})", "Blocked" },
        { R"({"retcode":-4,"msg":""})", text("send_mail_err") },
        { R"({"retcode":-4})", text("send_mail_err") },
    };
    fake.respond("GET", "/geo/notifynew.php", encounters({ encounter(101, 100) }));
    open();
    // The page stays open over all rounds and only the reply to the mail request changes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        fake.respond("GET", "/msg/send.php", c.reply);
        ASSERT_TRUE(driver.tap(row(0)->senMailBtn()));
        run();
        EXPECT_EQ(tip(), c.tip);
        EXPECT_TRUE(frame->composes.empty());
        // The second and third rounds expect the same text, so a tip left standing could hide that
        // the third one showed nothing.
        kit::RunLoop::main().advance(5); // The tip goes.
    }
}

// After a greeting fails, a fitting purchase result starts it again for the same member, without
// the alert and with parameters that tell the service how it was paid for.
TEST_F(IntimateViewControllerTest, aPurchaseResendsTheGreetingWithWhatWasBought)
{
    fake.respond("GET", "/geo/notifynew.php", encounters({ encounter(101, 100) }));
    open();
    ASSERT_TRUE(driver.tap(row(0)->sendFate()));
    ASSERT_EQ(senders.size(), 1u);
    // The page has to remember uid and catalog from this call. A tap on a row greets with catalog
    // 101, as the mail case shows, so the 100 expected below can only come from here.
    screen->sendFateFailed(*senders[0], 101, 100, "", -1);

    FakePurchaseEngine engine(0, 101);
    screen->purchaseSuccessed(engine, productOfType("stamp"));
    screen->purchaseFailed(engine, productOfType("golden"), "-91");
    screen->purchaseFailed(engine, productOfType("stamp"), "cancel.");
    FakePurchaseEngine diamond(PurchaseEngine::kDiamondTag, 101);
    screen->purchaseSuccessed(diamond, productOfType("stamp"));
    // One sender comes from the tap and two from the four reports that follow, so two of those
    // reports start no greeting.
    ASSERT_EQ(senders.size(), 3u);
    // Begins at 1 because sender 0 belongs to the tap on the row, not to a purchase.
    for (size_t i = 1; i < senders.size(); ++i) {
        EXPECT_EQ(senders[i]->settings.toSayHiUid, 101u);
        EXPECT_EQ(senders[i]->settings.toSayHiCatalog, 100u);
        EXPECT_TRUE(senders[i]->settings.withoutAlert);
        EXPECT_EQ(senders[i]->settings.adTag, 506);
    }
    // The two resends differ only in these parameters, and their order in senders is the order in
    // which the reports arrived.
    EXPECT_EQ(senders[1]->settings.additionalParams.text(), "&self_pay=1");
    EXPECT_EQ(senders[2]->settings.additionalParams.text(), "&self_pay=1&fxbc=1&delay=1");
}

TEST_F(IntimateViewControllerTest, aRowOpensTheMembersProfileAndComesBackGreeted)
{
    fake.respond("GET", "/geo/notifynew.php", encounters({ encounter(101, 100) }));
    open();
    ASSERT_TRUE(driver.selectRow(table(), { 0, 0 }));
    run();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->request.screen, "UserInfoViewController");
    ASSERT_TRUE(opened[0]->request.member);
    EXPECT_EQ(opened[0]->request.member->uid, 101u);
    EXPECT_EQ(opened[0]->request.member->nickName, "") << "a new member holding only the number";
    EXPECT_EQ(opened[0]->request.comeFrom, 506u);

    // Marks the member as greeted while the profile is on top, as if it had happened there. The
    // page has to pick this up from the shared data when it comes back, since no callback tells
    // it.
    share().addFateUser(101);
    navigation->popViewControllerAnimated(false);
    run();
    EXPECT_FALSE(row(0)->sendFate()->isEnabled());
}

} // namespace zelmora::testing
