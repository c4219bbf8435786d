#include "Relations/ContactsViewController.h"
#include "Relations/ContactsReply.h"

#include "Custom/CategoryButton.h"
#include "Custom/FriendUserCell.h"
#include "Custom/FriendUserView.h"
#include "tests/Relations/RelationTestSupport.h"

#include "kit/foundation/Format.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"

#include <algorithm>
#include <map>

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;

constexpr const char* kContactsPath = "/mobile/get_relation_charm.php";

// Page `page` of `total` contacts numbered from 1.
std::string pageOf(int page, int total)
{
    std::string members;
    for (int uid = (page - 1) * 13 + 1; uid <= std::min(total, page * 13); ++uid)
        members += (members.empty() ? "" : ",")
            + kit::format(R"({"uid":%d,"nick":"C%d","sex":"f","age":27,"picurl":"","pro":"11","city":"1105",)"
                          R"("income":"20","isonline":%d})",
                uid, uid, uid % 2);
    return kit::format(R"({"retcode":1,"total":%d,"data":[%@]})", total, members);
}

int pageAsked(const kit::testing::FakeRequest& request)
{
    auto query = request.query.value_or("");
    auto at = query.find("&page=");
    return at == std::string::npos ? 0 : std::atoi(query.c_str() + at + 6);
}

class ContactsViewControllerTest : public RelationScreensTest {
protected:
    ContactsViewControllerTest()
    {
        fake.respondWith([this](const kit::testing::FakeRequest& request) {
            auto scripted = pages.find(pageAsked(request));
            return scripted == pages.end() ? FakeReply::json(R"({"retcode":1,"total":0,"data":[]})") : scripted->second;
        });
    }

    void open()
    {
        screen = ContactsViewController::create();
        show(screen);
        screen->tableView()->layoutIfNeeded();
    }

    void loadMore()
    {
        screen->loadMoreTableViewDataSource();
        run();
    }

    std::shared_ptr<FriendUserCell> cellAt(int row)
    {
        EXPECT_TRUE(driver.scrollToRow(screen->tableView(), { 0, row }));
        return std::dynamic_pointer_cast<FriendUserCell>(screen->tableView()->cellForRowAtIndexPath({ 0, row }));
    }

    std::map<int, FakeReply> pages;
    std::shared_ptr<ContactsViewController> screen;
};

TEST_F(ContactsViewControllerTest, pagesOfThirteenUntilTheTotalIsListed)
{
    struct Case {
        int total;
        std::vector<bool> moreAfterEachPage;
    };
    const Case cases[] = { { 13, { false } }, { 14, { true, false } }, { 26, { true, false } },
        { 27, { true, true, false } } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        for (int page = 1; page <= 3; ++page)
            pages[page] = FakeReply::json(pageOf(page, c.total));
        size_t before = fake.requestsTo(kContactsPath).size();
        open();
        EXPECT_EQ(lastQuery(kContactsPath), "uid=4242&token=t1&page=1&pagenum=13");
        for (size_t page = 0; page < c.moreAfterEachPage.size(); ++page) {
            if (page > 0)
                loadMore();
            int listed = std::min(13 * int(page + 1), c.total);
            EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), listed + (c.moreAfterEachPage[page] ? 1 : 0))
                << "a load-more row after page " << page + 1;
        }
        EXPECT_EQ(int(screen->entries().size()), c.total);
        EXPECT_EQ(screen->pageCount(), c.moreAfterEachPage.size());
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), c.total) << "no load-more row at the end";
        loadMore();
        EXPECT_EQ(fake.requestsTo(kContactsPath).size() - before, c.moreAfterEachPage.size());
    }
}

