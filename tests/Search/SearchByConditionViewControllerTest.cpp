/*
 * Drives the condition form inside a navigation controller and judges it by what it shows, stores
 * and tells its delegate. The form's set is read back from the archive that a search writes, so
 * many checks end in a search. A search also pops the form; a test that goes on opens a new one,
 * which starts from the set just stored. The archive belongs to whoever is signed in, so signing
 * in or out has to come before storing or opening.
 */
#include "Search/SearchByConditionViewController.h"

#include "Common/ZelmoraLocalData.h"
#include "Modal/ProductInfo.h"
#include "Search/PropertyPickerViewController.h"
#include "Search/SearchConfigDelegate.h"
#include "tests/Search/SearchTestSupport.h"

#include "kit/foundation/Archive.h"
#include "kit/ui/Label.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <filesystem>
#include <map>

namespace zelmora::testing {
namespace {

using Set = std::map<std::string, std::string>;

// Joins type and text with a space, so a search of type 0 is kept as "0 {...". The list lets a
// test tell one call from two or none.
class RecordingConfigDelegate : public SearchConfigDelegate {
public:
    void didFinishSearchConfig(const std::string& condition, int searchType) override
    {
        heard.push_back(std::to_string(searchType) + " " + condition);
    }
    std::vector<std::string> heard;
};

class SearchByConditionViewControllerTest : public SearchScreensTest {
protected:
    std::shared_ptr<SearchByConditionViewController> openForm()
    {
        // A plain controller lies beneath the form, so that a search has something to pop back to
        // and the top controller visibly changes.
        show(kit::ui::ViewController::create());
        form = SearchByConditionViewController::create();
        form->setDelegate(delegate);
        navigation->pushViewController(form, false);
        run();
        return form;
    }

    static std::filesystem::path archivePath()
    {
        return ZelmoraLocalData::getCurrentUserStoreagePath("searchCondition.dat");
    }

    static void store(const kit::Value& set)
    {
        ASSERT_FALSE(kit::Archive::write(archivePath(), { { "search_type", 0 }, { "search_condition", set } }).isError());
    }

    // The set the form searches with, as its search stores it; the search leaves the form.
    Set searchedSet()
    {
        form->doSearch();
        run();
        Set set;
        auto archive = kit::Archive::read(archivePath());
        if (!archive)
            return set;
        for (const auto& [code, value] : archive->at("search_condition").items())
            set[code] = value.get<std::string>();
        return set;
    }

    std::shared_ptr<kit::ui::TableView> table() const
    {
        return kit::testing::UiDriver(form->view()).findByType<kit::ui::TableView>();
    }
    std::shared_ptr<kit::ui::PickerView> shownPicker() const
    {
        return kit::testing::UiDriver(form->view()).findByType<kit::ui::PickerView>();
    }

    // The cell is asked of the form itself, so the row need not be scrolled into view. A locked
    // row gives an empty text here.
    std::string valueShown(int section, int row)
    {
        auto cell = form->cellForRowAtIndexPath(*table(), { section, row });
        return cell->detailTextLabel()->text();
    }

