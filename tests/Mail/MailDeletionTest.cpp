/*
 * Checks how mails are chosen and deleted in the boxes of the mail home screen. The fixture serves
 * the same four rows to whichever box is shown, and its helpers read ticks, titles and the delete
 * bar from the screen. Edit mode is switched on at the home screen, rows are ticked in the list,
 * and the delete goes through a question or straight to the server. The recorded query and the
 * remaining rows show the outcome.
 */
#include "tests/Mail/MailTestSupport.h"

#include "kit/foundation/Format.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora::testing {
namespace {

class MailDeletion : public MailScreensTest {
protected:
    // The inbox with: a (read), b (unread, free: kept), c (unread, costs a stamp), an ad.
    std::shared_ptr<MailListViewController> showInbox(unsigned index = 2)
    {
        // The count and the rows are queued before the home screen is shown, because showing it
        // loads the box. In a row the last two numbers are read and free: 1, 1 is a read free
        // mail, 0, 1 an unread free one, and 0, 0 an unread one that costs a stamp.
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
    // The rows ticked for deletion, by the names they show.
    std::vector<std::string> tickedRows(MailListViewController& box) const
    {
        std::vector<std::string> ticked;
        auto names = shownRows(box);
        for (int row = 0; row < int(names.size()); ++row) {
            // A row without a cell at the moment is passed over and counts as not ticked. The
            // names and the cells share the same row index.
            auto cell = box.tableView()->cellForRowAtIndexPath({ 0, row });
            if (cell && cell->accessoryType() == kit::ui::TableViewCellAccessoryType::Checkmark)
                ticked.push_back(names[size_t(row)]);
        }
        return ticked;
    }
    // The delete button of the bar under the list, found by what it reads: "Delete" with nothing
    // chosen, the count otherwise.
    std::shared_ptr<kit::ui::Button> deleteButton(int chosen) const
    {
        // The title contains the count, so looking for the wrong number finds nothing. A result
        // that is not null therefore confirms both the button and how many rows are chosen.
        auto title = chosen == 0 ? text("Delete") : kit::format(text("mail_delete_format").c_str(), chosen);
        return std::dynamic_pointer_cast<kit::ui::Button>(driver.findByText(title));
    }
    bool deleteBarShown() const { return driver.findByText(text("mail_delete_tip")) != nullptr; }
    bool allTicked() const { return driver.findByImage("mail_delete_tick") != nullptr; }
    std::string rightButtonTitle() const
    {
        auto item = home->navigationItem()->rightBarButtonItem();
        // A missing button reads "(none)", which keeps it apart from a button with an empty title.
        return item ? item->title() : "(none)";
    }

    // Set by showInbox() or by the test itself. It must be set before rightButtonTitle() is
    // called, which reads it without a check.
    std::shared_ptr<MailHomeViewController> home;
};

// Select all leaves out unread free mail: "b" and the unopened ad stay, "a" and "c" are ticked.
// The second call clears the choice again.
TEST_F(MailDeletion, selectAllSkipsUnreadFreeMailAndCountsOnTheButton)
{
    auto inbox = showInbox();
    EXPECT_FALSE(deleteBarShown());
    home->actionEdit();
    run();
    EXPECT_TRUE(inbox->isEditing());
    EXPECT_TRUE(deleteBarShown());
    EXPECT_EQ(rightButtonTitle(), text("cancel"));
    ASSERT_NE(deleteButton(0), nullptr);
    EXPECT_FALSE(deleteButton(0)->isEnabled());

    inbox->selectAllMail();
    run();
    // The unopened ad counts as unread free mail too.
    EXPECT_EQ(tickedRows(*inbox), (std::vector<std::string> { "a", "c" }));
    // The tick for "all" appears although two rows are not chosen, since it stands for the rows
    // that may be chosen.
    EXPECT_TRUE(allTicked());
    ASSERT_NE(deleteButton(2), nullptr);
    EXPECT_TRUE(deleteButton(2)->isEnabled());
    inbox->selectAllMail();
    run();
    EXPECT_TRUE(tickedRows(*inbox).empty());
    EXPECT_FALSE(allTicked());
    EXPECT_NE(deleteButton(0), nullptr);

    // A tap selects and deselects; the unread free mail cannot be chosen.
    tapRow(inbox, 0);
    EXPECT_EQ(tickedRows(*inbox), std::vector<std::string> { "a" });
    tapRow(inbox, 1);
    EXPECT_TRUE(driver.isAlertShown());
    EXPECT_EQ(tickedRows(*inbox), std::vector<std::string> { "a" });
    // The refusal must be dismissed before the next tap is made.
    ASSERT_TRUE(driver.pressAlertButton(text("photo_empty_avatar_cancel")));
    tapRow(inbox, 0);
    EXPECT_TRUE(tickedRows(*inbox).empty());
}

// Ticks two mails and an ad. The request names the two mails, numbered by their order in the list,
// while the ad merely disappears from the rows.
TEST_F(MailDeletion, theIdsGoAsOneTextAndAdsOnlyLeaveTheList)
{
    auto inbox = showInbox();
    inbox->openMailAtIndex(3); // An opened ad may go.
    home->actionEdit();
    tapRow(inbox, 0);
    tapRow(inbox, 2);
    tapRow(inbox, 3);
    fake.respond("GET", "/msg/deletemsgs.php", R"({"retcode":1})");
    // Deleting from here asks first, so the request goes out after "ok". Further down,
    // deleteMsgs() is called without a question.
    inbox->deleteMails();
    run();
    ASSERT_TRUE(driver.pressAlertButton(text("ok")));
    run();
    ASSERT_EQ(fake.requestsTo("/msg/deletemsgs.php").size(), 1u);
    EXPECT_EQ(lastQuery("/msg/deletemsgs.php"), "uid=4242&msgid={0:'a',1:'c'}&token=t1&boxtype=inbox&clientid=11");
    // The text goes escaped as one value.
    EXPECT_NE(fake.requestsTo("/msg/deletemsgs.php")[0].query->find("msgid=%7B0%3A%27a%27%2C1%3A%27c%27%7D"),
        std::string::npos);
    EXPECT_EQ(shownRows(*inbox), std::vector<std::string> { "b" });
    EXPECT_FALSE(inbox->isEditing());
    EXPECT_EQ(rightButtonTitle(), text("Edit"));

    // Only an ad: nothing is sent.
    fake.respond("GET", "/msg/list.php", page({ mailRow("b", 500, 0, 1), adRow("ad2") }));
    // The list is loaded again to bring in an ad that has not been opened. It has to be opened
    // before it can be ticked.
    inbox->reloadTableViewDataSource();
    run();
    inbox->openMailAtIndex(1);
    home->actionEdit();
    tapRow(inbox, 1);
    inbox->deleteMsgs();
    run();
    // The total is still the one request of the first deletion, yet the ad is gone from the rows.
    EXPECT_EQ(fake.requestsTo("/msg/deletemsgs.php").size(), 1u);
    EXPECT_EQ(shownRows(*inbox), std::vector<std::string> { "b" });
    // After a deletion the unread box and the inbox are marked to load again.
    EXPECT_TRUE(nextInboxShowingReloads(*home));
}

// The unread box deletes from the inbox on the server, and the outbox from the outbox. A swipe
// sends the request without a question, and code 0 counts as a refusal: the rows stay and the
// failure tip is shown.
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
        EXPECT_EQ(shownRows(*box), (std::vector<std::string> { "a", "b", "c", "Offer" }))
            << "a refused delete keeps the rows";
        EXPECT_EQ(shownTip(box.get()), text("mail_delete_failed"));
    }
}