// A total from the reply is clamped to what a member can have, and the pages are counted without
// overflowing near the largest int.
TEST_F(ContactsViewControllerTest, totalsFromTheReplyAreClampedBeforeThePagesAreCounted)
{
    struct Case {
        const char* total;
        unsigned pages;
    };
    const Case cases[] = {
        { "2147483647", 76924 }, // Up to a million contacts: 1000000 / 13, rounded up.
        { "2147483640", 76924 },
        { "\"99999999999\"", 76924 }, // Read as the largest int first.
        { "1000001", 76924 },
        { "999999", 76923 },
        { "-5", 0 },
        { "-2147483648", 0 },
    };
    const auto firstPage = kit::Value::parse(pageOf(1, 13))["data"].dump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        pages[1] = FakeReply::json(kit::format(R"({"retcode":1,"total":%@,"data":%@})", c.total, firstPage));
        open();
        EXPECT_EQ(screen->pageCount(), c.pages);
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), c.pages > 1 ? 14 : 13) << "a load-more row";
    }
    EXPECT_EQ(ContactsReply::pageCountFor(2147483647, 13), 165191050u) << "no overflow on the way";
    EXPECT_EQ(ContactsReply::pageCountFor(2147483647, 1), 2147483647u);
}

TEST_F(ContactsViewControllerTest, aFailedOrRefusedLaterPageCanBeAskedForAgain)
{
    for (auto failing :
        { FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet), FakeReply::json(R"({"retcode":0})") }) {
        pages[1] = FakeReply::json(pageOf(1, 27));
        pages[2] = failing;
        open();
        loadMore();
        EXPECT_EQ(screen->pageIndex(), 1u);
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 14)
            << "the load-more row keeps the remaining pages reachable";
        EXPECT_EQ(screen->entries().size(), 13u) << "the list is kept";
        EXPECT_FALSE(shownTip(screen.get()).empty());
        pages[2] = FakeReply::json(pageOf(2, 27));
        advance(3);
        loadMore();
        EXPECT_EQ(screen->pageIndex(), 2u);
        EXPECT_EQ(lastQuery(kContactsPath), "uid=4242&token=t1&page=2&pagenum=13");
        EXPECT_EQ(screen->entries().size(), 26u);
    }
}

TEST_F(ContactsViewControllerTest, anEmptyOrUnreachableListShowsItsPlaceholder)
{
    pages[1] = FakeReply::json(pageOf(1, 0));
    open();
    EXPECT_EQ(placeholderText(*screen), text("chat_nocontent_contacts"));
    pages[1] = FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet);
    open();
    EXPECT_EQ(placeholderText(*screen), text("connect_err_list"));
}

TEST_F(ContactsViewControllerTest, aRowOpensTheChatItsAvatarTheProfileAndItsButtonTheMail)
{
    pages[1] = FakeReply::json(pageOf(1, 3));
    open();
    auto cell = cellAt(1);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(kit::testing::UiDriver(cell).findByText("C2"));

    ASSERT_TRUE(driver.selectRow(screen->tableView(), { 0, 1 }));
    run();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->request.screen, "ChatViewController");
    EXPECT_EQ(opened[0]->request.member->uid, 2u);
    EXPECT_TRUE(opened[0]->hidesBottomBarWhenPushed());
    navigation->popViewControllerAnimated(false);
    run();

    ASSERT_TRUE(driver.tap(cellAt(2)->userView()->avaterBtn()));
    run();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1]->request.screen, "UserInfoViewController");
    EXPECT_EQ(opened[1]->request.member->uid, 3u);
    EXPECT_EQ(opened[1]->request.comeFrom, std::optional<uint32_t>(705));
    navigation->popViewControllerAnimated(false);
    run();

    auto mail = std::dynamic_pointer_cast<CategoryButton>(
        cellAt(0)->contentView()->viewWithTag(ContactsViewController::kMailButtonTag));
    ASSERT_TRUE(mail);
    ASSERT_TRUE(driver.tap(mail));
    run();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2]->request.screen, "FocusMailReadController");
    EXPECT_EQ(opened[2]->request.member->uid, 1u);
}

} // namespace
} // namespace zelmora::testing
