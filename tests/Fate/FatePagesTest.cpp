/*
 * Checks the pages that present a found fate, from reading the service's record to keeping,
 * discarding or opening the member, and the list of this week's fates. Each test hands a page its
 * data before pushing it, then acts through taps, row selections or purchase callbacks. The
 * effects are read from the scripted network's queries, the recorded profiles and discards, and
 * the screen left on top. Replies have to be scripted before the push or tap that asks for them.
 */
#include "tests/Fate/FindFateTestSupport.h"
#include "tests/Parent/FakePurchaseEngine.h"

#include "Common/EmptyContentView.h"
#include "Fate/FindFateRequests.h"
#include "Fate/HurtView.h"
#include "Fate/RecommendFateViewController.h"
#include "Fate/ShowFateController.h"
#include "Fate/WeekFindController.h"
#include "Modal/UserInfo.h"

#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

namespace zelmora::testing {

using FatePagesTest = FindFateTest;

TEST_F(FatePagesTest, aFateRecordBecomesTheMember)
{
    const auto read = FateMemberRecord::read(mia(), kMia);
    const auto& record = *read;
    EXPECT_EQ(record.uid, kMia);
    // These fields stay text, as "0412" with its leading zero shows, while age, height and status
    // are read as numbers.
    EXPECT_EQ(std::tie(record.sex, record.nickName, record.birthday, record.location, record.subLocation, record.degree,
                  record.marriage, record.salary),
        std::tie("f", "Mia", "0412", "11", "1105", "40", "1", "30"));
    EXPECT_EQ(std::tuple(record.age, record.height, record.status), std::tuple(27u, 165u, 1u));
    // Five past one in the afternoon prints as 01:05, so the text alone can't tell it from the
    // same time at night.
    EXPECT_EQ(FateMemberRecord::fateDate(kOneFivePm), "2026-01-01 01:05") << "12-hour clock without a marker";
    EXPECT_EQ(FateMemberRecord::fateDate(0), "") << "no pal_time, no date";

    // An empty object still gives a record, with zero and empty values, so callers can read its
    // fields without a null check.
    const auto bare = FateMemberRecord::read(kit::Value::object(), 0);
    EXPECT_EQ(bare->uid, 0u);
    EXPECT_EQ(bare->nickName, "");
}

TEST_F(FatePagesTest, theRecommendedMemberReachesTheProfileWithTheYearAsText)
{
    auto recommended = RecommendFateViewController::create();
    recommended->setRecommendDic(found());
    push(recommended);
    auto table = driver.findByType<kit::ui::TableView>();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    ASSERT_TRUE(driver.selectRow(table, { 0, 0 }));
    run();
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].member->uid, kMia);
    // The same value that the record test reads as the number 27 for the age arrives here as text.
    EXPECT_EQ(profiles[0].member->birthday_year, "27") << "field 6 also read as text";
    EXPECT_EQ(profiles[0].member->fateDate, "");
}

// The source picks the middle of the key: "guanzhu" gives focus; "db", "cache" and "search" give
// mail; none or an unknown one gives search. The ending is the other person's sex, the opposite of
// the member's own, and an empty sex counts as "m". So "db" seen by a woman gives mail_m.
TEST_F(FatePagesTest, theSourceHintNamesWhereTheFateCameFrom)
{
    struct Case {
        std::optional<std::string> datasrc;
        const char* mySex;
        const char* key;
    };
    const Case cases[] = {
        { "guanzhu", "m", "more_findfate_hint_focus_f" },
        { "db", "f", "more_findfate_hint_mail_m" },
        { "cache", "m", "more_findfate_hint_mail_f" },
        { "search", "", "more_findfate_hint_mail_f" },
        { std::nullopt, "f", "more_findfate_hint_search_m" },
        { "elsewhere", "m", "more_findfate_hint_search_f" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.datasrc.value_or("none") + "/" + c.mySex);
        // Set before the page is created, since the hint depends on the signed-in member's sex and
        // not on the found one's.
        share().curUserInfo()->sex = c.mySex;
        auto page = ShowFateController::create();
        page->setUserWithDic(found(c.datasrc));
        push(page);
        EXPECT_TRUE(driver.findByText(text(c.key)));
        EXPECT_TRUE(driver.findByText("2026-01-01 01:05"));
    }
}

