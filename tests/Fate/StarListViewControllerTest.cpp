/*
 * Drives the star list screen from a canned reply to what the user sees and opens. open()
 * registers the reply before the list exists, makes the list the root of a navigation controller
 * and runs the loop, so the tests start from a loaded screen. From there they read the rows, tap a
 * name or search. Requests are told apart by position: the list's query comes first, a chosen
 * star's last.
 */
#include "tests/Fate/FateTestSupport.h"

#include "Fate/StarFaceViewController.h"
#include "Fate/StarListViewController.h"

#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/SearchBar.h"

namespace zelmora::testing {

namespace {

// Two keyed objects with a bare string between them. The string has to be skipped, so the expected
// sections are just "A" and "M", with two names each.
constexpr const char* kListReply =
    R"({"retcode":1,"data":[{"A":["Ava Lind","Arlo Medina"]},"junk",{"M":["Mira Castell","Marco"]}]})";

} // namespace

class StarListViewControllerTest : public FateTest {
protected:
    // The reply has to be registered before run(), which lets the list's request go out and be
    // answered. A second call in the same test replaces both the reply and the root screen, so no
    // state of the earlier list is carried over.
    void open(const std::string& reply)
    {
        fake.respond("GET", "/app.php", reply);
        list = StarListViewController::create();
        navigation = kit::ui::NavigationController::create(list);
        appDelegate->m_window->setRootViewController(navigation);
        run();
    }
    std::shared_ptr<kit::ui::SearchBar> searchBar() const { return driver.findByType<kit::ui::SearchBar>(); }
    // The list comes first; the search results lie over it while a search is open.
    std::shared_ptr<kit::ui::TableView> table(size_t index = 0) const
    {
        return driver.findByType<kit::ui::TableView>(index);
    }

    std::shared_ptr<StarListViewController> list;
    std::shared_ptr<kit::ui::NavigationController> navigation;
};

TEST_F(StarListViewControllerTest, theReplyGivesSectionsByKeyAndAnIndex)
{
    open(kListReply);
    EXPECT_EQ(queriesTo("/app.php").front(),
        "action=facefind&fun=superstarlist&uid=4242&token=t1&channelid=1&clientid=11&findall=1");
    ASSERT_TRUE(table());
    EXPECT_EQ(table()->sectionIndexTitles(), (std::vector<std::string> { "A", "M" }));
    EXPECT_EQ(rowTexts(*table()), (std::vector<std::string> { "Ava Lind", "Arlo Medina", "Mira Castell", "Marco" }));
    EXPECT_TRUE(driver.findByText("A"));
    EXPECT_TRUE(driver.findByText("M"));
    // The empty view's text must stay away while there are rows.
    EXPECT_FALSE(driver.findByText(text("broadcast_result_null")));

    ASSERT_TRUE(driver.tapText("Mira Castell"));
    // The opened screen sends its own request during this run, which is why back() below is the
    // star's query and no longer the list's.
    run();
    EXPECT_TRUE(std::dynamic_pointer_cast<StarFaceViewController>(navigation->topViewController()));
    EXPECT_NE(queriesTo("/app.php").back().find("name=Mira%20Castell"), std::string::npos);
}

// A section's key stands on a line 13 points high, in a font that line holds whole.
TEST_F(StarListViewControllerTest, aSectionKeyFitsItsLine)
{
    open(kListReply);
    auto key = std::dynamic_pointer_cast<kit::ui::Label>(driver.findByText("A"));
    ASSERT_TRUE(key);
    // The slack of 0.5 lets a line height of up to 13.5 pass on a 13 point label.
    EXPECT_LE(kit::ui::TextMeasurer::lineHeight(key->font()), key->bounds().height() + 0.5);
}

TEST_F(StarListViewControllerTest, searchingFindsNamesContainingTheTextCaseSensitively)
{
    open(kListReply);
    // Typing is what opens the search and brings up the second table, so it has to come before any
    // use of table(1). The list beneath stops scrolling meanwhile.
    ASSERT_TRUE(driver.typeText(searchBar(), "a"));
    ASSERT_TRUE(table(1));
    EXPECT_FALSE(table()->isScrollEnabled());
    struct Step {
        const char* typed;
        std::vector<std::string> found;
    };
    // The steps share one open search and their order matters: the blank step expects the two
    // names left by "A" before it. "A" drops Mira Castell and Marco, whose names hold just a small
    // "a". " Mar " still finds Marco, so the blanks around a text do not count.
    const Step steps[] = {
        { "a", { "Ava Lind", "Arlo Medina", "Mira Castell", "Marco" } }, // In list order, every section.
        { "A", { "Ava Lind", "Arlo Medina" } },
        { "   ", { "Ava Lind", "Arlo Medina" } }, // Blanks keep what was found.
        { " Mar ", { "Marco" } },
        { "zz", {} },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        ASSERT_TRUE(driver.replaceText(searchBar(), step.typed));
        EXPECT_EQ(rowTexts(*table(1)), step.found);
    }
    // Cancelling has to undo all that opening did: the results go, the list scrolls again and the
    // text is cleared.
    ASSERT_TRUE(driver.tap(searchBar()->cancelButton()));
    EXPECT_FALSE(table(1));
    EXPECT_TRUE(table()->isScrollEnabled());
    EXPECT_EQ(searchBar()->text(), "");
}

TEST_F(StarListViewControllerTest, choosingASearchResultOpensThatStar)
{
    open(kListReply);
    ASSERT_TRUE(driver.typeText(searchBar(), "Arlo"));
    ASSERT_TRUE(table(1));
    // Row 0 of the results is Arlo Medina, who stands second in the list's own section "A".
    // Looking the row up in the list instead would open Ava Lind.
    ASSERT_TRUE(driver.selectRow(table(1), kit::ui::IndexPath { 0, 0 }));
    run();
    EXPECT_TRUE(std::dynamic_pointer_cast<StarFaceViewController>(navigation->topViewController()));
    EXPECT_NE(queriesTo("/app.php").back().find("name=Arlo%20Medina"), std::string::npos);
}

TEST_F(StarListViewControllerTest, anEmptyOrFailedListShowsItsEmptyView)
{
    struct Case {
        const char* reply;
        const char* text;
    };
    // An accepted reply without names and a refused one lead to different texts, so the user can
    // tell an empty list from a failed one.
    const Case cases[] = {
        { R"({"retcode":1,"data":[]})", "broadcast_result_null" },
        { R"({"retcode":0})", "connect_err_list" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        open(c.reply);
        EXPECT_TRUE(driver.findByText(text(c.text)));
    }
}

} // namespace zelmora::testing
