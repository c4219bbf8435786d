/*
 * Turns single feed items, written as JSON, into FocusInfo objects and checks the row kind, the
 * subtype and the texts that come out. The fixture hands one container to all items of a test, so
 * a place change is judged by the items parsed before it and the order of those cases matters.
 * Ages depend on the wall clock, so the tests that show one set the day first. Most expected
 * wording is looked up through the localized strings and ShareData instead of being written out.
 */
#include "Relations/FocusInfo.h"

#include "Common/ShareData.h"
#include "Extends/NSDictionary+Additions.h"
#include "Relations/FocusInfoContainer.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/TimeZone.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace zelmora::testing {
namespace {

// The feed's side of the location-change rule: the members whose change was already seen.
class SeenPlaces final : public FocusInfoContainer {
public:
    // Answers false the first time a uid is asked about and true from then on, because
    // insert().second is true only for a new entry.
    bool isMutableDistanceByUid(const std::string& uid) override
    {
        // Logged before the set is consulted, so repeated questions are recorded too.
        asked.push_back(uid);
        return !seen.insert(uid).second;
    }
    void setWhriteToUser(std::shared_ptr<FocusInfo>) override { }
    void getSendMailPermissions() override { }
    std::shared_ptr<kit::ui::ViewController> containerScreen() override { return nullptr; }

    std::set<std::string> seen;
    // Uids in the order of the calls, duplicates included, which the set could not show.
    std::vector<std::string> asked;
};

class FocusInfoTest : public ::testing::Test {
protected:
    // A destructor body runs before the members are destroyed, so the shared instance is reset
    // while the platform fixture still exists.
    ~FocusInfoTest() override { ShareData::resetSharedInstance(); }

    // The parse result is dereferenced unchecked, so the text must be valid JSON. Items parsed in
    // one test share the container and with it the record of seen members.
    std::shared_ptr<FocusInfo> parse(const std::string& json)
    {
        return FocusInfo::initWithDictionary(*kit::parseJson(json), container);
    }

    // Today in the process time zone is the clock's wall time.
    void setToday(int year, int month, int day)
    {
        // Noon lies far from both ends of the day, so a shift of an hour or two cannot change the
        // date under test.
        kit::DateComponents components;
        components.year = year;
        components.month = month;
        components.day = day;
        components.hour = 12;
        platform.clock->setWall(kit::TimeZone::process().date(components)->timeIntervalSince1970());
    }

    static std::string text(const char* key) { return kit::localized(key); }