TEST_F(FatePagesTest, keepGreetsWithTheMarkerAndGoesBackToTheEntry)
{
    // A check answered with 0 brings no stamp question, so one tap on keep leads straight to the
    // send.
    fake.respond("GET", kCheckPath, R"({"retcode":0})");
    fake.respond("GET", kSendPath, R"({"retcode":1})");
    push(kit::ui::ViewController::create()); // The search screen, which leaves with the page.
    auto page = ShowFateController::create();
    page->setUserWithDic(found());
    push(page);
    ASSERT_TRUE(driver.tapText(text("more_finfate_save")));
    run();
    ASSERT_EQ(queriesTo(kSendPath).size(), 1u);
    // The closing "&" keeps a longer number that starts with 77 from matching.
    EXPECT_NE(queriesTo(kSendPath)[0].find("to=77&"), std::string::npos);
    EXPECT_TRUE(queriesTo(kSendPath)[0].ends_with("&findfate=1"));
    // The outcome stays up for two seconds before the page leaves. The pop then passes over the
    // blank screen in between and lands on the entry.
    advance(2);
    EXPECT_EQ(top(), entry) << "back to the find-fate entry, past the search";
}

// Calls the purchase callbacks directly and reads the request that follows. The type picks the
// ending, failure "-91" still resends with &delay=1 added, and "-90" sends nothing. The first
// greeting's findfate marker must be missing from every resend.
TEST_F(FatePagesTest, aBoughtStampResendsWithoutTheMarker)
{
    struct Case {
        const char* type;
        const char* error; // nullptr: the purchase succeeded.
        // None means that no request may go out; an empty text means that one goes out without a
        // purchase ending.
        std::optional<std::string> suffix;
    };
    const Case cases[] = {
        { "stamp", nullptr, "&self_pay=1" },
        { "golden", nullptr, "&self_pay=1&fxbc=1" },
        { "other", nullptr, "" },
        { "preferential", "-91", "&self_pay=1&fxbc=1&delay=1" },
        { "stamp", "-90", std::nullopt },
    };
    auto page = RecommendFateViewController::create();
    page->setRecommendDic(found());
    push(page);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.error ? c.error : ""));
        // Forgets the earlier cases' requests, so the count of one below belongs to this case.
        fake.clear();
        fake.respond("GET", kSendPath, R"({"retcode":2})");
        FakePurchaseEngine engine(0, kMia);
        if (c.error)
            page->purchaseFailed(engine, productOfType(c.type), c.error);
        else
            page->purchaseSuccessed(engine, productOfType(c.type));
        run();
        EXPECT_TRUE(queriesTo(kCheckPath).empty()) << "without the stamp question";
        const auto sent = queriesTo(kSendPath);
        if (!c.suffix) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].find("findfate"), std::string::npos);
        // With an empty suffix there is no ending to compare, so that case rests on the request
        // count and the missing marker.
        EXPECT_TRUE(c.suffix->empty() || sent[0].ends_with(*c.suffix)) << sent[0];
        // Lets the running greeting finish its two seconds. A screen takes one greeting at a time,
        // so the next case would otherwise be turned away. The case that sends nothing skips this.
        advance(2.5);
    }
}

TEST_F(FatePagesTest, givingUpHandsTheDiscardToTheAssistantAndLeavesAtOnce)
{
    push(kit::ui::ViewController::create());
    auto page = ShowFateController::create();
    page->setUserWithDic(found());
    push(page);
    ASSERT_TRUE(driver.tapText(text("more_findfate_abandonAgain")));
    run();
    // The page hands over a finished query text with both uids and the token. Comparing the whole
    // list also proves that it was handed over once.
    EXPECT_EQ(recorder->discards,
        std::vector<std::string> { "action=fateFindBack&fun=discardfate&uid=4242&discarduid=77&token=t1" });
    EXPECT_EQ(top(), entry);
    EXPECT_TRUE(fake.requestsTo(kAppPath).empty()) << "the assistant sends it, not the page";

    // Leaving by the back button is a different exit from giving up, so the recorder still holds
    // just the one discard from above.
    auto recommended = RecommendFateViewController::create();
    recommended->setRecommendDic(found());
    push(recommended);
    ASSERT_TRUE(driver.goBack());
    run();
    EXPECT_EQ(top(), entry);
    EXPECT_EQ(recorder->discards.size(), 1u) << "the back button discards nothing";
}

