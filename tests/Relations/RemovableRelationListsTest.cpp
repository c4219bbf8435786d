/*
 * Runs the same checks over two lists whose rows can be removed, the blacklist and the online
 * reminders. A ListKind holds what differs between them: how to make the screen, the expected
 * requests, a reply builder and the text keys. The fixture answers removals with removeReply and
 * other requests with listReply, and both can be changed in the middle of a test. Most tests loop
 * over the two kinds within one fixture, so recorded requests and replies carry over from the
 * first round to the second.
 */
#include "Custom/UserInfoCell.h"
#include "Relations/OnlineAlterViewController.h"
#include "Relations/ProhibitPersonController.h"
#include "tests/Relations/RelationTestSupport.h"

#include "kit/foundation/Format.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"

#include <functional>

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;

// What tells the blacklist and the online reminders apart in these tests.
struct ListKind {
    // Names the round in a failure message.
    const char* name;
    std::function<std::shared_ptr<RelationListViewController>()> make;
    const char* listPath;
    const char* listQuery;
    const char* removePath;
    // Builds the whole query expected for removing this uid, so parameter order counts too.
    std::function<std::string(uint32_t)> removeQuery;
    // Builds the list reply in the shape this kind expects, with the members in the given order.
    std::function<std::string(const std::vector<uint32_t>&)> reply;
    const char* sheetTitle;
    const char* succeeded;
    const char* failed;
    const char* emptyText;
};

// The nickname "M<uid>" is what listedUids() reads back from a row: "M11" gives 11. The services
// text goes into a JSON array as it stands, so it must be valid there, such as 999 or nothing.
std::string memberFields(uint32_t uid, const char* services = "")
{
    return kit::format(R"({"3":"M%d","2":"f","21":30,"221":"","service":[%@]})", uid, services);
}

// For 11 and 12 this gives {"11":{...},"12":{...}}. The services go to the last member only; the
// others get an empty array.
std::string keyed(const std::vector<uint32_t>& uids, const char* servicesOfLast = "")
{
    std::string members;
    for (size_t index = 0; index < uids.size(); ++index) {
        members += kit::format(R"(%@"%d":%@)", index ? "," : "", uids[index],
            memberFields(uids[index], index + 1 == uids.size() ? servicesOfLast : ""));
    }
    return "{" + members + "}";
}

const ListKind& blacklist()
{
    static const ListKind kind { "blacklist", [] { return ProhibitPersonController::create(); }, "/app.php",
        "action=attention&fun=stop&uid=4242&reverse=fals&usertype=[2,3,5,6,21,100,101,104,105,112,114,221]&token=t1",
        "/relation/http_blacklist.php",
        [](uint32_t uid) { return kit::format("uid=4242&type=delete&black_uid=%d&mod=0&token=t1", uid); },
        [](const std::vector<uint32_t>& uids) {
            // The blacklist keeps its members under "user_info" with the total in "countnum"; the
            // reminders use "uids" and "num" for the same things.
            return kit::format(R"({"retcode":1,"countnum":%d,"user_info":%@})", int(uids.size()), keyed(uids));
        },
        "more_prohibit_cancelProhibit", "mail_sender_unblock_ok", "mail_sender_unblock_failed",
        "prohibit_result_empty" };
    return kind;
}

const ListKind& reminders()
{
    static const ListKind kind { "reminders", [] { return OnlineAlterViewController::create(); }, "/app.php",
        "action=onlinetellme&fun=listonline&uid=4242&usertype=[2,3,5,6,21,100,101,104,105,112,114,221]&token=t1",
        "/app.php",
        [](uint32_t uid) {
            return kit::format("action=onlinetellme&fun=discardonline&uid=4242&discarduid=%d&token=t1", uid);
        },
        [](const std::vector<uint32_t>& uids) {
            return kit::format(R"({"retcode":1,"num":%d,"uids":%@})", int(uids.size()), keyed(uids));
        },
        "more_online_hintCanle", "more_online_cancelalter", "more_online_cancelalter_fail",
        "onlineAlter_result_empty" };
    return kind;
}

bool isRemoval(const kit::testing::FakeRequest& request)
{
    auto query = request.query.value_or("");
    // The path settles it for the blacklist. Reminders are listed and removed through the same
    // /app.php, so there only the query tells the two apart.
    return request.path == "/relation/http_blacklist.php" || query.find("discardonline") != std::string::npos;
}

