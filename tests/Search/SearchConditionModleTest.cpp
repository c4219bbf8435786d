/*
 * Follows a search request from the model through the fake transport and compares the parts of its
 * body as text. The condition part comes from the first source that exists: the stored set, the
 * member's match settings, or a default made from the device's location. The source is chosen when
 * a request is built, so one model gives different texts as members sign in and sets are stored.
 * Member and device live in shared data, which the fixture resets before each test.
 */
#include "Search/SearchConditionModle.h"

#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Handoff/AppDelegateServices.h"
#include "Search/SearchConditionText.h"
#include "tests/Parent/RecordingFrame.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/net/UrlEscaping.h"
#include "kit/services/LocationService.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zelmora {
namespace {

// The screen that owns the model: it hears the replies and stands for the application delegate.
class SearchScreen : public THttpAsyncActionDelegate {
public:
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override
    {
        heard.push_back(std::to_string(catalog) + " failed " + err);
    }
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override
    {
        heard.push_back(std::to_string(catalog) + " " + kit::toJsonText(value));
    }
    std::vector<std::string> heard;
};

class SearchConditionModleTest : public ::testing::Test {
protected:
    // The shared data is reset first, because the token and device id set below belong to the new
    // instance and would be lost by a later reset. "11" and "1105" are the locations that a
    // visitor's condition text falls back to.
    SearchConditionModleTest()
    {
        ShareData::resetSharedInstance();
        ServiceHosts::setShared(ServiceHosts());
        kit::services::LocationService::reset();
        kit::ui::Application::sharedApplication().setDelegate(frame);
        auto& defaults = kit::UserDefaults::standard();
        defaults.setString("Location", "11");
        defaults.setString("SubLocation", "1105");
        device().token = "t1";
        ShareData::sharedInstance().setDeviceID("dev-1");
    }
    ~SearchConditionModleTest() override { ShareData::resetSharedInstance(); }

    static DeviceInfo& device() { return *ShareData::sharedInstance().deviceInfo(); }

    // Without infoDic the member has no match fields, which is not the same as being a visitor:
    // the condition then holds zeros instead of the ages 18 to 22.
    static std::shared_ptr<UserInfo> signIn(uint32_t uid, std::string sex, kit::Value infoDic = kit::Value::object())
    {
        auto member = std::make_shared<UserInfo>();
        member->uid = uid;
        member->sex = std::move(sex);
        member->infoDic = std::move(infoDic);
        ShareData::sharedInstance().setCurUserInfo(member);
        return member;
    }

    // The condition form's archive for whoever is signed in now, other keys beside the set.
    static void storeConditionSet(const kit::Value& set)
    {
        kit::Value root = { { "search_type", 0 }, { "search_condition", set } };
        ASSERT_FALSE(kit::Archive::write(ZelmoraLocalData::getCurrentUserStoreagePath("searchCondition.dat"), root)
                .isError());
    }

    std::shared_ptr<SearchConditionModle> model(int type)
    {
        auto made = SearchConditionModle::initWithRootController(screen);
        made->setSearchType(type);
        return made;
    }

    static std::shared_ptr<kit::ui::AlertView> shownAlert()
    {
        return std::dynamic_pointer_cast<kit::ui::AlertView>(kit::ui::AlertPresenter::shared().topView());
    }

    // The marker keeps a part that is absent apart from one that was sent empty: a test that
    // expects "" also proves that the part is in the body.
    static std::string formPart(const std::string& body, const std::string& name)
    {
        return kit::testing::formField(body, name).value_or("(absent)");
    }

    // The parts of the search request the model sends now.
    struct Sent {
        std::string user;
        std::string status;
        std::string condition;
        std::string loc;
    };
    Sent sent(SearchConditionModle& search)
    {
        auto action = search.getHttpAsyncActionByType(0, 1, SearchRequests::CATALOG_RESULT_BY_TYPE);
        // A model that cannot search yet, such as a nearby one without a location, gives no
        // action; the marker in all four parts then makes the comparison fail.
        if (!action)
            return { "(none)", "(none)", "(none)", "(none)" };
        action->startAction();
        kit::RunLoop::main().runUntilIdle();
        auto body = fake.lastRequest().body;
        return { formPart(body, "user"), formPart(body, "status"), formPart(body, "condition"), formPart(body, "loc") };
    }