    // Declared before the container, so it is set up first and torn down last.
    kit::testing::PlatformReset platform;
    std::shared_ptr<SeenPlaces> container = std::make_shared<SeenPlaces>();
};

TEST_F(FocusInfoTest, theTypeCodeDecidesTheRowKind)
{
    // In this table subType stays 0 except for the kFeature and kState rows.
    struct Case {
        const char* item;
        int32_t currentType;
        int32_t subType;
    };
    // Neighbouring codes can part ways: 401 shows base info while 402 is hidden, and 801 is a
    // birthday while 802 is hidden. Type 701 also looks at subID, where 39 hides the row and 38,
    // 40 and the string "41" give a service row. An item without a type is hidden.
    const Case cases[] = {
        { R"({"type":"1"})", FocusInfo::kHidden, 0 },
        { R"({"type":"10"})", FocusInfo::kBaseInfo, 0 },
        { R"({"type":"11"})", FocusInfo::kBaseInfo, 0 },
        { R"({"type":"105"})", FocusInfo::kBaseInfo, 0 },
        { R"({"type":"1188"})", FocusInfo::kBaseInfo, 0 },
        { R"({"type":"401"})", FocusInfo::kBaseInfo, 0 },
        { R"({"type":"402"})", FocusInfo::kHidden, 0 },
        { R"({"type":"503","photourl":[{"url":"a"},{}]})", FocusInfo::kPhotos, 0 },
        { R"({"type":"504","avatar":"http://x/a.jpg"})", FocusInfo::kAvatar, 0 },
        { R"({"type":"901"})", FocusInfo::kFeature, FocusInfo::kIntimate },
        { R"({"type":"902"})", FocusInfo::kFeature, FocusInfo::kShake },
        { R"({"type":"903"})", FocusInfo::kFeature, FocusInfo::kMap },
        { R"({"type":"904"})", FocusInfo::kFeature, FocusInfo::kQLove },
        { R"({"type":"905","last_login":"signed in"})", FocusInfo::kState, FocusInfo::kSignedIn },
        { R"({"type":"802"})", FocusInfo::kHidden, 0 },
        { R"({"type":"801","day":"3"})", FocusInfo::kBirthday, 0 },
        { R"({"type":"701","subID":39})", FocusInfo::kHidden, 0 },
        { R"({"type":"701","subID":40})", FocusInfo::kService, 0 },
        { R"({"type":"701","subID":38})", FocusInfo::kService, 0 },
        { R"({"type":"701","subID":"41"})", FocusInfo::kService, 0 },
        { R"({})", FocusInfo::kHidden, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        auto item = parse(c.item);
        EXPECT_EQ(item->currentType, c.currentType);
        EXPECT_EQ(item->subType, c.subType);
    }

    // The middle photo has no url and becomes an empty string instead of being skipped, so the
    // third photo keeps index 2.
    auto photos = parse(R"({"type":"503","uid":7,"nick":"Ann","photourl":[{"url":"a"},{"x":1},{"url":"c"}]})");
    EXPECT_EQ(photos->updateArrayPhotos, (std::vector<std::string> { "a", "", "c" }));
    EXPECT_EQ(photos->uid, 7u);
    EXPECT_EQ(photos->nickName, "Ann");
    EXPECT_EQ(photos->avatarURL, "0") << "the defaults of a reply without them";
    EXPECT_EQ(photos->sex, "0");
    EXPECT_EQ(parse(R"({"type":"504","avatar":"http://x/a.jpg"})")->updateAvatar, "http://x/a.jpg");
    EXPECT_EQ(parse(R"({"type":"801","day":"3"})")->birthDayLeft, "3");
    EXPECT_EQ(parse(R"({"type":"701","subID":38,"desc":"Read mail"})")->desc, "Read mail");
}

TEST_F(FocusInfoTest, onlyTheFirstPlaceChangeOfAMemberShowsEvenWhenItWasDropped)
{
    // The first two cases sit on the band limits: 500 still counts as kWithin500 and 2000, given
    // as a string, as kWithin2000.
    struct Case {
        const char* item;
        int32_t currentType;
        int32_t subType;
        const char* desc;
    };
    // Members 1 to 4 each once: the distance bands and the far change without an arrival text.
    const Case cases[] = {
        { R"({"uid":1,"type":"906","intro":{"dis":500,"dis_desc":"500 m away"}})", FocusInfo::kState,
            FocusInfo::kWithin500, "500 m away" },
        { R"({"uid":2,"type":"906","intro":{"dis":"2000","dis_desc":"2 km away"}})", FocusInfo::kState,
            FocusInfo::kWithin2000, "2 km away" },
        { R"({"uid":3,"type":"906","intro":{}})", FocusInfo::kHidden, 0, "" },
        { R"({"uid":4,"type":"906","intro":{"arrive":"arrived in ","location":"11","sublocation":"02"}})",
            FocusInfo::kState, FocusInfo::kMovedAway, "" },
        { R"({"uid":1,"type":"906","intro":{"dis":10}})", FocusInfo::kHidden, 0, "" },
        { R"({"uid":3,"type":"906","intro":{"arrive":"arrived in "}})", FocusInfo::kHidden, 0, "" },
    };
    // The arrival text joins two lookups. Location "11" is looked up under property 100, and
    // location plus sublocation, "11" and "02" joined to "1102", under property 101.
    auto& share = ShareData::sharedInstance();
    auto place = share.getUserinfoDesFor(kit::Value("11"), "100") + share.getUserinfoDesFor(kit::Value("1102"), "101");
    // With an empty place the comparison below would only prove the "arrived in " prefix.
    ASSERT_FALSE(place.empty());
    // The order matters. Member 3 is hidden at first for want of a distance and an arrival text,
    // yet that item uses up the first change, so the later one with an arrival text is hidden as
    // well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        auto item = parse(c.item);
        EXPECT_EQ(item->currentType, c.currentType);
        EXPECT_EQ(item->subType, c.subType);
        // The table leaves desc empty for this subtype because the place name is known only at run
        // time.
        if (item->subType == FocusInfo::kMovedAway)
            EXPECT_EQ(item->desc, "arrived in " + place);
        else
            EXPECT_EQ(item->desc, c.desc);
    }
    // The numeric uids of the items reach the container as strings, and it is asked for hidden
    // items too.
    EXPECT_EQ(container->asked, (std::vector<std::string> { "1", "2", "3", "4", "1", "3" }));
    parse(R"({"uid":5,"type":"905"})");
    EXPECT_EQ(container->asked.size(), 6u) << "only place changes are counted";
}

TEST_F(FocusInfoTest, timeTexts)
{
    struct Case {
        std::string server;
        std::string shown;
    };
    // A leading word for today or yesterday selects the template, and the time loses its seconds:
    // 12:30:45 becomes 12:30. A full date loses its year as well. The day word alone fills the
    // template with an empty time, and other input gives an empty text.
    const Case cases[] = {
        { "今天12:30:45", kit::format(text("more_focus_today").c_str(), std::string("12:30")) },
        { "昨天08:05:00", kit::format(text("more_focus_yestoday").c_str(), std::string("08:05")) },
        { "今天", kit::format(text("more_focus_today").c_str(), std::string()) },
        { "2026-03-04 09:08:07", "03-04 09:08" },
        { "0", "" },
        { "yesterday", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FocusInfo::newTimeString(c.server), c.shown) << c.server;
    EXPECT_EQ(parse(R"({"type":"905"})")->changeTime, "") << "no ctime";
}

TEST_F(FocusInfoTest, theAgeCountsTheBirthdayOfThisYear)
{
    // The day before the birthday: 2026 - 1990 is 36, less one because 31 December is still to
    // come, which gives 35. A birthday on the day itself already counts, hence 36 for "1230".
    setToday(2026, 12, 30);
    EXPECT_EQ(FocusInfo::generateAgeWithYear("1990", "1231"), "35");
    EXPECT_EQ(FocusInfo::generateAgeWithYear("1990", "1230"), "36");
    setToday(2026, 12, 31);
    EXPECT_EQ(FocusInfo::generateAgeWithYear("1990", "1231"), "36");
    // The other end of the year, where a birthday one day ahead must also take a year off.
    setToday(2026, 1, 1);
    EXPECT_EQ(FocusInfo::generateAgeWithYear("1990", "0101"), "36");
    EXPECT_EQ(FocusInfo::generateAgeWithYear("1990", "0102"), "35");
}

TEST_F(FocusInfoTest, changedFieldTexts)
{
    // Fixes the age in the first case: born on 31 December 1990, the member is 35 on 1 June 2026.
    setToday(2026, 6, 1);
    auto& share = ShareData::sharedInstance();
    // The name of a property, or an empty string when the dictionary has none.
    auto label = [](const char* code) {
        return getStringValueForKey(*ShareData::sharedInstance().propertyDictionary(), code, "");
    };
    // The readable text of a coded value under the given property.
    auto code = [&share](const char* value, const char* property) {
        return share.getUserinfoDesFor(kit::Value(value), property);
    };
    // An empty label would leave the expected texts without the name they are meant to prove.
    ASSERT_FALSE(label("104").empty());
    auto unfilled = text("unfilled");
    struct Case {
        std::string item;
        std::string shown;
    };
    // Some fields are read in pairs. 5 and 6 become an age, and 6 alone shows nothing; 127 and 128
    // become the range 25-33; 134 set to "1" adds the "above" text to 133, "0" adds nothing and
    // "2" drops the field. The four digits "1101" in 102 are looked up as "11" and as "1101",
    // while the three digits "110" give no text. Lists are joined by commas, and detail comes last
    // without a semicolon.
    const Case cases[] = {
        { R"({"type":"101","intro":{"5":"1231","6":"1990","104":"30"},"detail":"!"})",
            text("age") + ":35;" + label("104") + ":" + code("30", "104") + ";!" },
        { R"({"type":"101","intro":{"6":"1990"}})", "" },
        { R"({"type":"105","intro":{"185":"11","186":"1102","102":"1101"}})",
            label("185") + ":" + code("11", "185") + code("1102", "186") + ";" + label("102") + ":" + code("11", "100")
                + code("1101", "101") + ";" },
        { R"({"type":"105","intro":{"185":"","102":""}})",
            label("185") + ":" + unfilled + ";" + label("102") + ":" + unfilled + ";" },
        { R"({"type":"105","intro":{"102":"110"}})", "" },
        { R"({"type":"401","intro":{"127":"25","128":"33","129":"1","130":"170","133":"30","134":"1"}})",
            label("127") + ":25-33;" + label("129") + ":" + unfilled + ";" + label("133") + ":" + code("30", "133")
                + text("above") + ";" },
        { R"({"type":"401","intro":{"133":"30","134":"0"}})", label("133") + ":" + code("30", "133") + ";" },
        { R"({"type":"401","intro":{"133":"30","134":"2"}})", "" },
        { R"({"type":"401","intro":{"133":"","134":"1"}})", label("133") + ":" + unfilled + ";" },
        { R"({"type":"110","intro":{"104":"0","114":["20","30"],"105":"7","2":12}})",
            label("104") + ":" + unfilled + ";" + label("114") + ":" + code("20", "114") + "," + code("30", "114") + ";"
                + label("105") + ":7;" },
        { R"({"type":"110","intro":{},"detail":""})", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.item)->baseInfoDesc(), c.shown) << c.item;

    auto item = parse(R"({"type":"110","intro":{"104":"30"}})");
    auto first = item->baseInfoDesc();
    // Emptying the source after the first call shows whether the second call builds the text again
    // or returns the kept one.
    item->intro = kit::Value::object();
    EXPECT_EQ(item->baseInfoDesc(), first) << "built once";
    // Clearing the kept text makes the next call build it from the intro, which is empty by now.
    item->setBaseInfoDesc(std::nullopt);
    EXPECT_EQ(item->baseInfoDesc(), "");
}

} // namespace
} // namespace zelmora::testing
