/*
 * Covers a list of recent visitors, the helpers that read visit times and ages for it, and a
 * greeting sent to many visitors at once. The fixture answers the greeting's path with groupReply
 * and other requests with reply; a test sets these before the step that triggers the request.
 * Screens are judged by their rows, placeholder, alerts and recorded queries. The greeting tests
 * also rely on a stored history of who was greeted, kept per sender, which decides who is still
 * left to greet.
 */
#include "Relations/WhoLookMeViewController_iPhone.h"

#include "Common/ZelmoraLocalData.h"
#include "Relations/WhoLookMeReply.h"
#include "tests/Relations/RelationTestSupport.h"

#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/TimeZone.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/TableView.h"

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;

constexpr const char* kVisitorsPath = "/relation/get_wholookme_info.php";
constexpr const char* kGroupPath = "/msg/dosend_more.php";

// The nickname "V<uid>" lets listedUids() read the uid back from a row. The time is pasted in
// unquoted, so it has to be valid JSON by itself.
std::string visitor(uint32_t uid, const std::string& time = "1767225000")
{
    return kit::format(R"({"0":%d,"1":%@,"info":{"3":"V%d","2":"f","6":"1990","5":"0601","112":165,"221":""}})", uid,
        time, uid);
}

// An empty vector still gives a successful reply, with an empty list in it; this is the fixture's
// default.
std::string visitors(const std::vector<std::string>& items)
{
    std::string list;
    for (const auto& item : items)
        list += (list.empty() ? "" : ",") + item;
    return R"({"retcode":1,"wholookme":[)" + list + "]}";
}

class WhoLookMeViewControllerTest : public RelationScreensTest {
protected:
    WhoLookMeViewControllerTest()
    {
        // Both strings are read when a request arrives, so a test can change them between two
        // requests.
        fake.respondWith([this](const kit::testing::FakeRequest& request) {
            return FakeReply::json(request.path == kGroupPath ? groupReply : reply);
        });
    }

    std::shared_ptr<WhoLookMeViewController_iPhone> open()
    {
        screen = WhoLookMeViewController_iPhone::create();
        show(screen);
        return screen;
    }

    std::shared_ptr<kit::ui::TableView> table() const
    {
        return kit::testing::UiDriver(screen->view()).findByType<kit::ui::TableView>();
    }

    std::string alertMessage() const
    {
        // With no alert, or a top view of another type, the cast gives null and the text "(none)"
        // makes a comparison fail readably.
        auto alert = std::dynamic_pointer_cast<kit::ui::AlertView>(kit::ui::AlertPresenter::shared().topView());
        return alert ? alert->message() : "(none)";
    }

    std::string reply = visitors({});
    std::string groupReply = R"({"retcode":1,"sucnum":2})";
    std::shared_ptr<WhoLookMeViewController_iPhone> screen;
};

TEST_F(WhoLookMeViewControllerTest, eachReplyCodeFillsTheListOrThePlaceholder)
{
    struct Case {
        const char* name;
        std::string reply;
        size_t rows;
        // Null means the placeholder is expected to be hidden.
        const char* placeholder;
        bool offersProducts;
    };
    // Code -40 stands out: it alone offers products and has its own placeholder. The codes -16 and
    // -3 end up looking like a successful reply without visitors.
    const Case cases[] = {
        { "visitors", visitors({ visitor(11), visitor(12) }), 2, nullptr, false },
        { "no visitors", visitors({}), 0, "more_wholookme_hint", false },
        { "none to tell", R"({"retcode":-16})", 0, "more_wholookme_hint", false },
        { "locked", R"({"retcode":-40})", 0, "search_result_null", true },
        { "refused", R"({"retcode":-3})", 0, "more_wholookme_hint", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.reply;
        open();
        EXPECT_EQ(lastQuery(kVisitorsPath),
            "uid=4242&token=t1&userinfotypes=[2,3,5,6,104,105,100,101,114,112,221,232]&clientid=11");
        EXPECT_EQ(table()->numberOfRowsInSection(0), int(c.rows));
        EXPECT_EQ(placeholderText(*screen), c.placeholder ? text(c.placeholder) : "(hidden)");
        EXPECT_EQ(driver.isAlertShown(), c.offersProducts) << "the unlocking offer (here the buy-centre question)";
        // Closes the offer so that the next case does not find it still showing.
        if (driver.isAlertShown()) {
            ASSERT_TRUE(driver.pressAlertButton(text("cancel")));
        }
        advance(3);
    }
}

TEST_F(WhoLookMeViewControllerTest, aFailureShowsItsTextAndTheConnectionPlaceholder)
{
    fake.respondWith(
        [](const kit::testing::FakeRequest&) { return FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet); });
    open();
    EXPECT_FALSE(shownTip(screen.get()).empty());
    EXPECT_EQ(placeholderText(*screen), text("connect_err_list"));
    EXPECT_FALSE(driver.isAlertShown());
}

