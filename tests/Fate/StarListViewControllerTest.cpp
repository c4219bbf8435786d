#include "tests/Fate/FateTestSupport.h"

#include "Common/EmptyContentView.h"
#include "Fate/StarFaceViewController.h"
#include "Fate/StarListViewController.h"
#include "Fate/StarSearchController.h"

#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

namespace zelmora::testing {

namespace {

constexpr const char* kListReply =
    R"({"retcode":1,"data":[{"A":["Ava Lind","Arlo Medina"]},"junk",{"M":["Mira Castell","Marco"]}]})";

} // namespace

class StarListViewControllerTest : public FateTest {
protected:
    void open(const std::string& reply)
    {
        fake.respond("GET", "/app.php", reply);
        list = StarListViewController::create();
        navigation = kit::ui::NavigationController::create(list);
        appDelegate->m_window->setRootViewController(navigation);
        run();
    }
    std::vector<std::string> search(const std::string& text)
    {
        list->textDidChange(*list->searchView(), text);
        return list->searchController()->dataSource();
    }

    std::shared_ptr<StarListViewController> list;
    std::shared_ptr<kit::ui::NavigationController> navigation;
};

TEST_F(StarListViewControllerTest, theReplyGivesSectionsByKeyAndAnIndex)
{
    open(kListReply);
    EXPECT_EQ(queriesTo("/app.php").front(),
        "action=facefind&fun=superstarlist&uid=4242&token=t1&channelid=1&clientid=11&findall=1");
    EXPECT_EQ(list->starKeys(), (std::vector<std::string> { "A", "M" }));
    EXPECT_EQ(list->starListTable()->sectionIndexTitles(), list->starKeys());
    EXPECT_EQ(list->starListTable()->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(list->noContentView()->isHidden());

    list->didSelectRowAtIndexPath(*list->starListTable(), kit::ui::IndexPath { 1, 0 });
    run();
    EXPECT_TRUE(std::dynamic_pointer_cast<StarFaceViewController>(navigation->topViewController()));
    EXPECT_NE(queriesTo("/app.php").back().find("name=Mira%20Castell"), std::string::npos);
}

TEST_F(StarListViewControllerTest, searchingFindsNamesContainingTheTextCaseSensitively)
{
    open(kListReply);
    ASSERT_TRUE(list->searchBarShouldBeginEditing(*list->searchView()));
    ASSERT_TRUE(list->searchTableView());
    struct Step {
        const char* typed;
        std::vector<std::string> found;
    };
    const Step steps[] = {
        { "a", { "Ava Lind", "Arlo Medina", "Mira Castell", "Marco" } }, // In list order, every section.
        { "A", { "Ava Lind", "Arlo Medina" } },
        { "   ", { "Ava Lind", "Arlo Medina" } }, // Blanks keep what was found.
        { " Mar ", { "Marco" } },
        { "zz", {} },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        EXPECT_EQ(search(step.typed), step.found);
    }
    list->searchBarCancelButtonClicked(*list->searchView());
    EXPECT_FALSE(list->searchTableView());
    EXPECT_EQ(list->searchView()->text(), "");
}

TEST_F(StarListViewControllerTest, anEmptyOrFailedListShowsItsEmptyView)
{
    struct Case {
        const char* reply;
        const char* text;
    };
    const Case cases[] = {
        { R"({"retcode":1,"data":[]})", "broadcast_result_null" },
        { R"({"retcode":0})", "connect_err_list" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        open(c.reply);
        EXPECT_FALSE(list->noContentView()->isHidden());
        EXPECT_EQ(list->noContentView()->text()->text(), text(c.text));
    }
}

} // namespace zelmora::testing
