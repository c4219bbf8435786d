/*
 * Works the location settings screen as a user would, against a fake server: a cell's control is
 * changed, its event sent and the bar button pressed. The tests then compare the query that was
 * sent, the stored archive and the notice shown. The archive and the channel are prepared before
 * open(), and a canned reply before the save that needs it. Two rules run through the tests: a
 * refused save leaves the archive alone, and the smallest radius needs a paid service.
 */
#include "MoreTestSupport.h"

#include "Common/SwitchViewCell.h"
#include "More/DistanceRemindCell.h"
#include "More/SettingViewController.h"

#include "kit/ui/ActionSheet.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Switch.h"

namespace zelmora::testing {
namespace {

// The screen pointer is null until open() runs, and table(), the row helpers and save()
// dereference it unchecked.
class SettingViewControllerTest : public MoreScreenTest {
protected:
    void open() { screen = show(SettingViewController::create()); }
    kit::ui::TableView& table() { return *tableOf(*screen); }
    std::shared_ptr<kit::ui::Switch> switchAt(int section, int row)
    {
        auto cell = std::dynamic_pointer_cast<SwitchViewCell>(table().cellForRowAtIndexPath({ section, row }));
        return cell ? cell->switchView() : nullptr;
    }
    // The radius cell is row 1 of section 1, below the alert switch, and exists while both sharing
    // and the alert are on.
    std::shared_ptr<kit::ui::SegmentedControl> radiusControl()
    {
        auto cell = std::dynamic_pointer_cast<DistanceRemindCell>(table().cellForRowAtIndexPath({ 1, 1 }));
        return cell ? cell->segmentedCtl() : nullptr;
    }
    // The explicit ValueChanged makes the screen's handler run as it would for a touch. A failed
    // ASSERT_TRUE leaves this helper but not the calling test.
    void flip(int section, int row, bool on)
    {
        auto control = switchAt(section, row);
        ASSERT_TRUE(control);
        control->setOn(on);
        control->sendActionsForControlEvents(kit::ui::ControlEvent::ValueChanged);
        settle();
    }
    void choose(int position)
    {
        auto control = radiusControl();
        ASSERT_TRUE(control);
        control->setSelectedSegmentIndex(position);
        control->sendActionsForControlEvents(kit::ui::ControlEvent::ValueChanged);
    }
    void save()
    {
        screen->navigationItem()->rightBarButtonItem()->performAction();
        run();
    }
    // Gives the query of the latest upload, so after several saves it speaks for the last one.
    // rfind(host, 0) returns 0 exactly when the URL starts with the host.
    std::string sentRadius() const
    {
        auto sent = fake.requestsTo("/geo/userDis.php");
        if (sent.empty())
            return "(none)";
        EXPECT_EQ(sent.back().url.rfind(ServiceHosts::shared().apiHost2, 0), 0u);
        return sent.back().query.value_or("");
    }