TEST_F(WhoLookMeViewControllerTest, aPurchaseAfterTheLockLoadsTheListAgain)
{
    reply = R"({"retcode":-40})";
    open();
    ASSERT_TRUE(driver.pressAlertButton(text("cancel")));
    // Changed before the purchase is reported, because that report makes the screen request the
    // list a second time and this is the answer it gets.
    reply = visitors({ visitor(11) });
    FakePurchaseEngine engine(0);
    screen->purchaseSuccessed(engine, productOfType("wholookme"));
    run();
    EXPECT_EQ(fake.requestsTo(kVisitorsPath).size(), 2u);
    EXPECT_EQ(listedUids(table()), (std::vector<uint32_t> { 11 }));
    EXPECT_EQ(placeholderText(*screen), "(hidden)");
}

TEST_F(WhoLookMeViewControllerTest, nobodySignedInAsksForNothing)
{
    // Undoes the sign-in made by the fixture, so it has to come before the screen opens.
    ShareData::resetSharedInstance();
    open();
    EXPECT_TRUE(fake.requests().empty());
    EXPECT_EQ(placeholderText(*screen), "(hidden)");
}

TEST(WhoLookMeReply, visitTimeNeedsANumericReading)
{
    // The shown text depends on the process time zone: 1767225600 is midnight UTC on 1 January
    // 2026, which is 08:00 in Shanghai.
    ASSERT_TRUE(kit::TimeZone::setProcessZone("Asia/Shanghai"));
    struct Case {
        const char* json;
        const char* shown;
    };
    // A number and a string holding a number give the same text; null, an array and an object give
    // an empty one.
    const Case cases[] = {
        { "1767225600", "2026-01-01 08:00:00" },
        { R"("1767225600")", "2026-01-01 08:00:00" },
        { "null", "" },
        { "[1767225600]", "" },
        { R"({"t":1})", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(WhoLookMeReply::visitTime(kit::Value::parse(c.json)), c.shown);
    }
    // The zone applies to the whole process, so it is put back for the tests that run later.
    kit::TimeZone::resetProcessZone();
}

TEST(WhoLookMeReply, theBirthdayStillAheadThisYearTakesOneYearOff)
{
    ASSERT_TRUE(kit::TimeZone::setProcessZone("UTC"));
    auto today = kit::Date(1394884800); // 15 March 2014, noon.
    // Birthdays are month then day. 2014 - 1990 is 24, but 16 March is still one day ahead, which
    // leaves 23.
    EXPECT_EQ(WhoLookMeReply::ageOn(today, 1990, "0316"), 23u);
    EXPECT_EQ(WhoLookMeReply::ageOn(today, 1990, "0315"), 24u) << "today's birthday counts";
    EXPECT_EQ(WhoLookMeReply::ageOn(today, 1990, "0101"), 24u);
    EXPECT_EQ(WhoLookMeReply::ageOn(today, 0, "0101"), 0u) << "an unknown birth year is no age";
    kit::TimeZone::resetProcessZone();
}

// The group greeting has no control on the screen; it is started by calling it.
class WhoLookMeGroupGreetingTest : public WhoLookMeViewControllerTest {
protected:
    // Uids start at 101, so a count of 3 lists 101, 102 and 103.
    void listVisitors(uint32_t count)
    {
        std::vector<std::string> items;
        for (uint32_t uid = 101; uid < 101 + count; ++uid)
            items.push_back(visitor(uid));
        reply = visitors(items);
        open();
    }
};

TEST_F(WhoLookMeGroupGreetingTest, confirmedGreetingGoesToTheFreshVisitorsAndIsRecorded)
{
    // With this setting on, the query carries withtype=1; the next test turns it off and the
    // member's own text is sent as content.
    ShareData::sharedInstance().setSystemSetting(true);
    // Visitor 102 counts as greeted already, which leaves 101 and 103: hence the 2 in the question
    // and the entries numbered 0 and 1 in the query.
    ZelmoraLocalData::saveSentUsers({ "102" }, "4242");
    listVisitors(3);
    screen->intimateAllClicked();
    EXPECT_EQ(alertMessage(), kit::format(text("mail_more_tip_f").c_str(), 2));
    ASSERT_TRUE(driver.pressAlertButton(text("ok")));
    run();
    EXPECT_EQ(lastQuery(kGroupPath), "from=4242&to={0:'101',1:'103'}&withtype=1&token=t1&clientid=11&src=2");
    EXPECT_EQ(alertMessage(), kit::format(text("mail_more_send_result_format").c_str(), 2));
    // filterUsers returns those still open to a greeting, so an empty result means both were
    // recorded.
    EXPECT_TRUE(ZelmoraLocalData::filterUsers({ "101", "103" }, "4242").empty()) << "greeted today";
}

TEST_F(WhoLookMeGroupGreetingTest, theMembersOwnTextIsOneValueAndARefusalKeepsTheHistory)
{
    ShareData::sharedInstance().setSystemSetting(false);
    // The text holds & and = on purpose. Unescaped, it would break off after "hi" and add a
    // parameter of its own to the query.
    ShareData::sharedInstance().setMatchSettingContent("hi&withtype=1");
    groupReply = R"({"retcode":0})";
    listVisitors(1);
    screen->intimateAllClicked();
    ASSERT_TRUE(driver.pressAlertButton(text("ok")));
    run();
    auto sent = fake.requestsTo(kGroupPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].query->find("content=hi%26withtype%3D1&token"), std::string::npos) << *sent[0].query;
    EXPECT_EQ(shownTip(screen.get()), text("mail_more_sending_failed"));
    // The refused greeting was not recorded, so 101 can still be greeted.
    EXPECT_EQ(ZelmoraLocalData::filterUsers({ "101" }, "4242").size(), 1u);
}

TEST_F(WhoLookMeGroupGreetingTest, allGreetedThisWeekSendsNothingAndFiftyAtMost)
{
    ZelmoraLocalData::saveSentUsers({ "101", "102" }, "4242");
    listVisitors(2);
    screen->intimateAllClicked();
    EXPECT_EQ(alertMessage(), text("mail_more_send_none"));
    ASSERT_TRUE(driver.pressAlertButton(text("ok")));
    run();
    EXPECT_TRUE(fake.requestsTo(kGroupPath).empty());

    // Lists 101 to 160. Two of them were greeted above, which leaves 58, and the question names
    // the limit of 50.
    listVisitors(60);
    screen->intimateAllClicked();
    EXPECT_EQ(alertMessage(), kit::format(text("mail_more_tip_f").c_str(), 50));
    ASSERT_TRUE(driver.pressAlertButton(text("cancel")));
    run();
    EXPECT_TRUE(fake.requestsTo(kGroupPath).empty()) << "the second button does nothing";
}

} // namespace
} // namespace zelmora::testing
