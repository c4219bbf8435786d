#include "tests/Mail/MailTestSupport.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"

namespace zelmora::testing {
namespace {

class MailDeletion : public MailScreensTest {
protected:
    // The inbox with: a (read), b (unread, free: kept), c (unread, costs a stamp), an ad.
    std::shared_ptr<MailListViewController> showInbox(unsigned index = 2)
    {
        fake.respond("GET", "/msg/listcount.php", countReply(4));
        fake.respond("GET", "/msg/list.php",
            page({ mailRow("a", 500, 1, 1), mailRow("b", 500, 0, 1), mailRow("c", 600, 0, 0), adRow("ad1") }));
        home = showHome(index);
        return list(*home, index);
    }
    void tapRow(const std::shared_ptr<MailListViewController>& box, int row)
    {
        box->tableView()->userSelectRowAtIndexPath({ 0, row });
        run();
    }
    std::string rightButtonTitle() const
    {
        auto item = home->navigationItem()->rightBarButtonItem();
        return item ? item->title() : "(none)";
    }

    std::shared_ptr<MailHomeViewController> home;
};

TEST_F(MailDeletion, selectAllSkipsUnreadFreeMailAndCountsOnTheButton)
{
    auto inbox = showInbox();
    home->actionEdit();
    EXPECT_TRUE(inbox->isEditing());
    EXPECT_FALSE(inbox->deleteBtnBg()->isHidden());
    EXPECT_EQ(rightButtonTitle(), text("cancel"));
    EXPECT_FALSE(inbox->deleteMailsBtn()->isEnabled());
    EXPECT_EQ(inbox->deleteMailsBtn()->titleForState(kit::ui::ControlState::Normal), text("Delete"));

    inbox->selectAllMail();
    // The unopened ad counts as unread free mail too.
    EXPECT_EQ(idsOf(inbox->dirtyMailsList()), (std::vector<std::string> { "a", "c" }));
    EXPECT_FALSE(inbox->selectImageView()->isHidden());
    EXPECT_TRUE(inbox->deleteMailsBtn()->isEnabled());
    EXPECT_EQ(inbox->deleteMailsBtn()->titleForState(kit::ui::ControlState::Normal),
        kit::format(text("mail_delete_format").c_str(), 2));
    inbox->selectAllMail();
    EXPECT_TRUE(inbox->dirtyMailsList().empty());
    EXPECT_TRUE(inbox->selectImageView()->isHidden());

    // A tap selects and deselects; the unread free mail cannot be chosen.
    tapRow(inbox, 0);
    EXPECT_EQ(idsOf(inbox->dirtyMailsList()), std::vector<std::string> { "a" });
    tapRow(inbox, 1);
    EXPECT_TRUE(driver.isAlertShown());
    EXPECT_EQ(idsOf(inbox->dirtyMailsList()), std::vector<std::string> { "a" });
    ASSERT_TRUE(driver.pressAlertButton(text("photo_empty_avatar_cancel")));
    tapRow(inbox, 0);
    EXPECT_TRUE(inbox->dirtyMailsList().empty());
}

TEST_F(MailDeletion, theIdsGoAsOneTextAndAdsOnlyLeaveTheList)
{
    auto inbox = showInbox();
    inbox->openMailAtIndex(3); // An opened ad may go.
    home->actionEdit();
    tapRow(inbox, 0);
    tapRow(inbox, 2);
    tapRow(inbox, 3);
    fake.respond("GET", "/msg/deletemsgs.php", R"({"retcode":1})");
    inbox->deleteMails();
    run();
    ASSERT_TRUE(driver.pressAlertButton(text("ok")));
    run();
    ASSERT_EQ(fake.requestsTo("/msg/deletemsgs.php").size(), 1u);
    EXPECT_EQ(lastQuery("/msg/deletemsgs.php"), "uid=4242&msgid={0:'a',1:'c'}&token=t1&boxtype=inbox&clientid=11");
    // The text goes escaped as one value.
    EXPECT_NE(fake.requestsTo("/msg/deletemsgs.php")[0].query->find("msgid=%7B0%3A%27a%27%2C1%3A%27c%27%7D"),
        std::string::npos);
    EXPECT_EQ(idsOf(inbox->mailsList()), std::vector<std::string> { "b" });
    EXPECT_TRUE(home->isNeedFreshMail());
    EXPECT_FALSE(inbox->isEditing());
    EXPECT_EQ(rightButtonTitle(), text("Edit"));

    // Only an ad: nothing is sent.
    fake.respond("GET", "/msg/list.php", page({ mailRow("b", 500, 0, 1), adRow("ad2") }));
    inbox->reloadTableViewDataSource();
    run();
    inbox->openMailAtIndex(1);
    home->actionEdit();
    tapRow(inbox, 1);
    inbox->deleteMsgs();
    run();
    EXPECT_EQ(fake.requestsTo("/msg/deletemsgs.php").size(), 1u);
    EXPECT_EQ(idsOf(inbox->mailsList()), std::vector<std::string> { "b" });
}

TEST_F(MailDeletion, eachBoxSendsItsOwnBoxType)
{
    struct Case {
        unsigned index;
        const char* query;
    };
    for (const auto& c : { Case { 1, "uid=4242&msgid={0:'a'}&token=t1&boxtype=inbox&clientid=11" },
             Case { 3, "uid=4242&msgid={0:'a'}&token=t1&boxtype=outbox&clientid=11" } }) {
        SCOPED_TRACE(c.index);
        fake.clear();
        auto box = showInbox(c.index);
        fake.respond("GET", "/msg/deletemsgs.php", R"({"retcode":0})");
        box->tableView()->swipeToDeleteRowAtIndexPath({ 0, 0 });
        run();
        EXPECT_EQ(lastQuery("/msg/deletemsgs.php"), c.query);
        EXPECT_EQ(box->mailsList().size(), 4u) << "a refused delete keeps the rows";
        EXPECT_EQ(shownTip(box.get()), text("mail_delete_failed"));
    }
}

TEST_F(MailDeletion, aSwipeOnUnreadFreeMailIsRefused)
{
    auto inbox = showInbox(1);
    EXPECT_TRUE(inbox->tableView()->swipeToDeleteRowAtIndexPath({ 0, 1 }));
    run();
    EXPECT_TRUE(driver.isAlertShown());
    EXPECT_TRUE(fake.requestsTo("/msg/deletemsgs.php").empty());
    EXPECT_EQ(inbox->mailsList().size(), 4u);
}

TEST_F(MailDeletion, deletingTheLastRowsReloadsTheListAfterTwoSeconds)
{
    fake.respond("GET", "/msg/listcount.php", countReply(1));
    fake.respond("GET", "/msg/list.php", page({ mailRow("only", 500, 1, 1) }));
    home = showHome(3);
    auto outbox = list(*home, 3);
    fake.respond("GET", "/msg/deletemsgs.php", R"({"retcode":1})");
    outbox->tableView()->swipeToDeleteRowAtIndexPath({ 0, 0 });
    run();
    EXPECT_TRUE(outbox->mailsList().empty());
    EXPECT_EQ(shownTip(outbox.get()), text("mail_delete_successful"));
    auto counts = fake.requestsTo("/msg/listcount.php").size();
    advance(2.1);
    EXPECT_EQ(fake.requestsTo("/msg/listcount.php").size(), counts);
    advance(0.2);
    run();
    EXPECT_EQ(fake.requestsTo("/msg/listcount.php").size(), counts + 1);
}

TEST_F(MailDeletion, cancellingTheQuestionLeavesEditMode)
{
    auto inbox = showInbox();
    home->actionEdit();
    tapRow(inbox, 0);
    inbox->deleteMails();
    run();
    ASSERT_TRUE(driver.pressAlertButton(text("cancel")));
    run();
    EXPECT_FALSE(inbox->isEditing());
    EXPECT_TRUE(inbox->deleteBtnBg()->isHidden());
    EXPECT_EQ(rightButtonTitle(), text("Edit"));
    EXPECT_TRUE(fake.requestsTo("/msg/deletemsgs.php").empty());
}

} // namespace
} // namespace zelmora::testing