TEST_F(MailDeletion, aSwipeOnUnreadFreeMailIsRefused)
{
    auto inbox = showInbox(1);
    // The table does offer the swipe on row 1, the unread free "b". The refusal comes afterwards,
    // as an alert in place of a request.
    EXPECT_TRUE(inbox->tableView()->swipeToDeleteRowAtIndexPath({ 0, 1 }));
    run();
    EXPECT_TRUE(driver.isAlertShown());
    EXPECT_TRUE(fake.requestsTo("/msg/deletemsgs.php").empty());
    EXPECT_EQ(shownRows(*inbox), (std::vector<std::string> { "a", "b", "c", "Offer" }));
}

// An emptied list is not loaded again at once, so the success tip has time to be seen.
TEST_F(MailDeletion, deletingTheLastRowsReloadsTheListAfterTwoSeconds)
{
    fake.respond("GET", "/msg/listcount.php", countReply(1));
    fake.respond("GET", "/msg/list.php", page({ mailRow("only", 500, 1, 1) }));
    home = showHome(3);
    auto outbox = list(*home, 3);
    fake.respond("GET", "/msg/deletemsgs.php", R"({"retcode":1})");
    outbox->tableView()->swipeToDeleteRowAtIndexPath({ 0, 0 });
    run();
    EXPECT_EQ(outbox->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(shownTip(outbox.get()), text("mail_delete_successful"));
    // Taken after the first load and the deletion. At 2.1 seconds no new count request may exist,
    // and by 2.3 seconds there must be exactly one.
    auto counts = fake.requestsTo("/msg/listcount.php").size();
    advance(2.1);
    EXPECT_EQ(fake.requestsTo("/msg/listcount.php").size(), counts);
    advance(0.2);
    run();
    EXPECT_EQ(fake.requestsTo("/msg/listcount.php").size(), counts + 1);
}

// Answering "cancel" gives up the whole edit, not just the question: the bar goes, the button
// reads "Edit" again and nothing is sent.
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
    EXPECT_FALSE(deleteBarShown());
    EXPECT_EQ(rightButtonTitle(), text("Edit"));
    EXPECT_TRUE(fake.requestsTo("/msg/deletemsgs.php").empty());
}

} // namespace
} // namespace zelmora::testing