    // These members are built in this order before the constructor's body runs, so the frame
    // exists when it is handed over as delegate, and the platform reset comes before the other
    // three.
    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    std::shared_ptr<SearchScreen> screen = std::make_shared<SearchScreen>();
    std::shared_ptr<zelmora::testing::RecordingFrame> frame = std::make_shared<zelmora::testing::RecordingFrame>();
};

TEST_F(SearchConditionModleTest, conditionFallsBackFromStoredSetToMatchSettingsToDefaultBySex)
{
    auto search = model(SearchType::Condition);

    auto visitor = sent(*search); // A visitor: women 18 to 22 where the device is.
    EXPECT_EQ(visitor.user, R"({"uid":0,"sex":0})");
    EXPECT_EQ(visitor.status, R"({"t":0,"m":0})");
    EXPECT_EQ(visitor.loc, "");
    EXPECT_EQ(visitor.condition,
        R"({"work_location":11,"work_sublocation":1105,"sex":"f","min_age":18,"max_age":22,"avatar":1})");

    signIn(501, "f"); // A woman without match fields: zeros, and men.
    auto woman = sent(*search);
    EXPECT_EQ(woman.user, R"({"uid":501,"sex":"f"})");
    EXPECT_EQ(woman.condition,
        R"({"sex":"m","min_age":0,"max_age":0,"min_height":0,"max_height":0,)"
        R"("marriage":0,"education":0,"work_location":0,"avatar":1})");

    // Codes 133 and 136 supply education and work_location; 100 "44" has no say here. Numeric
    // texts come out as bare numbers, so "20" becomes 20.
    signIn(502, "m", { { "127", "20" }, { "128", "28" }, { "129", "155" }, { "130", "170" }, { "132", "1" },
                         { "133", "40" }, { "136", "31" }, { "100", "44" } });
    EXPECT_EQ(sent(*search).condition,
        R"({"sex":"f","min_age":20,"max_age":28,"min_height":155,"max_height":170,)"
        R"("marriage":1,"education":40,"work_location":31,"avatar":1})");

    // Of a stored set just the codes it holds are written, with their values as quoted text, so
    // sex and the other keys are left out. Here it is 100 that names work_location. Three fixed
    // keys close the text.
    storeConditionSet({ { "127", "18" }, { "100", "11" } }); // The stored set wins over the match settings.
    EXPECT_EQ(sent(*search).condition,
        R"({"min_age":"18","work_location":"11","income_more_than":1,"edu_more_than":1,"avatar":1})");

    storeConditionSet(kit::Value::object()); // Even an empty one.
    EXPECT_EQ(sent(*search).condition, R"({"income_more_than":1,"edu_more_than":1,"avatar":1})");
}

TEST_F(SearchConditionModleTest, defaultBySexAndStoredSetOfAVisitor)
{
    // Without this entry the default text writes 0 for the sublocation.
    kit::UserDefaults::standard().removeObjectForKey("SubLocation");
    signIn(7, "f");
    ShareData::sharedInstance().setCurUserInfo(nullptr); // Signed out again: a visitor's folder is Documents/0.
    auto search = model(SearchType::Condition);
    EXPECT_EQ(sent(*search).condition,
        R"({"work_location":11,"work_sublocation":0,"sex":"f","min_age":18,"max_age":22,"avatar":1})");

    // Code 104 stands for education in a stored set, where the match settings use 133.
    storeConditionSet({ { "104", "40" } });
    EXPECT_EQ(sent(*search).condition, R"({"education":"40","income_more_than":1,"edu_more_than":1,"avatar":1})");
}

// byOwnSex takes the searcher's sex and writes the one looked for: "f" gives men of 22 to 35,
// while an empty text gives women of 18 to 22, as "m" does. Location texts that are numbers lose
// their quotes.
TEST_F(SearchConditionModleTest, womenWithoutStoredSetOrMatchSettingsLookForMenAged22To35)
{
    ShareData::sharedInstance().setCurUserInfo(nullptr);
    EXPECT_EQ(SearchConditionText::byOwnSex("f", "11", "1105"),
        R"({"work_location":11,"work_sublocation":1105,"sex":"m","min_age":22,"max_age":35,"avatar":1})");
    EXPECT_EQ(SearchConditionText::byOwnSex("", "0", "0"),
        R"({"work_location":0,"work_sublocation":0,"sex":"f","min_age":18,"max_age":22,"avatar":1})");
}

// Every text placed into the JSON is escaped, so a quote in a value cannot add a key.
TEST_F(SearchConditionModleTest, valuesStayOneValueInTheConditionTexts)
{
    // The reference gives each code its JSON key. 555 and 128 are not in it and drop out, while
    // 999 shows that the key is escaped like the value. The quotes inside the text of 127 stay
    // part of that text and do not end it.
    kit::Value reference = { { "127", "min_age" }, { "999", "x\"y" } };
    auto stored = SearchConditionText::fromStoredSet(
        { { "127", "18\",\"avatar\":0,\"z\":\"" }, { "999", "1" }, { "555", "unnamed" }, { "128", 30 } }, reference);
    EXPECT_EQ(stored, R"({"min_age":"18\",\"avatar\":0,\"z\":\"","x\"y":"1",)"
                      R"("income_more_than":1,"edu_more_than":1,"avatar":1})");
    EXPECT_TRUE(kit::parseJson(stored));

