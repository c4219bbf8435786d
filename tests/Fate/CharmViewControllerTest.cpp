#include "tests/Fate/FateTestSupport.h"

#include "Custom/MySegmentedControl.h"
#include "Fate/CharmContentViewController.h"
#include "Fate/CharmViewController.h"
#include "Handoff/CountryList.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"

namespace zelmora::testing {

namespace {

class FakeCountryList : public kit::ui::ViewController, public CountryList {
public:
    void setContainer(std::weak_ptr<CountryListContainer> value) override { container = std::move(value); }
    std::weak_ptr<CountryListContainer> container;
};

} // namespace

class CharmViewControllerTest : public FateTest {
protected:
    CharmViewControllerTest()
    {
        member->location = "44";
        ScreenRegistry::shared().registerScreen("CharmCountryListViewController", [this](const ScreenRequest&) {
            countries = std::make_shared<FakeCountryList>();
            return countries;
        });
    }
    ~CharmViewControllerTest() override { kit::UserDefaults::standard().removeObjectForKey("SubLocation"); }

    void open()
    {
        page = std::dynamic_pointer_cast<CharmViewController>(ScreenRegistry::shared().makeScreen(request()));
        ASSERT_TRUE(page);
        navigation = kit::ui::NavigationController::create(page);
        appDelegate->m_window->setRootViewController(navigation);
        run();
        list = page->contenViewController();
    }
    // Rankings asked for since the first page.
    int reloads() const { return int(fake.requestsTo("/app.php").size()) - 1; }
    ScreenRequest request() const
    {
        ScreenRequest asked("CharmViewController");
        asked.member = them;
        asked.sortType = 1;
        return asked;
    }
    std::string title() const { return page->titleView()->pullBtn()->titleForState(kit::ui::ControlState::Normal); }
    static std::string titleFor(const std::string& region)
    {
        return kit::format(kit::localized("sex_charmrank").c_str(), region);
    }

    std::shared_ptr<UserInfo> them = std::make_shared<UserInfo>();
    std::shared_ptr<CharmContentViewController> list;
    std::shared_ptr<FakeCountryList> countries;
    std::shared_ptr<CharmViewController> page;
    std::shared_ptr<kit::ui::NavigationController> navigation;
};

TEST_F(CharmViewControllerTest, theListOpensForTodayTheChosenSexAndTheLocatedProvince)
{
    kit::UserDefaults::standard().setString("SubLocation", "3201");
    open();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->scanUserInfo(), them);
    EXPECT_EQ(list->sexType(), 1);
    EXPECT_EQ(list->timeType(), 3);
    EXPECT_EQ(list->countryKey(), "32");
    EXPECT_EQ(reloads(), 0) << "selecting the first segment at start reloads nothing";
    EXPECT_EQ(list->view()->frame().y(), CharmViewController::kListTop);
    EXPECT_EQ(page->segmentedControl()->selectedSegmentIndex(), 0);
}

TEST_F(CharmViewControllerTest, withoutALocatedPlaceTheRankingIsOfTheOwnProvince)
{
    kit::UserDefaults::standard().setString("SubLocation", "3");
    open();
    EXPECT_EQ(list->countryKey(), "44");
    EXPECT_EQ(title(), titleFor(share().getUserinfoDesFor(kit::Value("44"), "100")));
}

TEST_F(CharmViewControllerTest, onlyANewPeriodReloadsButEverySexChoiceDoes)
{
    open();
    struct Step {
        int segment;
        int timeType;
        int reloads;
    };
    const Step steps[] = { { 1, 2, 1 }, { 1, 2, 1 }, { 2, 1, 2 }, { 0, 3, 3 } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.segment);
        page->segmentedControl()->buttons()[size_t(step.segment)]->sendActionsForControlEvents(
            kit::ui::ControlEvent::TouchUpInside);
        page->mySegmentedValueChanged(step.segment); // Choosing the selected segment again.
        EXPECT_EQ(list->timeType(), step.timeType);
        EXPECT_EQ(reloads(), step.reloads);
    }

    page->sexSelectSheet();
    ASSERT_FALSE(driver.pressAlertButton(kit::localized("sex_female")).isError());
    EXPECT_EQ(list->sexType(), 1);
    EXPECT_EQ(reloads(), 4) << "the same sex again still reloads";
    page->sexSelectSheet();
    ASSERT_FALSE(driver.pressAlertButton(kit::localized("sex_male")).isError());
    EXPECT_EQ(list->sexType(), 0);
    page->sexSelectSheet();
    ASSERT_FALSE(driver.pressAlertButton(kit::localized("cancel")).isError());
    EXPECT_EQ(reloads(), 5);
}

TEST_F(CharmViewControllerTest, aRegionFromThePickerRetitlesAndReloads)
{
    open();
    page->segmentedControl()->setSelectedSegmentIndex(1);
    const int before = reloads();
    page->saPullNavHeaderDidPullToState(0, 0);
    run();
    ASSERT_TRUE(countries);
    EXPECT_TRUE(navigation->presentedViewController()) << "the province list opens over the ranking";
    auto container = countries->container.lock();
    ASSERT_EQ(container, std::dynamic_pointer_cast<CountryListContainer>(page));
    container->setCountryWithKey("11", "Capital");
    EXPECT_EQ(title(), titleFor("Capital"));
    EXPECT_EQ(list->countryKey(), "11");
    EXPECT_EQ(list->timeType(), 2);
    EXPECT_EQ(reloads(), before + 1);
}

} // namespace zelmora::testing
