/*
 * Tests the push settings screen, whose switches follow two paths. The service switches start from
 * the member's settings archive, go out in one request when the bar button is pressed, and reach
 * the archive only if the service accepts them. The device switches are written to the user
 * defaults as soon as they are flipped, without a request. The tests flip switches through their
 * control events and compare the sent query, the notice and the archive.
 */
#include "MoreTestSupport.h"

#include "Common/SwitchViewCell.h"
#include "More/PushSetting.h"
#include "More/SetPushViewController.h"

#include "kit/foundation/UserDefaults.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Switch.h"

namespace zelmora::testing {
namespace {

class SetPushViewControllerTest : public MoreScreenTest {
protected:
    SetPushViewControllerTest()
    {
        // Without a device token a save sends nothing, so the tests that expect a request rely on
        // this value.
        device().deviceToken = "abc123";
        // The first language in the list is the one sent, as lang=zh-Hans.
        kit::UserDefaults::standard().setObject("AppleLanguages", kit::Value::array({ "zh-Hans", "en" }));
    }

    void open() { screen = show(SetPushViewController::create()); }
    std::shared_ptr<kit::ui::Switch> switchAt(int section, int row)
    {
        // The cast gives null when the row has no cell or a cell of another type; flip() stops on
        // that.
        auto cell = std::dynamic_pointer_cast<SwitchViewCell>(
            tableOf(*screen)->cellForRowAtIndexPath({ section, row }));
        return cell ? cell->switchView() : nullptr;
    }
    // What a member's tap on the switch does.
    void flip(int section, int row, bool on)
    {
        auto control = switchAt(section, row);
        ASSERT_TRUE(control);
        // The new state is set before the event is sent, so the screen's handler finds the value
        // the member chose.
        control->setOn(on);
        control->sendActionsForControlEvents(kit::ui::ControlEvent::ValueChanged);
    }
    void save()
    {
        screen->navigationItem()->rightBarButtonItem()->performAction();
        run();
    }

