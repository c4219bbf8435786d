/*
 * Checks how the push and location settings share one JSON archive, and how they become request
 * parameters and are read back from replies. Both types fall back to defaults for keys the archive
 * lacks, and both save by merging their own keys into what is stored, so neither wipes out the
 * other's. The request and reply tests build settings in memory, row by row of a table, and
 * compare the exact query or the resulting flags.
 */
#include "MoreTestSupport.h"

#include "More/LocationSetting.h"
#include "More/PushSetting.h"

#include "kit/foundation/FileManager.h"

namespace zelmora::testing {
namespace {

using SettingsArchiveTest = MoreTest;

TEST_F(SettingsArchiveTest, withoutAnArchiveEveryPushSwitchIsOnAndTheDeviceSwitchesAreOff)
{
    const auto push = PushSetting::loadLocalSetting();
    EXPECT_TRUE(push.isPushOn && push.isPushFull && push.isPushSleep && push.isPushInstant);
    // The device switches differ from the archived ones in their default: with nothing stored they
    // read as off.
    EXPECT_FALSE(PushSetting::deviceSwitch(PushSetting::kPushSoundActivate));
    EXPECT_FALSE(PushSetting::deviceSwitch(PushSetting::kPushShakeActivate));

    const auto location = LocationSetting::loadLocalSetting();
    EXPECT_TRUE(location.shareLoc && location.disAlert);
    EXPECT_EQ(location.alertDis, 0);
}

TEST_F(SettingsArchiveTest, storedKeysAreReadAndMissingOnesKeepTheirDefaults)
{
    // Three kinds of key: "0" is off, another value such as "7" is on, and an absent one
    // (push_full, disalert) keeps its default, on.
    storeConfig(R"({"push_on":"0","push_sleep":"0","push_instant":"7","shareloc":"0","alertdis":"1"})");
    const auto push = PushSetting::loadLocalSetting();
    EXPECT_FALSE(push.isPushOn);
    EXPECT_TRUE(push.isPushFull);
    EXPECT_FALSE(push.isPushSleep);
    EXPECT_TRUE(push.isPushInstant);
    const auto location = LocationSetting::loadLocalSetting();
    EXPECT_FALSE(location.shareLoc);
    EXPECT_TRUE(location.disAlert);
    EXPECT_EQ(location.alertDis, 1);
}

TEST_F(SettingsArchiveTest, eachWriterReplacesOnlyItsOwnKeys)
{
    // One key here belongs to neither type, so a save that rebuilt the archive from scratch would
    // lose it and fail the comparison.
    storeConfig(R"({"shareloc":"0","disalert":"1","alertdis":"2","SilentForAttachStampOnFate":"2026-03-14"})");
    PushSetting push;
    push.isPushFull = false;
    push.isPushSleep = false;
    ASSERT_FALSE(push.saveLocalSetting().isError());
    EXPECT_EQ(storedConfig(), kit::Value::parse(R"({"shareloc":"0","disalert":"1","alertdis":"2",
        "SilentForAttachStampOnFate":"2026-03-14","push_on":"1","push_full":"0","push_sleep":"0","push_instant":"1"})"));

    // This object did not read the archive, so its default shareLoc of true replaces the stored
    // "0". Changing one field alone means loading first.
    LocationSetting location;
    location.disAlert = false;
    location.alertDis = 1;
    ASSERT_FALSE(location.saveLocalSetting().isError());
    EXPECT_EQ(storedConfig(), kit::Value::parse(R"({"shareloc":"1","disalert":"0","alertdis":"1",
        "SilentForAttachStampOnFate":"2026-03-14","push_on":"1","push_full":"0","push_sleep":"0","push_instant":"1"})"));
}

TEST_F(SettingsArchiveTest, anArchiveThatDoesNotParseReadsAsDefaultsAndIsReplacedOnSaving)
{
    // Broken text counts as no archive: loading gives defaults, and the next save starts from
    // nothing, leaving just the three location keys.
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(ZelmoraLocalData::userConfigArchivePath(), "{not json").isError());
    EXPECT_TRUE(PushSetting::loadLocalSetting().isPushOn);
    LocationSetting location;
    location.shareLoc = false;
    ASSERT_FALSE(location.saveLocalSetting().isError());
    EXPECT_EQ(storedConfig(), kit::Value::parse(R"({"shareloc":"0","disalert":"1","alertdis":"0"})"));
}

TEST_F(SettingsArchiveTest, theTimeTypeFoldsSleepAndInstantIntoTheCommitRequest)
{
    struct Case { bool sleep; bool instant; int timetype; };
    // Sleep adds 1 and instant adds 2, so both together give 3.
    const Case cases[] = { { false, false, 0 }, { true, false, 1 }, { false, true, 2 }, { true, true, 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timetype);
        PushSetting push;
        push.isPushSleep = c.sleep;
        push.isPushInstant = c.instant;
        EXPECT_EQ(push.timetype(), c.timetype);
        // Values are percent-encoded. Left as it is, the & in "t&1" would end the token early and
        // start a stray parameter.
        EXPECT_EQ(push.commitParameters(4242, "ab cd", "t&1", "zh-Hans"),
            "uid=4242&pushid=ab%20cd&token=t%261&clientid=11&type=0&lang=zh-Hans&switch=1&viewflag=1&timetype="
                + std::to_string(c.timetype));
    }
    // Turning push off does not touch the time type: sleep and instant keep their default of on,
    // so timetype stays 3 while switch and viewflag drop to 0.
    PushSetting off;
    off.isPushOn = false;
    off.isPushFull = false;
    EXPECT_EQ(off.commitParameters(1, "p", "t", "en"),
        "uid=1&pushid=p&token=t&clientid=11&type=0&lang=en&switch=0&viewflag=0&timetype=3");
    EXPECT_EQ(PushSetting::getParameters(1, "p", "t"), "uid=1&pushid=p&type=0&token=t");
}

TEST_F(SettingsArchiveTest, aReadBackReplySetsTheSwitchesOnlyWhenAccepted)
{
    // Instant comes before sleep in these columns. A time_type of 1 is sleep, 2 instant and 3
    // both, as in the commit request, and the numbers may arrive as strings.
    struct Case { const char* reply; bool taken; bool on; bool full; bool instant; bool sleep; };
    const Case cases[] = {
        { R"({"retcode":1,"switch":0,"view_flag":1,"time_type":0})", true, false, true, false, false },
        { R"({"retcode":1,"switch":1,"view_flag":0,"time_type":1})", true, true, false, false, true },
        { R"({"retcode":1,"switch":"1","view_flag":"1","time_type":"2"})", true, true, true, true, false },
        { R"({"retcode":1,"switch":1,"view_flag":1,"time_type":3})", true, true, true, true, true },
        // An unknown time type leaves both time switches as they were (off here).
        { R"({"retcode":1,"switch":1,"view_flag":1,"time_type":9})", true, true, true, false, false },
        { R"({"retcode":-3,"switch":1,"view_flag":1,"time_type":3})", false, false, false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // All four switches start off, so one that is on afterwards was set by the reply, and the
        // refused case must leave them all off.
        PushSetting push { false, false, false, false };
        EXPECT_EQ(push.getPushSettingReturn(kit::Value::parse(c.reply)), c.taken);
        EXPECT_EQ(push.isPushOn, c.on);
        EXPECT_EQ(push.isPushFull, c.full);
        EXPECT_EQ(push.isPushInstant, c.instant);
        EXPECT_EQ(push.isPushSleep, c.sleep);
    }
}

TEST_F(SettingsArchiveTest, theRadiusSentFollowsSharingTheAlertAndTheChoice)
{
    struct Case { bool share; bool alert; int32_t choice; const char* maxDis; bool paidCheck; };
    // Choices 0, 1 and 2 are sent as 2.0, 1.0 and 0.5. A choice outside that range, such as 5 or
    // -1, is not clamped to a nearby radius but sent as -1.0, like an alert that is off.
    const Case cases[] = {
        { true, true, 0, "2.0", false },
        { true, true, 1, "1.0", false },
        { true, true, 2, "0.5", true },
        { true, true, 5, "-1.0", false },
        { true, true, -1, "-1.0", false },
        { false, true, 2, "-1.0", false }, // Sharing off: no alert and no paid-service check.
        { true, false, 2, "-1.0", false },
    };
    for (const auto& c : cases) {
        // The trace puts the three values in a row: "112" is sharing on, alert on, choice 2.
        SCOPED_TRACE(std::to_string(c.share) + std::to_string(c.alert) + std::to_string(c.choice));
        LocationSetting location { c.share, c.alert, c.choice };
        EXPECT_EQ(location.uploadParameters(4242, "t 1"), std::string("uid=4242&maxDis=") + c.maxDis + "&token=t%201");
        EXPECT_EQ(location.needsPaidServiceCheck(), c.paidCheck);
    }
    EXPECT_EQ(LocationSetting::checkIsVIPParameters(4242), "oper=15&uid=4242");
}

TEST_F(SettingsArchiveTest, onlyACodeOfZeroAcceptsTheRadius)
{
    struct Case { const char* reply; bool accepted; };
    // Zero has to be present, as a number or as "0". If a null or absent code were taken for zero,
    // an empty reply would pass as success. A retcode of 1, which accepts other replies, does not
    // count here.
    const Case cases[] = {
        { R"({"code":0})", true },
        { R"({"code":2,"msg":"ok"})", false },
        { R"({"code":1})", false },
        { R"({"code":"0"})", true },
        { R"({"code":-1})", false },
        { R"({"code":null})", false },
        { R"({})", false }, // What an error page becomes.
        { R"({"retcode":1})", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(LocationSetting::uploadLocationNotifyDistanceAccepted(kit::Value::parse(c.reply)), c.accepted);
    }
}

TEST_F(SettingsArchiveTest, thePaidServiceCheckTellsHeldNotHeldAndFailed)
{
    using PaidService = LocationSetting::PaidService;
    struct Case { const char* reply; PaidService outcome; };
    // The retcode is judged first: with -2 the check has failed even though serviceinfo is true.
    // Once it is 1, a missing serviceinfo counts as not held.
    const Case cases[] = {
        { R"({"retcode":1,"serviceinfo":true})", PaidService::Held },
        { R"({"retcode":"1","serviceinfo":"1"})", PaidService::Held },
        { R"({"retcode":1,"serviceinfo":false})", PaidService::NotHeld },
        { R"({"retcode":1})", PaidService::NotHeld },
        { R"({"retcode":-2,"serviceinfo":true})", PaidService::CheckFailed },
        { R"({})", PaidService::CheckFailed },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(LocationSetting::checkIsVIPReturn(kit::Value::parse(c.reply)), c.outcome);
    }
}

} // namespace
} // namespace zelmora::testing
