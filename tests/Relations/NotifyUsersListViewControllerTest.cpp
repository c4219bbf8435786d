/*
 * Exercises a list of notices whose members arrive with partial data and have the rest fetched
 * from the service. The fixture's responder reads the uids out of a details request and answers
 * with nicknames derived from them, so a test can tell filled-in members from untouched ones.
 * open() shows a fresh screen around the given members, after which the tests look at its entries,
 * its cells and the recorded requests. Locking depends on products being on offer, so a test that
 * needs it sets them before opening the screen.
 */
#include "Relations/NotifyUsersListViewController.h"

#include "Custom/UserInfoCell.h"
#include "Modal/ProductInfo.h"
#include "tests/Relations/RelationTestSupport.h"

#include "kit/foundation/Format.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"

#include <set>

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;

constexpr const char* kDetailsPath = "/uic/multiinfoquery.php";

// The nickname "before" shows whether a details reply reached the member. Type 102 stays unlocked
// even with products on offer, so locking matters only where a test passes another type.
std::shared_ptr<UserInfo> notice(uint32_t uid, uint32_t msgType = 102)
{
    auto member = std::make_shared<UserInfo>();
    member->uid = uid;
    member->msgType = msgType;
    member->nickName = "before";
    member->mostRecentMessage = "looked at you";
    return member;
}

// The uids a details request asked for, in order.
std::vector<std::string> uidsAsked(const std::string& query)
{
    // The 6 steps over "uids=[" itself. The query must be unescaped beforehand, since the search
    // needs the literal bracket.
    auto start = query.find("uids=[") + 6;
    auto text = query.substr(start, query.find(']', start) - start);
    std::vector<std::string> uids;
    // Going on while from equals text.size() is harmless: "1,2" gives "1" at 0 and "2" at 2, then
    // from becomes 4 and the loop ends. An empty list gives one empty string, not an empty vector.
    for (size_t from = 0; from <= text.size();) {
        auto comma = std::min(text.find(',', from), text.size());
        uids.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    return uids;
}

// Details for every uid asked for, nicknamed "N<uid>".
FakeReply detailsFor(const kit::testing::FakeRequest& request)
{
    std::string infos;
    std::string uids;
    for (const auto& uid : uidsAsked(kit::url::unescape(request.query.value_or("")).value_or(""))) {
        infos += kit::format(R"(%@"%@":{"3":"N%@","2":"f","6":"1990","5":"0101","112":160})", infos.empty() ? "" : ",",
            uid, uid);
        // The reply repeats the uids in a list of its own; without that list the screen leaves its
        // members unchanged, as a later test shows.
        uids += (uids.empty() ? "" : ",") + uid;
    }
    return FakeReply::json(kit::format(R"({"retcode":1,"uids":[%@],"userinfos":{%@}})", uids, infos));
}

class NotifyUsersListViewControllerTest : public RelationScreensTest {
protected:
    NotifyUsersListViewControllerTest()
    {
        // A test that needs another answer replaces this responder before it opens a screen.
        fake.respondWith([](const kit::testing::FakeRequest& request) { return detailsFor(request); });
    }

    void open(std::vector<std::shared_ptr<UserInfo>> members)
    {
        screen = NotifyUsersListViewController::create(std::move(members));
        show(screen);
        screen->tableView()->layoutIfNeeded();
    }

    std::shared_ptr<UserInfoCell> cellAt(int row)
    {
        // Null when the row has no cell or a cell of another type.
        return std::dynamic_pointer_cast<UserInfoCell>(screen->tableView()->cellForRowAtIndexPath({ 0, row }));
    }

    static void offerUnlocking()
    {
        InterceptProducts::shared().setInterceptProDict({ { "wholookme", { std::make_shared<ProductInfo>() } } });
    }

    std::shared_ptr<NotifyUsersListViewController> screen;
};

TEST_F(NotifyUsersListViewControllerTest, detailsComeInGroupsOfTwentyEachAskedForAndFilledIn)
{
    std::vector<std::shared_ptr<UserInfo>> members;
    for (uint32_t uid = 1; uid <= 45; ++uid)
        members.push_back(notice(uid));
    // The 46 entries now hold 45 different uids, with uid 1 at indexes 0 and 1. Groups are filled
    // by different uids, so the requests carry 20, 20 and 5; cutting the entries by twenty would
    // leave 19 in the first.
    members.insert(members.begin() + 1, notice(1)); // Twice within the first group.
    open(members);

    auto sent = fake.requestsTo(kDetailsPath);
    ASSERT_EQ(sent.size(), 3u) << "every group is asked for";
    auto first = kit::url::unescape(sent[0].query.value_or("")).value_or("");
    EXPECT_EQ(first.substr(0, first.find("&uids=")), "uid=4242&token=t1");
    EXPECT_NE(first.find("&userinfotypes=[221,2,3,5,6,112,100,101,104,114]&clientid=11"), std::string::npos);
    std::vector<size_t> groupSizes;
    for (const auto& request : sent)
        groupSizes.push_back(uidsAsked(kit::url::unescape(request.query.value_or("")).value_or("")).size());
    EXPECT_EQ(groupSizes, (std::vector<size_t> { 20, 20, 5 })) << "the repeat is asked for once in its group";
    EXPECT_EQ(uidsAsked(kit::url::unescape(sent[0].query.value_or("")).value_or("")).front(), "1");

    // Both entries with uid 1 are checked here, so the one answer for that uid has to reach the
    // two of them.
    for (const auto& member : screen->entries())
        EXPECT_EQ(member->nickName, "N" + std::to_string(member->uid));
    // The details carry no message, so the text that came with the notice has to survive the
    // filling in.
    EXPECT_EQ(screen->entries()[0]->mostRecentMessage, "looked at you");
    EXPECT_FALSE(screen->reloading());
}

TEST_F(NotifyUsersListViewControllerTest, aReplyWithoutUidsChangesNothingAndAFailureDropsTheList)
{
    fake.respondWith([](const kit::testing::FakeRequest&) {
        return FakeReply::json(R"({"retcode":1,"userinfos":{"7":{"3":"Changed"}}})");
    });
    // The reply does hold a new nickname for member 7, but it is not applied because the uids list
    // is absent.
    open({ notice(7) });
    EXPECT_EQ(screen->entries()[0]->nickName, "before");

    fake.respondWith(
        [](const kit::testing::FakeRequest&) { return FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet); });
    open({ notice(7) });
    EXPECT_TRUE(screen->entries().empty());
    EXPECT_EQ(placeholderText(*screen), text("connect_err_list"));

    // The failing responder is still in place, yet an empty list never reaches it: the two
    // requests counted below belong to the two earlier opens.
    open({});
    EXPECT_EQ(fake.requestsTo(kDetailsPath).size(), 2u) << "no notices, no request";
    EXPECT_EQ(placeholderText(*screen), text("focus_result_null")) << "rather than a blank page";
}