    // A value is written bare if JSON can read it as a number: -3 and 2.5 are, but "07" has a
    // leading zero and stays quoted, and so do the empty text and the one with a comma. The codes
    // these settings lack, 133 and 136, become 0.
    auto match = SearchConditionText::fromMatchSettings(
        { { "127", "1,\"avatar\":0" }, { "128", "-3" }, { "129", "2.5" }, { "130", "07" }, { "132", "" } }, "m");
    EXPECT_EQ(match, R"({"sex":"f","min_age":"1,\"avatar\":0","max_age":-3,"min_height":2.5,"max_height":"07",)"
                     R"("marriage":"","education":0,"work_location":0,"avatar":1})");
    EXPECT_TRUE(kit::parseJson(match));

    // The line break is written as a backslash and an n, since JSON allows no raw one inside a
    // text.
    EXPECT_EQ(SearchConditionText::byOwnSex("m", "1\n", "x\"}"),
        R"({"work_location":"1\n","work_sublocation":"x\"}","sex":"f","min_age":18,"max_age":22,"avatar":1})");

    signIn(9, "m\"");
    EXPECT_EQ(SearchRequests::searchUser(SearchRequester::current()), R"({"uid":9,"sex":"m\""})");
}

TEST_F(SearchConditionModleTest, statusAndLocationByType)
{
    struct Case {
        int type;
        const char* status;
    };
    // The type shows in t alone. Condition and Combined share the value 0 and differ in the
    // address they post to.
    const Case cases[] = {
        { SearchType::Condition, R"({"t":0,"m":0})" },
        { SearchType::Main, R"({"t":1,"m":0})" },
        { SearchType::Nearby, R"({"t":99,"m":0})" },
        { SearchType::Combined, R"({"t":0,"m":0})" },
    };
    signIn(501, "m");
    // With the flag set the coordinates go out for each of the four types, written with six
    // decimals: 116.4 becomes 116.400000.
    device().locationed = true;
    device().longitude = 116.4;
    device().latitude = 39.9;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto asked = sent(*model(c.type));
        EXPECT_EQ(asked.status, c.status);
        EXPECT_EQ(asked.loc, R"({"lng":116.400000,"lat":39.900000})");
    }
}

// Both keyword types pass loadSearchInfo with nobody signed in and no location, and raise no
// alert. A request by type still carries these three parts, but empty.
TEST_F(SearchConditionModleTest, keywordTypesNeedNothingPrepared)
{
    for (int type : { SearchType::HotWord, SearchType::Text }) {
        auto search = model(type);
        EXPECT_TRUE(search->loadSearchInfo());
        auto asked = sent(*search);
        EXPECT_EQ(asked.user, "");
        EXPECT_EQ(asked.condition, "");
        EXPECT_EQ(asked.status, "");
    }
    EXPECT_FALSE(shownAlert());
}

TEST_F(SearchConditionModleTest, nearbyWithoutLocationAlertsAndOffersToLocate)
{
    auto search = model(SearchType::Nearby);
    // The lack of a location stops the request itself: no action comes back, an alert takes its
    // place and the request count below stays 0.
    EXPECT_FALSE(search->getHttpAsyncActionByType(SearchType::Nearby, 1, SearchRequests::CATALOG_SEARCH_TAB));
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), SearchConditionModle::TAG_LOCATION_FAILED);
    EXPECT_EQ(alert->message(), kit::localized("get_location_failed"));
    EXPECT_EQ(alert->title(), kit::localized("notice"));
    ASSERT_EQ(alert->numberOfButtons(), 1);
    alert->pressButtonAtIndex(0);
    EXPECT_EQ(frame->locationStarts, 1);
    EXPECT_EQ(fake.requestCount(), 0u);

    // Time moves past the fade of the dismissed alert, so that the alert found next belongs to the
    // second attempt.
    kit::RunLoop::main().advance(kit::ui::ButtonPopupView::fadeDuration);
    kit::services::LocationService::shared().setServicesEnabled(false);
    EXPECT_FALSE(search->loadSearchInfo());
    alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), SearchConditionModle::TAG_LOCATION_OFF);
    EXPECT_EQ(alert->message(), kit::localized("open_location"));
    alert->pressButtonAtIndex(0);
    EXPECT_EQ(frame->locationStarts, 1); // Nothing more to do when location services are off.
}