class RemovableRelationListsTest : public RelationScreensTest {
protected:
    RemovableRelationListsTest()
    {
        // The replies are read when a request arrives, so assigning to either field affects the
        // next request without setting a new responder.
        fake.respondWith(
            [this](const kit::testing::FakeRequest& request) { return isRemoval(request) ? removeReply : listReply; });
    }

    void open(const ListKind& kind)
    {
        screen = kind.make();
        show(screen);
        screen->tableView()->layoutIfNeeded();
    }

    void tapButton(int row)
    {
        auto cell = std::dynamic_pointer_cast<UserInfoCell>(screen->tableView()->cellForRowAtIndexPath({ 0, row }));
        // A failed ASSERT leaves only this helper, not the calling test; it keeps the next line
        // from using a null cell.
        ASSERT_TRUE(cell);
        cell->sendFate()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    }

    size_t removals() const
    {
        // Counts over all requests recorded so far, so a test compares it with an earlier count
        // and not with zero.
        size_t count = 0;
        for (const auto& request : fake.requests())
            count += isRemoval(request) ? 1 : 0;
        return count;
    }

    std::vector<uint32_t> listed() { return listedUids(screen->tableView()); }

    FakeReply listReply = FakeReply::json("{}");
    FakeReply removeReply = FakeReply::json(R"({"retcode":1})");
    std::shared_ptr<RelationListViewController> screen;
};

TEST_F(RemovableRelationListsTest, aConfirmedRemovalTakesOutTheMembersRow)
{
    for (const ListKind* kind : { &blacklist(), &reminders() }) {
        SCOPED_TRACE(kind->name);
        listReply = FakeReply::json(kind->reply({ 11, 12 }));
        open(*kind);
        EXPECT_EQ(lastQuery(kind->listPath), kind->listQuery);
        ASSERT_EQ(listed().size(), 2u);
        // Read from the screen instead of assuming 12, so the test does not depend on how the list
        // orders its members.
        uint32_t second = listed()[1];
        // In the reminders round this is already 2, from the two removals confirmed on the
        // blacklist.
        size_t before = removals();

        tapButton(1);
        ASSERT_TRUE(driver.isAlertShown());
        ASSERT_TRUE(driver.pressAlertButton(text("cancel")));
        run();
        EXPECT_EQ(removals(), before) << "only the first button confirms";

        // Cancelling closed the question, so the button has to be tapped again to get a new one.
        tapButton(1);
        ASSERT_TRUE(driver.pressAlertButton(text("ok")));
        run();
        EXPECT_EQ(lastQuery(kind->removePath), kind->removeQuery(second));
        EXPECT_EQ(shownTip(screen.get()), text(kind->succeeded));
        EXPECT_EQ(listed().size(), 1u);
        EXPECT_NE(listed()[0], second);

        // Removing the last row has to bring up the list's own empty text, without another list
        // request being scripted for it.
        tapButton(0);
        ASSERT_TRUE(driver.pressAlertButton(text("ok")));
        run();
        EXPECT_TRUE(listed().empty());
        EXPECT_EQ(placeholderText(*screen), text(kind->emptyText));
        advance(3);
    }
}

TEST_F(RemovableRelationListsTest, theRemovalFollowsTheMemberWhenARefreshMovedItsRow)
{
    for (const ListKind* kind : { &blacklist(), &reminders() }) {
        SCOPED_TRACE(kind->name);
        listReply = FakeReply::json(kind->reply({ 11, 12, 13 }));
        open(*kind);
        auto before = listed();
        // The question is now open for the third row and stays open while the list changes
        // underneath it.
        tapButton(2);
        uint32_t chosen = before[2];
        // The list is answered again before the confirmation, with the chosen member now first.
        std::vector<uint32_t> reordered { chosen };
        for (auto uid : before) {
            if (uid != chosen)
                reordered.push_back(uid);
        }
        // Hands the answer straight to the screen's success callback. If the rows were 11, 12, 13,
        // the new order is 13, 11, 12, and a removal that remembered row 2 would take out 12
        // instead of 13.
        screen->tHttpAsyncActionSucess(RelationRequests::CATALOG_LIST, kit::Value::parse(kind->reply(reordered)));
        ASSERT_TRUE(driver.pressAlertButton(text("ok")));
        run();
        auto after = listed();
        // The size shows that one member went, the count below shows which one.
        EXPECT_EQ(after.size(), 2u);
        EXPECT_EQ(std::count(after.begin(), after.end(), chosen), 0) << "the confirmed member is the one removed";
        advance(3);
    }
}

