/*
 * Covers two pickers that list codes by name, schools and provinces, and the parser that groups
 * provinces into lettered sections. The school screen is pushed on a navigation controller and
 * reports to a delegate; the province list is presented modally and hands its choice to a
 * container. One recorder plays both listeners, so the tests compare its list after selecting
 * rows. The parser is also tested alone with small dictionaries. After each push, presentation or
 * choice settle() must run before the screens are inspected.
 */
#include "Search/CharmCountryListViewController.h"
#include "Search/CountryDataParse.h"
#include "Search/SchoolSelectViewController.h"

#include "Common/ShareData.h"
#include "Modal/CodeDictionaries.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Bundle.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace zelmora {
namespace {

// Listens for both pickers. A school arrives as "31/@120", with an empty second value and its tag,
// and a province as "99 Overseas", code and name.
class ChoiceRecorder : public PropertyPickerDelegate, public CountryListContainer {
public:
    void didSelectValue(const std::string& first, const std::string& second, int tag) override
    {
        heard.push_back(first + "/" + second + "@" + std::to_string(tag));
    }
    void didCloseByUser() override { heard.push_back("closed"); }
    void setCountryWithKey(const std::string& key, const std::string& value) override
    {
        heard.push_back(key + " " + value);
    }
    std::vector<std::string> heard;
};

// The bundle's resources with a school dictionary of `count` schools, codes from "10" on.
class ResourcesWithSchools {
public:
    explicit ResourcesWithSchools(int count)
    {
        // Read before the environment variable changes below, because the destructor needs this
        // path to switch back.
        auto real = kit::Bundle::main().resourcesDirectory();
        std::filesystem::create_directories(m_folder);
        // The temporary folder links to everything in the bundle except the dictionary. That one
        // is left out because writing through a link could change the bundle's own copy.
        for (const auto& entry : std::filesystem::directory_iterator(real)) {
            auto link = m_folder / entry.path().filename();
            if (entry.is_directory())
                std::filesystem::create_directory_symlink(entry.path(), link);
            else if (entry.path().filename() != "zmdic.plist")
                std::filesystem::create_symlink(entry.path(), link);
        }
        auto dictionary = kit::Archive::read(real / "zmdic.plist").value_or(kit::Value::object());
        kit::Value schools = kit::Value::object();
        // Forty schools give "10" to "49". Up to 90 schools the codes keep two digits, so text
        // order matches numeric order and the row is the code minus 10.
        for (int code = 10; code < 10 + count; ++code)
            schools[std::to_string(code)] = "School " + std::to_string(code);
        dictionary["120"] = schools;
        EXPECT_FALSE(kit::Archive::write(m_folder / "zmdic.plist", dictionary).isError());
        m_real = real.string();
        setenv("ZELMORA_RESOURCES", m_folder.c_str(), 1);
        // The dictionaries may already be loaded, so they are read again once the variable points
        // to the new folder. A screen has to be opened after this to list the new schools.
        CodeDictionaries::shared().reload();
    }
    ~ResourcesWithSchools()
    {
        // The order matters: point back to the bundle, reload from there, and only then delete the
        // folder. remove_all() deletes the links themselves, not the files they lead to.
        setenv("ZELMORA_RESOURCES", m_real.c_str(), 1);
        CodeDictionaries::shared().reload();
        std::filesystem::remove_all(m_folder);
    }

private:
    // The process id keeps test processes that run side by side apart. Within one process the name
    // is the same each time, so only one of these objects may exist at once.
    std::filesystem::path m_folder = std::filesystem::temp_directory_path() / ("schools-" + std::to_string(getpid()));
    std::string m_real;
};

class PickerScreensTest : public ::testing::Test {
protected:
    PickerScreensTest()
    {
        ShareData::resetSharedInstance();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
    }

    void settle() const
    {
        // The run loop moves on first, so work queued by a push or a dismissal gets its turn
        // before the driver settles the screen.
        kit::RunLoop::main().advance(1);
        driver.settle();
    }

    std::shared_ptr<SchoolSelectViewController> openSchools(const std::string& selectedKey)
    {
        auto schools = SchoolSelectViewController::create();
        // Key and delegate are set before the push, so the screen has both when its view comes up.
        schools->setSelectedKey(selectedKey);
        schools->setDelegate(recorder);
        navigation->pushViewController(schools, false);
        settle();
        return schools;
    }

    static std::shared_ptr<kit::ui::TableView> tableOf(kit::ui::ViewController& screen)
    {
        return kit::testing::UiDriver(screen.view()).findByType<kit::ui::TableView>();
    }
    static std::shared_ptr<kit::ui::SearchBar> searchBarOf(SchoolSelectViewController& schools)
    {
        return kit::testing::UiDriver(schools.view()).findByType<kit::ui::SearchBar>();
    }