    std::shared_ptr<RecordingConfigDelegate> delegate = std::make_shared<RecordingConfigDelegate>();
    std::shared_ptr<SearchByConditionViewController> form;
};

TEST_F(SearchByConditionViewControllerTest, opensOnTheStoredSetElseTheMatchSettingsElseTheDefaults)
{
    struct Case {
        const char* name;
        std::optional<std::string> sex; // None: a visitor.
        kit::Value infoDic;
        std::optional<kit::Value> stored;
        Set expected;
        bool showMore;
    };
    // The second case shows how match settings turn into form codes: 133 "40" becomes 104, 136
    // "12" becomes 100 and 137 "1201" becomes 101, while the absent 129, 130 and 132 take 160, 0
    // and 0. In the fourth case the stored 127 "20" wins over the member's "30" and nothing is
    // filled in; 121 "3" is gone after the search, while 122 "0" stays.
    const Case cases[] = {
        { "visitor", std::nullopt, kit::Value::object(), std::nullopt,
            { { "127", "18" }, { "128", "22" }, { "104", "30" }, { "129", "160" }, { "2", "m" }, { "100", "11" },
                { "101", "1105" } },
            false },
        { "woman with match settings", "f",
            { { "127", "25" }, { "128", "30" }, { "133", "40" }, { "136", "12" }, { "137", "1201" } }, std::nullopt,
            { { "127", "25" }, { "128", "30" }, { "129", "160" }, { "130", "0" }, { "132", "0" }, { "104", "40" },
                { "2", "m" }, { "100", "12" }, { "101", "1201" } },
            false },
        { "man without match settings", "m", kit::Value::object(), std::nullopt,
            { { "127", "18" }, { "128", "22" }, { "129", "160" }, { "130", "0" }, { "132", "0" }, { "104", "0" },
                { "2", "f" }, { "100", "0" }, { "101", "0" } },
            false },
        { "stored set with house, car and a more code", "m", { { "127", "30" } },
            kit::Value { { "127", "20" }, { "121", "3" }, { "122", "0" }, { "117", "5" } },
            { { "127", "20" }, { "122", "0" }, { "117", "5" } }, true },
        { "stored set of basic codes", "m", kit::Value::object(), kit::Value { { "114", "2" } }, { { "114", "2" } }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sex) {
            signInOverlayMember(me, kMe);
            me->sex = *c.sex;
            me->infoDic = c.infoDic;
        } else {
            signOut();
        }
        // The search at the end of a case leaves a file behind, and a later case for the same
        // member would open on it instead of on the match settings.
        std::filesystem::remove(archivePath());
        if (c.stored)
            store(*c.stored);
        openForm();
        // Section 1 holds the toggle alone while the more rows are closed, so a count above one
        // means they are open. Code 117 in the stored set opens them, code 114 does not.
        EXPECT_EQ(table()->numberOfRowsInSection(1) > 1, c.showMore) << "the more rows beside their toggle";
        if (c.stored) {
            auto archive = kit::Archive::read(archivePath());
            EXPECT_EQ(archive->at("search_condition"), *c.stored) << "the file keeps them until a search";
        }
        EXPECT_EQ(searchedSet(), c.expected);
    }
}

TEST_F(SearchByConditionViewControllerTest, pickerResultsStoreRemoveAndShowTheirRows)
{
    signOut();
    openForm();
    EXPECT_EQ(valueShown(0, 2), "18" + text("age_desc") + " - 22" + text("age_desc"));
    EXPECT_EQ(valueShown(0, 3), "160" + text("cm_desc") + " - " + text("unlimited_desc"));
    EXPECT_EQ(valueShown(0, 5), text("unlimited_desc"));

    struct Case {
        int tag;
        const char* value;
        const char* second;
        Set changed; // Absent value: removed.
    };
    // Each case starts from the set the one before it stored, so the order counts: 114 "0" removes
    // what 114 "3" put there, and 104 "0" removes the visitor's default "30". A zero removes these
    // single codes, but the pairs 127 with 128 and 102 with 103 are kept as zeros. The second
    // value goes to the pair's other code, as "1201" does to 101.
    const Case cases[] = {
        { 104, "0", "0", { { "104", "(absent)" } } },
        { 114, "3", "0", { { "114", "3" } } },
        { 114, "0", "0", { { "114", "(absent)" } } },
        { 127, "0", "0", { { "127", "0" }, { "128", "0" } } },
        { 100, "12", "1201", { { "100", "12" }, { "101", "1201" } } },
        { 102, "0", "0", { { "102", "0" }, { "103", "0" } } },
        { 117, "4", "0", { { "117", "4" } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        form->didSelectValue(c.value, c.second, c.tag);
        auto set = searchedSet();
        for (const auto& [code, value] : c.changed)
            EXPECT_EQ(set.contains(code) ? set[code] : "(absent)", value) << code;
        openForm(); // On the set just stored.
    }
    // The age pair stored as zeros by the fourth case still stands, and it reads as no limit
    // instead of as two zeros.
    EXPECT_EQ(valueShown(0, 2), text("unlimited_desc"));
}

TEST_F(SearchByConditionViewControllerTest, houseAndCarAreLockedBehindTheOfferUntilBought)
{
    signOut();
    auto offer = std::make_shared<ProductInfo>();
    offer->type = "stamp";
    ShareData::sharedInstance().setInterceptProDict({ { "searchc", { offer } } });
    openForm();
    EXPECT_EQ(valueShown(0, 7), "") << "locked";
    form->didSelectRowAtIndexPath(*table(), { 0, 7 });
    run();
    EXPECT_FALSE(shownPicker()) << "a locked row opens no picker";

    FakePurchaseEngine engine(0);
    form->purchaseFailed(engine, offer, "no");
    EXPECT_EQ(valueShown(0, 7), "") << "still locked";
    // Success unlocks the open form at once, without opening it again. The one purchase also lets
    // row 8 open its picker.
    form->purchaseSuccessed(engine, offer);
    EXPECT_EQ(valueShown(0, 7), text("unlimited_desc"));
    form->didSelectRowAtIndexPath(*table(), { 0, 8 });
    ASSERT_TRUE(shownPicker());
    EXPECT_TRUE(kit::testing::UiDriver(form->view()).findByText(text("picker") + "Car"));
    // The exact list also shows that the tap on the locked row recorded no event.
    EXPECT_EQ(events(), (std::vector<std::string> { "SearchFilterCar" }));
}

// The sex row looks like the form's other rows: its choice in the form's pink, its title in their font.
TEST_F(SearchByConditionViewControllerTest, theSexRowLooksLikeTheFormsOtherRows)
{
    openForm();
    auto sex = kit::testing::UiDriver(form->view()).findByType<kit::ui::SegmentedControl>();
    ASSERT_TRUE(sex);
    EXPECT_EQ(sex->tintColor(), kit::ui::Color::rgb255(222, 33, 78)) << "the only blue on the form";
    auto sexRow = form->cellForRowAtIndexPath(*table(), { 0, 0 });
    auto locationRow = form->cellForRowAtIndexPath(*table(), { 0, 1 });
    ASSERT_EQ(sexRow->textLabel()->text(), text("sex"));
    EXPECT_EQ(sexRow->textLabel()->font(), locationRow->textLabel()->font());
}

TEST_F(SearchByConditionViewControllerTest, searchingStoresTheSetBesideTheOtherEntriesAndPops)
{
    // The stored set is in place before the form opens, so the search has to add 104 to it rather
    // than start from the defaults.
    store({ { "114", "2" } });
    openForm();
    form->didSelectValue("40", "0", 104);
    form->doSearch();
    run();
    auto archive = kit::Archive::read(archivePath());
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->at("search_type"), 0) << "other entries stay";
    EXPECT_EQ(archive->at("search_condition"), (kit::Value { { "114", "2" }, { "104", "40" } }));
    ASSERT_EQ(delegate->heard.size(), 1u);
    EXPECT_EQ(delegate->heard[0].substr(0, 2), "0 ");
    // Only the end of the text is compared: the three fixed keys close it, after whatever the set
    // put in.
    EXPECT_NE(delegate->heard[0].find(R"("income_more_than":1,"edu_more_than":1,"avatar":1})"), std::string::npos);
    EXPECT_NE(navigation->topViewController(), form);
}

TEST_F(SearchByConditionViewControllerTest, aSetThatCannotBeStoredRunsNoSearch)
{
    openForm();
    std::filesystem::remove(archivePath());
    // A directory with something in it takes the archive's place, so no file can be written under
    // that name. A file already there has to go first, or the directory could not be made.
    std::filesystem::create_directories(archivePath() / "blocked");
    form->doSearch();
    run();
    EXPECT_TRUE(delegate->heard.empty());
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_EQ(shownTip(form.get()), text("search_condition_save_err"));
}

} // namespace
} // namespace zelmora::testing
