/*
 * Checks how the ranking's controls shape the query: the period segments, the sex choice and the
 * region in the title. The fixture registers a fake province list, opens the page for another
 * member and counts the requests to /app.php. The first request belongs to opening, so reloads()
 * counts from the one after it. Tests that need a located place have to store SubLocation before
 * open(), because the first query already uses it.
 */
#include "tests/Fate/FateTestSupport.h"

#include "Custom/MySegmentedControl.h"
#include "Fate/CharmViewController.h"
#include "Handoff/CountryList.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

namespace zelmora::testing {

namespace {

class FakeCountryList : public kit::ui::ViewController, public CountryList {
public:
    // Held weakly, so the fake does not keep the ranking page alive; the region test locks it to
    // answer as the picker would.
    void setContainer(std::weak_ptr<CountryListContainer> value) override { container = std::move(value); }
    std::weak_ptr<CountryListContainer> container;
};

} // namespace

class CharmViewControllerTest : public FateTest {
protected:
    CharmViewControllerTest()
    {
        member->location = "44";
        them->uid = kThem;
        ScreenRegistry::shared().registerScreen("CharmCountryListViewController", [this](const ScreenRequest&) {
            countries = std::make_shared<FakeCountryList>();
            return countries;
        });
    }
    // The defaults outlive the test, so the stored place is removed here, where it also happens
    // after a failed ASSERT has ended the test early.
    ~CharmViewControllerTest() override { kit::UserDefaults::standard().removeObjectForKey("SubLocation"); }

    void open()
    {
        page = std::dynamic_pointer_cast<CharmViewController>(ScreenRegistry::shared().makeScreen(request()));
        ASSERT_TRUE(page);
        navigation = kit::ui::NavigationController::create(page);
        appDelegate->m_window->setRootViewController(navigation);
        run();
    }
    // Rankings asked for since the first page.
    int reloads() const { return int(fake.requestsTo("/app.php").size()) - 1; }
    std::string lastQuery() const { return queriesTo("/app.php").back(); }
    ScreenRequest request() const
    {
        ScreenRequest asked("CharmViewController");
        asked.member = them;
        asked.sortType = 1;
        return asked;
    }
    static std::string titleFor(const std::string& region)
    {
        return kit::format(kit::localized("sex_charmrank").c_str(), region);
    }
    void chooseSex(const char* key)
    {
        ASSERT_FALSE(driver.tapText(text("more_sex_select")).isError()) << driver.printTree();
        ASSERT_FALSE(driver.pressAlertButton(text(key)).isError());
        run();
    }

    std::shared_ptr<UserInfo> them = std::make_shared<UserInfo>();
    std::shared_ptr<FakeCountryList> countries;
    std::shared_ptr<CharmViewController> page;
    std::shared_ptr<kit::ui::NavigationController> navigation;
};

TEST_F(CharmViewControllerTest, theListOpensForTodayTheChosenSexAndTheLocatedProvince)
{
    kit::UserDefaults::standard().setString("SubLocation", "3201");
    open();
    EXPECT_EQ(lastQuery(),
        "action=giftsystem&fun=charmbang&uid=4242&token=t1&page=1&pagenum=10&type=3&sex=f&work_location=32&q_uid=77");
    EXPECT_EQ(reloads(), 0) << "selecting the first segment at start reloads nothing";
    auto list = driver.findByType<kit::ui::TableView>();
    ASSERT_TRUE(list);
    // The list's own bounds are converted into the page's coordinates, so 130 is its distance from
    // the top of the page's view.
    EXPECT_EQ(list->convertRectToView(list->bounds(), page->view().get()).y(), 130);
    auto segments = driver.findByType<MySegmentedControl>();
    ASSERT_TRUE(segments);
    EXPECT_EQ(segments->selectedSegmentIndex(), 0);
}

TEST_F(CharmViewControllerTest, withoutALocatedPlaceTheRankingIsOfTheOwnProvince)
{
    // A single digit is too short for a two-digit province code, so the query falls back to the
    // member's own location, 44, and the title names that province.
    kit::UserDefaults::standard().setString("SubLocation", "3");
    open();
    EXPECT_NE(lastQuery().find("&work_location=44&"), std::string::npos) << lastQuery();
    EXPECT_TRUE(driver.findByText(titleFor(share().getUserinfoDesFor(kit::Value("44"), "100"))));
}

TEST_F(CharmViewControllerTest, onlyANewPeriodReloadsButEverySexChoiceDoes)
{
    open();
    struct Step {
        const char* segment;
        int timeType;
        int reloads;
    };
    // The reload counts add up over the steps, and each step taps its segment twice. Week gives 1
    // and stays at 1 through the second tap and the whole repeated step; all makes it 2 and today
    // 3.
    const Step steps[] = {
        { "more_gift_week", 2, 1 },
        { "more_gift_week", 2, 1 },
        { "more_gift_all", 1, 2 },
        { "more_gift_today", 3, 3 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.segment);
        ASSERT_TRUE(driver.tapText(text(step.segment)));
        ASSERT_TRUE(driver.tapText(text(step.segment))); // Choosing the selected segment again.
        run();
        EXPECT_EQ(reloads(), step.reloads);
        EXPECT_NE(lastQuery().find("&type=" + std::to_string(step.timeType) + "&"), std::string::npos) << lastQuery();
    }

    // The page opened with sex=f, so this picks what is already set and still goes from 3 to 4.
    // Male makes it 5, and cancel leaves it there.
    chooseSex("sex_female");
    EXPECT_EQ(reloads(), 4) << "the same sex again still reloads";
    EXPECT_NE(lastQuery().find("&sex=f&"), std::string::npos);
    chooseSex("sex_male");
    EXPECT_NE(lastQuery().find("&sex=m&"), std::string::npos);
    chooseSex("cancel");
    EXPECT_EQ(reloads(), 5);
}

TEST_F(CharmViewControllerTest, aRegionFromThePickerRetitlesAndReloads)
{
    open();
    ASSERT_TRUE(driver.tapText(text("more_gift_week")));
    run();
    const int before = reloads();
    ASSERT_TRUE(driver.tapText(titleFor(share().getUserinfoDesFor(kit::Value("44"), "100"))));
    run();
    ASSERT_TRUE(countries);
    EXPECT_TRUE(navigation->presentedViewController()) << "the province list opens over the ranking";
    auto container = countries->container.lock();
    ASSERT_EQ(container, std::dynamic_pointer_cast<CountryListContainer>(page));
    // The key goes into the query and the name into the title. Week and sex=f were set before and
    // have to survive the change of region, which is why the query is checked for type=2, sex=f
    // and work_location=11 together.
    container->setCountryWithKey("11", "Capital");
    run();
    EXPECT_TRUE(driver.findByText(titleFor("Capital")));
    EXPECT_NE(lastQuery().find("&type=2&sex=f&work_location=11&"), std::string::npos) << lastQuery();
    EXPECT_EQ(reloads(), before + 1);
}

} // namespace zelmora::testing