TEST_F(NotifyUsersListViewControllerTest, lockedNoticesOfferTheProductsAndAPurchaseUnlocksThemAll)
{
    offerUnlocking();
    // With products on offer, types 103 and 1301 lock their rows and 102 does not. A locked row
    // swaps its button for an accessory view.
    open({ notice(1, 103), notice(2, 102), notice(3, 1301) });
    std::vector<bool> locked;
    for (const auto& member : screen->entries())
        locked.push_back(member->isLocked);
    EXPECT_EQ(locked, (std::vector<bool> { true, false, true }));
    EXPECT_TRUE(cellAt(0)->sendFate()->isHidden());
    EXPECT_TRUE(cellAt(0)->accessoryView());
    EXPECT_FALSE(cellAt(1)->sendFate()->isHidden());
    EXPECT_FALSE(cellAt(1)->accessoryView());

    screen->didSelectRowAtIndexPath(*screen->tableView(), { 0, 0 });
    run();
    EXPECT_TRUE(opened.empty()) << "a locked row offers the products instead of the profile";
    EXPECT_TRUE(driver.isAlertShown());

    // Planted so that the purchase can be seen to drop it.
    screen->entries()[0]->avatarImage = std::make_shared<kit::ui::Image>(1, 1);
    FakePurchaseEngine engine(0);
    screen->purchaseSuccessed(engine, productOfType("wholookme"));
    run();
    for (const auto& member : screen->entries())
        EXPECT_FALSE(member->isLocked);
    EXPECT_FALSE(screen->entries()[0]->avatarImage) << "the blurred avatar is loaded again";
    EXPECT_FALSE(cellAt(0)->sendFate()->isHidden());
    EXPECT_EQ(fake.requestsTo(kDetailsPath).size(), 1u) << "nothing is asked of the service again";

    // Row 2 holds uid 3, which was locked until the purchase, so its button must now be back and
    // working.
    cellAt(2)->sendFate()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    run();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->request.screen, "ChatViewController");
    EXPECT_EQ(opened[0]->request.member->uid, 3u);
    EXPECT_TRUE(opened[0]->hidesBottomBarWhenPushed());
}

TEST_F(NotifyUsersListViewControllerTest, withoutProductsOnOfferNothingIsLocked)
{
    // Type 103 locked its row in the test above; without products the same type stays open, and a
    // tap leads to the profile.
    open({ notice(1, 103), notice(2, 104), notice(3, 1300) });
    for (const auto& member : screen->entries())
        EXPECT_FALSE(member->isLocked);
    screen->didSelectRowAtIndexPath(*screen->tableView(), { 0, 1 });
    run();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->request.screen, "UserInfoViewController");
}

} // namespace
} // namespace zelmora::testing
