/*
 * Checks that a page of contact rows, drawn in a table lent by its host screen, labels the rows
 * correctly and opens the right screen for each. The fixture registers a recording screen under
 * every name the rows use, shows the host, then makes the page and starts its work. The test walks
 * the rows from top to bottom and compares label, screen name and navigation state, going back to
 * the host after each one.
 */
#include "Relations/PersonalContactsController.h"

#include "Handoff/ContactsPage.h"
#include "Parent/PersonalSwitchHost.h"
#include "tests/Relations/RelationTestSupport.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora::testing {
namespace {

// A plain screen lending its table to one page, as the me page does.
class TableHost final : public PersonalSwitchHost {
public:
    // Null until viewDidLoad has run.
    std::shared_ptr<kit::ui::TableView> tableView() const override { return m_table; }
    void viewDidLoad() override
    {
        PersonalSwitchHost::viewDidLoad();
        m_table = kit::ui::TableView::create(view()->bounds());
        view()->addSubview(m_table);
    }

private:
    std::shared_ptr<kit::ui::TableView> m_table;
};

class PersonalContactsControllerTest : public RelationScreensTest {
protected:
    PersonalContactsControllerTest()
    {
        for (const auto& row : PersonalContactsController::rows()) {
            // The base constructor has already registered the relation lists, so this has to come
            // after it for the rows to reach the recording screens.
            ScreenRegistry::shared().registerScreen(row.screen, [this](const ScreenRequest& request) {
                auto screen = std::make_shared<OpenedScreen>(request);
                opened.push_back(screen);
                return screen;
            });
        }
        // The order matters: showing the host creates the table that the page fills and that the
        // layout call below uses.
        host = std::make_shared<TableHost>();
        show(host);
        page = ContactsPage::make(host);
        page->startWork();
        host->tableView()->layoutIfNeeded();
    }

    std::shared_ptr<TableHost> host;
    std::shared_ptr<PersonalSwitchController> page;
};

TEST_F(PersonalContactsControllerTest, theSevenRowsOpenTheRelationListsInOrder)
{
    // The text key of the row's label, then the name of the screen it opens.
    const std::pair<const char*, const char*> expected[] = {
        { "chat_friends", "ChatFriendsTableViewController" },
        { "MailContacts", "ContactsViewController" },
        { "more_gift", "MyGiftViewController" },
        { "square_wholookme_title", "WhoLookMeViewController_iPhone" },
        { "more_focus", "FocusViewController" },
        { "profile_remind_online", "OnlineAlterViewController" },
        { "more_prohibit", "ProhibitPersonController" },
    };
    auto table = host->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 7);
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(driver.scrollToRow(table, { 0, row }));
        auto cell = table->cellForRowAtIndexPath({ 0, row });
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel()->text(), text(expected[row].first));
        EXPECT_TRUE(cell->contentView()->viewWithTag(3)->isHidden()) << "the new mark";
        ASSERT_TRUE(driver.selectRow(table, { 0, row }));
        run();
        ASSERT_EQ(opened.size(), size_t(row + 1));
        EXPECT_EQ(opened.back()->request.screen, expected[row].second);
        EXPECT_EQ(navigation->topViewController(), opened.back());
        EXPECT_FALSE(navigation->isNavigationBarHidden());
        // Back to the host, so that the next row is tapped there and its screen is pushed from the
        // same starting point.
        navigation->popViewControllerAnimated(false);
        run();
    }
}

} // namespace
} // namespace zelmora::testing
