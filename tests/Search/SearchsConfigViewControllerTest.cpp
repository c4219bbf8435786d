/*
 * Checks the search container with its three forms: by condition, by member number and by
 * nickname. The fixture pushes the container on a navigation controller, switches forms by segment
 * index and reads the search button from the bar. Searches are started through the button, the
 * return key or doSearch(), and the recording screens then show which screen was opened and what
 * it was told. The conversion from a typed number to a member id is tested by itself, without a
 * screen.
 */
#include "Search/SearchsConfigViewController.h"

#include "Common/ZelmoraLocalData.h"
#include "Custom/CustomSegmentedControl.h"
#include "Search/SearchByNicknameViewController.h"
#include "Search/SearchByUidViewController.h"
#include "Search/SearchConfigDelegate.h"
#include "tests/Custom/SegmentTestSupport.h"
#include "tests/Search/SearchTestSupport.h"

#include "kit/foundation/Archive.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TextField.h"

namespace zelmora::testing {
namespace {

class SearchsConfigViewControllerTest : public SearchScreensTest {
protected:
    // The container is pushed over an empty root screen, so a result screen it opens can be found
    // as the navigation's top screen.
    std::shared_ptr<SearchsConfigViewController> openContainer()
    {
        show(kit::ui::ViewController::create());
        container = SearchsConfigViewController::create();
        navigation->pushViewController(container, false);
        run();
        return container;
    }

    // Index 0 is the condition form, 1 the member number and 2 the nickname.
    void showSegment(unsigned index)
    {
        container->touchUpInsideSegmentIndex(index);
        run();
    }

    // The search button on the bar.
    std::shared_ptr<kit::ui::BarButtonItem> searchItem() const
    {
        return container->navigationItem()->rightBarButtonItem();
    }
    bool searchEnabled() const { return searchItem()->isEnabled(); }
    // The text field of the form shown.
    std::shared_ptr<kit::ui::TextField> shownField() const
    {
        // Searches the container's current view, so the wanted form must be shown first; the
        // result is null when that form has no text field.
        return kit::testing::UiDriver(container->view()).findByType<kit::ui::TextField>();
    }

    std::shared_ptr<SearchsConfigViewController> container;
};

TEST(SearchsConfigMemberNumber, shownNumbersAboveOneMillionAreMemberIdsPlusOneMillion)
{
    struct Case {
        const char* typed;
        std::optional<uint32_t> uid;
    };
    // One million is taken off only above 1000000: "1000001" gives 1, while "1000000" stays as it
    // is. A leading blank is skipped, and zero, negative and empty input give no id.
    const Case cases[] = {
        { "1000005", 5u }, { "5", 5u }, { "1000000", 1000000u }, { "1000001", 1u }, { "0", std::nullopt },
        { "", std::nullopt }, { "-5", std::nullopt }, { " 1000042", 42u },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(SearchsConfigViewController::memberIdForNumber(c.typed), c.uid);
    }
}

TEST_F(SearchsConfigViewControllerTest, theSearchButtonNeedsTextOnTheNumberAndNicknameForms)
{
    openContainer();
    std::vector<std::string> titles;
    for (const auto& button : segmentButtons(container->segmentedControl()))
        titles.push_back(button->titleForState(kit::ui::ControlState::Normal));
    ASSERT_EQ(titles,
        (std::vector<std::string> { text("search_by_condition"), text("search_by_uid"), text("search_by_nickname") }));
    EXPECT_TRUE(searchEnabled()) << "the condition form needs no text";
    for (unsigned segment : { 1u, 2u }) {
        SCOPED_TRACE(segment);
        showSegment(segment);
        EXPECT_FALSE(searchEnabled());
        auto field = shownField();
        ASSERT_TRUE(field);
        // Text is typed into the focused field instead of being set, so the button has to follow
        // each edit.
        field->becomeFirstResponder();
        field->insertText("  ");
        EXPECT_FALSE(searchEnabled()) << "blanks are no text";
        // This adds to the blanks already there: the field now holds "  12", which counts as text.
        field->insertText("12");
        EXPECT_TRUE(searchEnabled());
        EXPECT_EQ(searchItem()->style(), kit::ui::BarButtonItemStyle::Done);
        field->pressClearButton();
        EXPECT_FALSE(searchEnabled());
    }
    // The nickname field was just emptied, yet the button comes back because the condition form
    // does not depend on it.
    showSegment(0);
    EXPECT_TRUE(searchEnabled());
}

TEST_F(SearchsConfigViewControllerTest, aMemberNumberOpensThatMembersProfile)
{
    openContainer();
    showSegment(1);
    shownField()->setText("1000005");
    container->doSearch();
    run();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->request.screen, "UserInfoViewController");
    // 1000005 less one million is member 5.
    EXPECT_EQ(opened[0]->request.memberId, 5u);
    EXPECT_EQ(opened[0]->request.comeFrom, 202u);
    EXPECT_EQ(navigation->topViewController(), opened[0]);
}

TEST_F(SearchsConfigViewControllerTest, openedByNameAConditionSearchShowsItsResults)
{
    openContainer();
    ASSERT_TRUE(driver.tapText(text("tabbar_title_search")));
    run();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->request.screen, "SearchResultViewController");
    EXPECT_EQ(opened[0]->calls, (std::vector<std::string> { "type 0" }));
    EXPECT_EQ(navigation->topViewController(), opened[0]);
    // The conditions travel to the result list through this file and not through the request, so
    // it must exist once the list is open.
    auto stored = kit::Archive::read(ZelmoraLocalData::getCurrentUserStoreagePath("searchCondition.dat"));
    ASSERT_TRUE(stored) << "the list reads the conditions the form stored";
    EXPECT_TRUE(stored->value("search_condition", kit::Value()).is_object());
}

TEST_F(SearchsConfigViewControllerTest, aNicknameOpensTheKeywordResultList)
{
    me->sex = "m";
    openContainer();
    showSegment(2);
    auto form = std::static_pointer_cast<SearchByNicknameViewController>(container->activeViewController());
    // The quote in the name tests both paths: it must be escaped in the JSON conditions but reach
    // the result list and its title unchanged.
    shownField()->setText("Li\"na");
    // The last argument says which choice was made: 127 sets the age range, 100 the place and its
    // district.
    form->didSelectValue("25", "30", 127);
    form->didSelectValue("11", "1105", 100);
    EXPECT_EQ(form->getSearchConditionsResult(), // A man looks for women.
        R"({"sex":"f","nickname":"Li\"na","min_age":"25","max_age":"30","work_location":"11","work_sublocation":"1105"})");
    // The return key must start the search just as the bar button does.
    shownField()->becomeFirstResponder();
    shownField()->pressReturnKey();
    run();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->request.screen, "SearchResultViewController");
    EXPECT_EQ(opened[0]->calls, (std::vector<std::string> { "keyword Li\"na" }));
    EXPECT_EQ(opened[0]->title(), "Li\"na");
}

} // namespace
} // namespace zelmora::testing