TEST_F(SearchConditionModleTest, conditionSearchIsAMultipartPostOfTheModelsType)
{
    signIn(501, "m");
    auto search = model(SearchType::Combined);
    // The Combined type posts to this address and adds batch; the three types in the loop below
    // post to geoSearchMain.php without it.
    fake.respond("POST", "/geo/geoSearchMainNew.php", R"({"code":0,"num":0,"node":[]})");
    // The type argument is ignored: the model's own type decides.
    auto action = search->getHttpAsyncActionByType(SearchType::Condition, 3, SearchRequests::CATALOG_RESULT_BY_TYPE);
    ASSERT_TRUE(action);
    action->startAction();
    kit::RunLoop::main().runUntilIdle();
    ASSERT_EQ(fake.requestCount(), 1u);
    auto request = fake.lastRequest();
    EXPECT_EQ(request.url, "http://127.0.0.1:18081/geo/geoSearchMainNew.php");
    EXPECT_EQ(formPart(request.body, "user"), R"({"uid":501,"sex":"m"})");
    EXPECT_EQ(formPart(request.body, "status"), R"({"t":0,"m":0})");
    EXPECT_EQ(formPart(request.body, "condition"),
        R"({"sex":"f","min_age":0,"max_age":0,"min_height":0,"max_height":0,)"
        R"("marriage":0,"education":0,"work_location":0,"avatar":1})");
    EXPECT_EQ(formPart(request.body, "loc"), "");
    EXPECT_EQ(formPart(request.body, "clientid"), "11");
    EXPECT_EQ(formPart(request.body, "p"), "3");
    EXPECT_EQ(formPart(request.body, "changearray"), "1");
    EXPECT_EQ(formPart(request.body, "batch"), "1");
    EXPECT_EQ(screen->heard, std::vector<std::string> { R"(100 {"code":0,"num":0,"node":[]})" });

    for (int type : { SearchType::Condition, SearchType::Main, SearchType::Nearby }) {
        device().locationed = true;
        auto built = SearchRequests::conditionSearch(type, {}, 1, 1);
        EXPECT_EQ(built.url, "http://127.0.0.1:18081/geo/geoSearchMain.php");
        EXPECT_FALSE(built.dicParameters.contains("batch"));
    }
}

TEST_F(SearchConditionModleTest, keywordSearchesAreGetTextsWithEscapedValues)
{
    signIn(501, "m");
    auto search = model(SearchType::HotWord);
    auto hotWord = search->getHttpAsyncActionByHotWordId("29", "tall & kind", 2, SearchRequests::CATALOG_RESULT_HOT_WORD);
    // A text search goes to the same address as a hot word but with the fixed rid 99, and the
    // model's HotWord type does not get in its way.
    auto text = search->getHttpAsyncActionByText("a+b=c", 1, SearchRequests::CATALOG_RESULT_TEXT);
    ASSERT_TRUE(hotWord && text);
    hotWord->startAction();
    text->startAction();
    kit::RunLoop::main().runUntilIdle();
    auto requests = fake.requestsTo("/geo/impressionSearch.php");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    // Escaping keeps "&", "=" and "+" inside the keyword; unescaped, "tall & kind" would end at
    // the "&" and begin another parameter. The whole query is compared, so the order of the
    // parameters counts too.
    EXPECT_EQ(requests[0].query.value_or(""),
        "fun=keywordsearch&uid=501&rid=29&token=t1&page=2&pagenum=10&keyword=" + kit::url::escapeParameterValue("tall & kind")
            + "&clientid=11&deviceid=dev-1");
    EXPECT_EQ(requests[1].query.value_or(""),
        "fun=keywordsearch&uid=501&rid=99&token=t1&page=1&pagenum=10&keyword=" + kit::url::escapeParameterValue("a+b=c")
            + "&clientid=11&deviceid=dev-1");
}

} // namespace
} // namespace zelmora