    // A mix of on and off: a missing push key reads as on, so a location save that dropped or
    // reset these would show up.
    static constexpr const char* kPushKeys = R"({"push_on":"0","push_full":"1","push_sleep":"1","push_instant":"0"})";
    std::shared_ptr<SettingViewController> screen;
};

TEST_F(SettingViewControllerTest, sharingTheAlertAndTheRadiusRowsOnChannelOne)
{
    open();
    EXPECT_EQ(screen->title(), text("more_location_set"));
    EXPECT_EQ(screen->adTag(), 802);
    EXPECT_EQ(table().numberOfRowsInSection(0), 1);
    EXPECT_EQ(table().numberOfRowsInSection(1), 2);
    EXPECT_EQ(switchAt(0, 0)->tag(), 11);
    EXPECT_TRUE(switchAt(0, 0)->isOn());
    EXPECT_EQ(switchAt(1, 0)->tag(), 12);
    EXPECT_EQ(table().rectForRowAtIndexPath({ 1, 1 }).height(), 130);
    EXPECT_EQ(table().rectForRowAtIndexPath({ 1, 0 }).height(), 44);
    auto radius = radiusControl();
    ASSERT_TRUE(radius);
    EXPECT_EQ(radius->numberOfSegments(), 2);
    EXPECT_EQ(radius->titleForSegmentAtIndex(1), text("location_dis_1000"));
    // Nothing is stored, so the choice is the default 0, the first segment.
    EXPECT_EQ(radius->selectedSegmentIndex(), 0);
    EXPECT_EQ(radius->tintColor(), kit::ui::Color::rgb255(222, 33, 78))
        << "the settings' pink, not the platform's blue";
}

TEST_F(SettingViewControllerTest, anAcceptedRadiusIsStoredBesideThePushKeys)
{
    storeConfig(kPushKeys);
    open();
    // Segment 1 is choice 1, stored as "alertdis":"1" and sent as maxDis=1.0.
    choose(1);
    fake.respond("GET", "/geo/userDis.php", R"({"code":0})");
    save();
    EXPECT_EQ(sentRadius(), "uid=4242&maxDis=1.0&token=t1");
    EXPECT_TRUE(fake.requestsTo("/cc/ccquery.php").empty()); // 1 km needs no paid service.
    EXPECT_EQ(storedConfig(), kit::Value::parse(R"({"push_on":"0","push_full":"1","push_sleep":"1","push_instant":"0",
        "shareloc":"1","disalert":"1","alertdis":"1"})"));
    EXPECT_EQ(notice(*screen), text("update_data_ok"));
}

TEST_F(SettingViewControllerTest, onlyACodeOfZeroStoresTheSettings)
{
    storeConfig(kPushKeys);
    open();
    flip(1, 0, false);
    struct Case { kit::testing::FakeReply reply; bool stored; };
    // The accepted reply comes last because the archive carries over between cases: once
    // "disalert" is stored, a later refused case would still find it.
    const Case cases[] = {
        { kit::testing::FakeReply::json(R"({"retcode":1})"), false }, // No code: not accepted.
        { kit::testing::FakeReply::json("<html>error</html>", 500), false },
        { kit::testing::FakeReply::json(R"({"code":-2})"), false },
        { kit::testing::FakeReply::failure(kit::UrlErrorCode::NetworkConnectionLost), false },
        { kit::testing::FakeReply::json(R"({"code":3})"), false },
        { kit::testing::FakeReply::json(R"({"code":0})"), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body);
        fake.respond("GET", "/geo/userDis.php", c.reply);
        save();
        EXPECT_EQ(sentRadius(), "uid=4242&maxDis=-1.0&token=t1");
        const auto stored = storedConfig();
        EXPECT_EQ(stored.contains("disalert"), c.stored);
        // Comparing two booleans checks both directions: the success notice comes with a stored
        // save and is absent after a refused one.
        EXPECT_EQ(notice(*screen) == text("update_data_ok"), c.stored);
    }
    EXPECT_EQ(storedConfig()["disalert"], "0");
}

TEST_F(SettingViewControllerTest, turningTheAlertOffHidesTheRadiusAndSendsNoAlert)
{
    open();
    flip(1, 0, false);
    EXPECT_EQ(notice(*screen), text("location_close_tip"));
    EXPECT_EQ(table().numberOfRowsInSection(1), 1);
    fake.respond("GET", "/geo/userDis.php", R"({"code":0})");
    save();
    EXPECT_EQ(sentRadius(), "uid=4242&maxDis=-1.0&token=t1");
    EXPECT_EQ(storedConfig(), kit::Value::parse(R"({"shareloc":"1","disalert":"0","alertdis":"0"})"));
}

TEST_F(SettingViewControllerTest, turningSharingOffHidesTheAlertRowsAndSkipsThePaidServiceCheck)
{
    // Choice 2 is the one that calls for the paid-service check, so its absence below is due to
    // sharing being off.
    storeConfig(R"({"alertdis":"2"})");
    open();
    flip(0, 0, false);
    EXPECT_EQ(table().numberOfRowsInSection(1), 0);
    fake.respond("GET", "/geo/userDis.php", R"({"code":0})");
    save();
    EXPECT_TRUE(fake.requestsTo("/cc/ccquery.php").empty());
    EXPECT_EQ(sentRadius(), "uid=4242&maxDis=-1.0&token=t1");
}

TEST_F(SettingViewControllerTest, theSmallestRadiusIsSentOnlyWithAPaidService)
{
    // Set before opening, since the control must have its third segment when choose(2) runs.
    device().channelID = 2;
    open();
    ASSERT_EQ(radiusControl()->numberOfSegments(), 3);
    choose(2);

    // The outcome of the check decides whether the upload goes out, so a full save needs both
    // replies.
    fake.respond("GET", "/cc/ccquery.php", R"({"retcode":1,"serviceinfo":true})");
    fake.respond("GET", "/geo/userDis.php", R"({"code":0})");
    save();
    auto checks = fake.requestsTo("/cc/ccquery.php");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].query, "oper=15&uid=4242");
    EXPECT_EQ(sentRadius(), "uid=4242&maxDis=0.5&token=t1");
    EXPECT_EQ(storedConfig()["alertdis"], "2");

    // Otherwise the earlier upload would still be on record and sentRadius() would return it
    // instead of "(none)".
    fake.clear();
    fake.respond("GET", "/cc/ccquery.php", R"({"retcode":1,"serviceinfo":false})");
    save();
    auto sheet = std::dynamic_pointer_cast<kit::ui::ActionSheet>(shownPopup());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), text("vip_update_ask"));
    EXPECT_EQ(buttonTitles(*sheet), std::vector<std::string>({ text("vip_update_now"), text("vip_update_later") }));
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    // Index 1 is "vip_update_later"; putting the update off ends the save with nothing uploaded.
    sheet->pressButtonAtIndex(1);
    settle();
    EXPECT_EQ(sentRadius(), "(none)");

    fake.respond("GET", "/cc/ccquery.php", R"({"retcode":-4})");
    save();
    EXPECT_EQ(notice(*screen), text("check_isVIP_err"));
    EXPECT_EQ(sentRadius(), "(none)");
}

TEST_F(SettingViewControllerTest, aStoredSmallestRadiusOnChannelOneShowsNoChoiceAndIsCheckedOnSaving)
{
    storeConfig(R"({"alertdis":"2"})");
    open();
    // Choice 2 has no segment in this two-segment control, so none is selected, yet the loaded
    // value stays in force and the save below sends it as 0.5.
    EXPECT_EQ(radiusControl()->selectedSegmentIndex(), kit::ui::SegmentedControl::NoSegment);
    fake.respond("GET", "/cc/ccquery.php", R"({"retcode":1,"serviceinfo":true})");
    fake.respond("GET", "/geo/userDis.php", R"({"code":0})");
    save();
    EXPECT_EQ(fake.requestsTo("/cc/ccquery.php").size(), 1u);
    EXPECT_EQ(sentRadius(), "uid=4242&maxDis=0.5&token=t1");
}

} // namespace
} // namespace zelmora::testing