// The found member has no picture address, so neither showing the row nor opening the profile
// makes any request.
TEST_F(FatePagesTest, theRowOpensTheProfile)
{
    auto page = ShowFateController::create();
    page->setUserWithDic(found());
    push(page);
    ASSERT_TRUE(driver.selectRow(driver.findByType<kit::ui::TableView>(), { 0, 0 }));
    run();
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].member->uid, kMia);
    EXPECT_EQ(profiles[0].comeFrom, 10000u);
    EXPECT_TRUE(fake.requests().empty()) << "no avatar address, no download";
}

// This week's fates

class WeekFindControllerTest : public FindFateTest {
protected:
    // The reply must be in place before the push, which sets the page's list request going. Tests
    // can therefore read that request as soon as open() returns.
    void open(const kit::Value& reply)
    {
        fake.respond("GET", kAppPath, reply.dump());
        week = WeekFindController::create();
        push(week);
    }
    std::shared_ptr<WeekFindController> week;
};

TEST_F(WeekFindControllerTest, theWeekListsEachFateWithItsMoment)
{
    kit::Value withAvatar = mia();
    withAvatar["221"] = "http://p.test/78.png";
    // One hour before 13:05 is 12:05, which reads the same on the 12-hour clock of the profile's
    // date.
    withAvatar["pal_time"] = kOneFivePm - 3600;
    kit::Value without = mia();
    // Both entries come from the same member data, so the keys "77" and "78" are what gives them
    // different uids.
    open({ { "retcode", 1 }, { "uids", { { "77", without }, { "78", withAvatar } } } });
    EXPECT_EQ(fake.requestsTo(kAppPath)[0].query.value_or(""), "action=fateFindBack&fun=listfate&uid=4242&token=t1");
    EXPECT_FALSE(driver.findByType<EmptyContentView>());
    auto table = driver.findByType<kit::ui::TableView>();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    run();
    // One request is the list itself and the other is the picture of member 78.
    EXPECT_EQ(fake.requests().size(), 2u) << "only the member with an address loads";
    EXPECT_EQ(fake.requests().back().path, "/78.png");
    for (int row : { 0, 1 }) {
        ASSERT_TRUE(driver.selectRow(table, { 0, row }));
        run();
        // Returns to the list before the next row is selected; without the animation there is no
        // time to wait for.
        navigation->popViewControllerAnimated(false);
        run();
    }
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0].member->uid, 77u);
    EXPECT_EQ(profiles[0].member->fateDate, "");
    EXPECT_EQ(profiles[1].member->uid, 78u);
    EXPECT_EQ(profiles[1].member->fateDate, "2026-01-01 12:05");
}

// An empty list, a missing one and retcode 3 all show the notice view, while -1 shows the hurt
// view with the same text. A lost request shows the notice with a connection text instead.
TEST_F(WeekFindControllerTest, emptyAndRefusedListsShowTheNoFateText)
{
    for (const auto& reply : { kit::Value { { "retcode", 1 }, { "uids", kit::Value::object() } },
             kit::Value { { "retcode", 3 } }, kit::Value { { "retcode", 1 } } }) {
        SCOPED_TRACE(reply.dump());
        fake.clear();
        open(reply);
        EXPECT_TRUE(noticeSays(text("more_findfate_null")));
        EXPECT_FALSE(driver.findByType<HurtView>());
    }
    fake.clear();
    open({ { "retcode", -1 } });
    EXPECT_TRUE(hurtSays(text("more_findfate_null")));
    EXPECT_FALSE(driver.findByType<EmptyContentView>());
    // The table stays in place with no rows, so the empty state doesn't depend on removing it.
    EXPECT_EQ(driver.findByType<kit::ui::TableView>()->numberOfRowsInSection(0), 0);

    fake.clear();
    // Scripted by hand because open() takes a JSON reply and can't express a lost connection.
    fake.respond("GET", kAppPath, kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    week = WeekFindController::create();
    push(week);
    EXPECT_TRUE(noticeSays(text("connect_err_list")));
}

} // namespace zelmora::testing