TEST_F(RemovableRelationListsTest, aRefusedRemovalKeepsTheRowAndNobodySignedInGoesToTheSignIn)
{
    for (const ListKind* kind : { &blacklist(), &reminders() }) {
        SCOPED_TRACE(kind->name);
        listReply = FakeReply::json(kind->reply({ 11 }));
        removeReply = FakeReply::json(R"({"retcode":-1})");
        open(*kind);
        tapButton(0);
        ASSERT_TRUE(driver.pressAlertButton(text("ok")));
        run();
        EXPECT_EQ(listed().size(), 1u);
        EXPECT_EQ(shownTip(screen.get()), text(kind->failed));
        advance(3);

        // With nobody signed in, the tap must not even ask for confirmation; it goes to the
        // sign-in, which the frame records with the screen's adTag.
        ShareData::sharedInstance().setCurUserInfo(nullptr);
        tapButton(0);
        EXPECT_FALSE(driver.isAlertShown());
        EXPECT_EQ(frame->logins.back(), unsigned(screen->adTag()));
        // Signs the member in again, because the next round opens its list and expects that
        // member's uid in the requests.
        signInOverlayMember(me, kMe);
    }
}

TEST_F(RemovableRelationListsTest, anAnswerWithNoMembersClearsTheListAndAFailureKeepsIt)
{
    for (const ListKind* kind : { &blacklist(), &reminders() }) {
        SCOPED_TRACE(kind->name);
        listReply = FakeReply::json(kind->reply({ 11, 12 }));
        open(*kind);
        // Set only after open(), so that there are two rows for the failed reload to keep.
        listReply = FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet);
        screen->reloadTableViewDataSource();
        run();
        EXPECT_EQ(listed().size(), 2u);
        EXPECT_FALSE(shownTip(screen.get()).empty());
        advance(2);

        // A successful answer with no members is not treated like a failure: it empties the list
        // and shows the list's own empty text.
        listReply = FakeReply::json(kind->reply({}));
        screen->reloadTableViewDataSource();
        run();
        EXPECT_TRUE(listed().empty()) << "members removed elsewhere do not stay listed";
        EXPECT_EQ(shownTip(screen.get()), text("focus_result_null"));
        EXPECT_EQ(placeholderText(*screen), text(kind->emptyText));
        advance(2);

        // The list is empty by now, so the failure has no rows to keep and shows through the
        // placeholder instead.
        listReply = FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet);
        screen->reloadTableViewDataSource();
        run();
        EXPECT_EQ(placeholderText(*screen), text("connect_err_list"));
        advance(2);
    }
}

TEST_F(RemovableRelationListsTest, theBlacklistPutsServiceMembersFirstAndRemindersComeBackFromTheProfile)
{
    // Written out by hand because the reply builders give no services. Member 12 has one and comes
    // second in the reply, so listing it first proves the reordering.
    listReply = FakeReply::json(R"({"retcode":1,"countnum":2,"user_info":{"11":)" + memberFields(11) + R"(,"12":)"
        + memberFields(12, "999") + "}}");
    open(blacklist());
    EXPECT_EQ(listed(), (std::vector<uint32_t> { 12, 11 }));

    listReply = FakeReply::json(reminders().reply({ 21, 22 }));
    open(reminders());
    // First visit: the profile is left without a change, so coming back must not drop the row.
    screen->didSelectRowAtIndexPath(*screen->tableView(), { 0, 0 });
    run();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->request.comeFrom, 413u);
    navigation->popViewControllerAnimated(false);
    run();
    EXPECT_EQ(listed().size(), 2u) << "the reminder still stands";

    screen->didSelectRowAtIndexPath(*screen->tableView(), { 0, 1 });
    run();
    // The flag is changed on the member object the request carried. listReply still names both
    // members, so the row can only go because the list looks at that flag on return.
    auto ended = opened.back()->request.member;
    ended->isInMyReminderForSignin = false; // Ended on the profile page.
    navigation->popViewControllerAnimated(false);
    run();
    EXPECT_EQ(listed().size(), 1u);
    EXPECT_NE(listed()[0], ended->uid);
}

} // namespace
} // namespace zelmora::testing