    std::vector<std::string> schoolNames(SchoolSelectViewController& schools) const
    {
        std::vector<std::string> names;
        auto& table = *tableOf(schools);
        // The cells are asked from the data source, not from the table, so rows that aren't on
        // screen are read too.
        for (int row = 0; row < table.numberOfRowsInSection(0); ++row)
            names.push_back(table.dataSource()->cellForRowAtIndexPath(table, { 0, row })->textLabel()->text());
        return names;
    }

    // Initialisation follows this order: the platform reset comes before any window or screen, and
    // `home` must exist before `navigation` takes it as its root.
    kit::testing::UiPlatformReset platform;
    kit::testing::UiDriver driver;
    std::shared_ptr<kit::ui::Window> window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
    std::shared_ptr<kit::ui::ViewController> home = std::make_shared<kit::ui::ViewController>();
    std::shared_ptr<kit::ui::NavigationController> navigation = kit::ui::NavigationController::create(home);
    std::shared_ptr<ChoiceRecorder> recorder = std::make_shared<ChoiceRecorder>();
};

// The schools of the bundled dictionary in the order the screen shows them. A change to that
// dictionary has to be repeated here.
const std::vector<std::string> kAllSchools { "Peking University", "Tsinghua University", "Fudan University",
    "Zhejiang University", "Nanjing University", "Wuhan University", "Sun Yat-sen University", "Other school" };

TEST_F(PickerScreensTest, schoolSearchNarrowsAndRestoresTheList)
{
    auto schools = openSchools("");
    EXPECT_EQ(schools->title(), kit::localized("picker") + "School");
    EXPECT_EQ(schoolNames(*schools), kAllSchools);

    auto searchBar = searchBarOf(*schools);
    ASSERT_TRUE(searchBar);
    ASSERT_FALSE(driver.typeText(searchBar, "ZHE").isError()); // Any case, anywhere in the name.
    EXPECT_EQ(schoolNames(*schools), (std::vector<std::string> { "Zhejiang University" }));
    searchBar->setText("");
    schools->textDidChange(*searchBar, "   "); // Only spaces: everything again.
    EXPECT_EQ(schoolNames(*schools), kAllSchools);

    // The term spans a space inside "Sun Yat-sen University", so spaces within a term count. The
    // search button's handler gets only the bar and takes the term from its text; it also gives up
    // the keyboard focus.
    searchBar->setText("sen u");
    schools->searchBarSearchButtonClicked(*searchBar);
    EXPECT_EQ(schoolNames(*schools), (std::vector<std::string> { "Sun Yat-sen University" }));
    EXPECT_FALSE(searchBar->isFirstResponder());

    // A term without a match leaves an empty list, not the full one. Cancelling then has to clear
    // the bar and bring back all the rows.
    schools->handleSearchForTerm("nowhere");
    EXPECT_TRUE(schoolNames(*schools).empty());
    schools->searchBarCancelButtonClicked(*searchBar);
    EXPECT_EQ(searchBar->text(), "");
    EXPECT_EQ(schoolNames(*schools), kAllSchools);
}

TEST_F(PickerScreensTest, schoolChosenBeforeIsCheckedAndOnTopAndAChoicePops)
{
    // Forty rows are needed for the scroll check: row 20 can only reach the top if enough rows
    // follow it to fill the table, and the bundled list has just eight. The object comes before
    // openSchools() so that the screen reads this dictionary.
    ResourcesWithSchools resources(40); // Codes "10" to "49": "30" is the 21st row.
    auto schools = openSchools("30");
    auto& table = *tableOf(*schools);
    EXPECT_EQ(table.cellForRowAtIndexPath({ 0, 20 })->accessoryType(), kit::ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(table.cellForRowAtIndexPath({ 0, 20 })->frame().y(), table.contentOffset().y); // Scrolled to the top.
    EXPECT_EQ(table.dataSource()->cellForRowAtIndexPath(table, { 0, 21 })->accessoryType(),
        kit::ui::TableViewCellAccessoryType::None);

    // Row 21 holds code 10 + 21 = 31. The choice is reported once, without a "closed", and the
    // screen pops itself.
    ASSERT_FALSE(driver.selectRow(tableOf(*schools), { 0, 21 }).isError());
    settle();
    EXPECT_EQ(recorder->heard, (std::vector<std::string> { "31/@120" }));
    EXPECT_EQ(navigation->topViewController(), home);
}

TEST(CountryDataParse, sectionsRunFromCurrentProvinceThroughLettersToAbroad)
{
    kit::Value provinces = { { "11", "Beijing" }, { "50", "\u91cd\u5e86\u5e02" }, { "44", "\u5e7f\u4e1c" },
        { "12", "tianjin" }, { "31", "Shanghai" }, { "13", "7 Rivers" }, { "99", "Abroad" } };
    // The current province comes from the first two digits of "1105", which is 11. Beijing
    // therefore appears twice, under "#" and again under its own letter.
    CountryDataParse parse(provinces, "1105");
    // Beijing first as the current province, Abroad last;
    // Chongqing under "C" although its first character reads with "z"; lower-case names upper-cased.
    EXPECT_EQ(parse.keysArray(), (std::vector<std::string> { "#", "7", "B", "C", "G", "S", "T", "*" }));
    // The lists match keysArray() index by index. Only the key is upper-cased: "tianjin" sits
    // under "T" with its name unchanged.
    EXPECT_EQ(parse.valuesArray(), (std::vector<std::vector<std::string>> { { "Beijing" }, { "7 Rivers" },
                                       { "Beijing" }, { "\u91cd\u5e86\u5e02" }, { "\u5e7f\u4e1c" }, { "Shanghai" },
                                       { "tianjin" }, { "Abroad" } }));
    // The sections hold names only, so a chosen name has to be turned back into its code.
    EXPECT_EQ(parse.getUserinfoIndexFor("Shanghai"), "31");
}

TEST(CountryDataParse, noCurrentSectionWithoutAKnownProvince)
{
    kit::Value provinces = { { "11", "Beijing" }, { "12", "Beijing" }, { "99", "Abroad" } };
    // Three ways to have no current province: no value at all, 4401 whose 44 isn't in the
    // dictionary, and a value too short to hold a province code.
    for (const auto& subLocation : { std::optional<std::string>(), std::optional<std::string>("4401"),
             std::optional<std::string>("1") }) {
        CountryDataParse parse(provinces, subLocation);
        EXPECT_EQ(parse.keysArray(), (std::vector<std::string> { "B", "*" }));
    }
    EXPECT_EQ(CountryDataParse(provinces, {}).getUserinfoIndexFor("Beijing"), "11"); // The first code of a shared name.
    // Without code 99 there is no "*" section either.
    EXPECT_EQ(CountryDataParse({ { "11", "Beijing" } }, {}).keysArray(), (std::vector<std::string> { "B" }));
}

TEST_F(PickerScreensTest, provinceListHandsTheChoiceToTheContainer)
{
    // Set before the list is created, because its first section is built from this value.
    kit::UserDefaults::standard().setString("SubLocation", "1105");
    auto list = CharmCountryListViewController::create();
    list->setContainer(recorder);
    auto modal = kit::ui::NavigationController::create(list);
    home->presentViewController(modal, false);
    settle();
    auto& table = *tableOf(*list);
    auto& source = *table.dataSource();
    EXPECT_EQ(list->title(), kit::localized("more_charm_country"));
    EXPECT_EQ(source.titleForHeaderInSection(table, 0), kit::localized("more_gprs_country"));
    EXPECT_EQ(source.titleForHeaderInSection(table, 1), "A");
    auto index = source.sectionIndexTitlesForTableView(table);
    ASSERT_GE(index.size(), 3u);
    EXPECT_EQ(index.front(), "#");
    EXPECT_EQ(index.back(), "*");
    EXPECT_EQ(source.cellForRowAtIndexPath(table, { 0, 0 })->textLabel()->text(), "Beijing");

    // The index has one title per section, so its size minus one is the last section, the one
    // under "*".
    ASSERT_FALSE(driver.selectRow(tableOf(*list), { int(index.size()) - 1, 0 }).isError());
    settle();
    EXPECT_EQ(recorder->heard, (std::vector<std::string> { "99 Overseas" }));
    EXPECT_FALSE(navigation->presentedViewController());

    // A choice dismisses the list, so the next one needs a new list and a new presentation.
    // `table` and `source` refer to the first list and must not be used from here on.
    list = CharmCountryListViewController::create();
    list->setContainer(recorder);
    home->presentViewController(kit::ui::NavigationController::create(list), false);
    settle();
    auto chosen = driver.selectRow(tableOf(*list), { 0, 0 });
    ASSERT_FALSE(chosen.isError()) << chosen.error().message;
    settle();
    EXPECT_EQ(recorder->heard.back(), "11 Beijing");

    list = CharmCountryListViewController::create();
    list->setContainer(recorder);
    home->presentViewController(kit::ui::NavigationController::create(list), false);
    settle();
    // The left button closes the list without a choice, so the recorder still holds just the two
    // from before.
    list->navigationItem()->leftBarButtonItem()->performAction();
    settle();
    EXPECT_EQ(recorder->heard.size(), 2u);
    EXPECT_FALSE(navigation->presentedViewController());
}

} // namespace
} // namespace zelmora