    // These keys live in the same archive as the push settings but are not set on this screen, so
    // a save has to leave them as they are.
    static constexpr const char* kLocationKeys = R"({"shareloc":"0","disalert":"1","alertdis":"1"})";
    std::shared_ptr<SetPushViewController> screen;
};

TEST_F(SetPushViewControllerTest, withoutAnArchiveTheServiceSwitchesAreOnAndTheDeviceSwitchesOff)
{
    open();
    EXPECT_EQ(screen->title(), text("more_set_push"));
    EXPECT_EQ(screen->adTag(), 801);
    struct Case { int section; int row; const char* caption; int tag; bool on; };
    // The tags do not follow the rows: in section 0, row 2 has tag 3 and row 3 has tag 2. Code
    // that tells the switches apart by tag must not use the row number instead.
    const Case cases[] = {
        { 0, 0, "set_push_on", 0, true },
        { 0, 1, "set_push_full", 1, true },
        { 0, 2, "set_push_instant", 3, true },
        { 0, 3, "set_push_sleep", 2, true },
        { 1, 0, "set_push_sound", 4, false },
        { 1, 1, "set_push_shake", 5, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        auto cell = std::dynamic_pointer_cast<SwitchViewCell>(
            tableOf(*screen)->cellForRowAtIndexPath({ c.section, c.row }));
        ASSERT_TRUE(cell);
        EXPECT_TRUE(kit::testing::UiDriver(cell).findByText(text(c.caption)));
        EXPECT_EQ(cell->switchView()->tag(), c.tag);
        EXPECT_EQ(cell->switchView()->isOn(), c.on);
        EXPECT_LE(cell->switchView()->frame().maxX(), cell->contentView()->bounds().width()); // Reachable.
    }
    EXPECT_EQ(tableOf(*screen)->rectForRowAtIndexPath({ 0, 0 }).height(), 50);
}

TEST_F(SetPushViewControllerTest, theTimeTypeSentFollowsTheSleepAndInstantSwitches)
{
    open();
    struct Case { bool sleep; bool instant; const char* timetype; };
    // Sleep counts 1 and instant counts 2, and timetype is their sum: both on gives 3, instant
    // alone 2, both off 0.
    const Case cases[] = { { true, false, "1" }, { true, true, "3" }, { false, false, "0" }, { false, true, "2" } };
    fake.respond("GET", "/mobile/record_pushid.php", R"({"retcode":1})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timetype);
        // Both switches are set in each case, so what the case before left on the same screen does
        // not matter.
        flip(0, 3, c.sleep);
        flip(0, 2, c.instant);
        save();
        EXPECT_EQ(fake.lastRequest().query, std::string("uid=4242&pushid=abc123&token=t1&clientid=11&type=0&lang=zh-Hans"
                                                         "&switch=1&viewflag=1&timetype=") + c.timetype);
    }
}

TEST_F(SetPushViewControllerTest, anAcceptedSaveKeepsTheLocationKeysOfTheArchive)
{
    storeConfig(kLocationKeys);
    open();
    flip(0, 1, false);
    flip(0, 3, false);
    fake.respond("GET", "/mobile/record_pushid.php", R"({"retcode":1})");
    save();
    ASSERT_EQ(fake.requestsTo("/mobile/record_pushid.php").size(), 1u);
    // The location keys stay and four push keys join them as "1" or "0". The two switches that
    // were not touched are written too, with their starting value of on.
    EXPECT_EQ(storedConfig(), kit::Value::parse(R"({"shareloc":"0","disalert":"1","alertdis":"1",
        "push_on":"1","push_full":"0","push_sleep":"0","push_instant":"1"})"));
    EXPECT_EQ(notice(*screen), text("update_data_ok"));
}

TEST_F(SetPushViewControllerTest, aRefusedOrFailedSaveKeepsTheArchiveAndTheChangedSwitches)
{
    storeConfig(kLocationKeys);
    open();
    flip(0, 0, false);
    // An empty text in shown means that the wording is not checked, only that a notice other than
    // the busy one is up.
    struct Case { kit::testing::FakeReply reply; std::string shown; };
    const Case cases[] = {
        { kit::testing::FakeReply::json(R"({"retcode":-5})"), text("update_data_err") },
        { kit::testing::FakeReply::json("<html>busy</html>", 502), text("update_data_err") },
        { kit::testing::FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost), "" },
    };
    for (const auto& c : cases) {
        fake.respond("GET", "/mobile/record_pushid.php", c.reply);
        save();
        // The archive must still equal the seeded keys; a push key written before the service
        // accepted the save would show up here.
        EXPECT_EQ(storedConfig(), kit::Value::parse(kLocationKeys));
        EXPECT_FALSE(notice(*screen).empty());
        EXPECT_NE(notice(*screen), text("connect_update_doing"));
        if (!c.shown.empty()) {
            EXPECT_EQ(notice(*screen), c.shown);
        }
        // The switch keeps the member's choice after a failure, so the next round can save it
        // again without another flip.
        EXPECT_FALSE(switchAt(0, 0)->isOn());
    }
    // Leaving without an accepted save drops the change: the next opening shows the archive.
    EXPECT_TRUE(PushSetting::loadLocalSetting().isPushOn);
}

TEST_F(SetPushViewControllerTest, withoutAPushTokenSavingDoesNothing)
{
    device().deviceToken.clear();
    open();
    save();
    EXPECT_EQ(fake.requestCount(), 0u);
    EXPECT_EQ(notice(*screen), "");
}

TEST_F(SetPushViewControllerTest, theDeviceSwitchesAreStoredAtOnce)
{
    open();
    flip(1, 0, true);
    flip(1, 1, true);
    // These two settings are kept in the user defaults and not in the member's archive, so the
    // checks below expect no request and an archive that reads as an empty value.
    EXPECT_TRUE(kit::UserDefaults::standard().boolForKey("PushSoundActivate"));
    EXPECT_TRUE(kit::UserDefaults::standard().boolForKey("PushShakeActivate"));
    flip(1, 1, false);
    EXPECT_FALSE(kit::UserDefaults::standard().boolForKey("PushShakeActivate"));
    EXPECT_EQ(fake.requestCount(), 0u);
    EXPECT_EQ(storedConfig(), kit::Value());
}

} // namespace
} // namespace zelmora::testing
