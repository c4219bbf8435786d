// The placement id of a recommendation reply travels back with a greeting as one parameter value,
// whatever it holds: a reply cannot add parameters (paying ones among them) to a free greeting.

#include "tests/Fate/FateTestSupport.h"

#include "Custom/RecommendItemView.h"
#include "Handoff/BigImageViewer.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/PhotoPicker.h"
#include "Handoff/PhotoViewer.h"
#include "Mail/RecommendUsersViewController.h"
#include "Profile/ProfileScreens.h"
#include "Profile/UserInfoRecommendView.h"
#include "tests/Parent/FakePurchaseEngine.h"

#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora::testing {

namespace {

constexpr const char* kRecommendPath = "/geo/MemberRecommendation.php";

std::string recommendation(const std::string& posid)
{
    return kit::Value {
        { "retcode", 1 },
        { "data", kit::Value::array({ { { "uid", 91 }, { "posid", posid }, { "info", { { "2", "f" } } } } }) }
    }.dump();
}

} // namespace

class GreetingPlacementTest : public FateTest {
protected:
    GreetingPlacementTest()
    {
        registerProfileScreens(ScreenRegistry::shared());
        share().setSystemSetting(true);
        fake.respond("GET", "/uic/infoquery.php", R"({"retcode":1,"userinfo":{"2":"f","3":"Lina"}})");
        fake.respond("GET", "/photo/http_get.php", R"({"retcode":1,"msg":""})");
        fake.respond("GET", kCheckPath, R"({"retcode":0})");
        // Refused, so that the next case may greet the same member again.
        fake.respond("GET", kSendPath, R"({"retcode":0})");
    }
    ~GreetingPlacementTest() override
    {
        PhotoViewer::setFactory({});
        BigImageViewer::setFactory({});
        PhotoPicker::setFactory({});
    }

    void show(std::shared_ptr<kit::ui::ViewController> root)
    {
        navigation = kit::ui::NavigationController::create(std::move(root));
        appDelegate->m_window->setRootViewController(navigation);
        run();
    }

    // A profile page opened from the search tab, then the member of its recommendation strip,
    // greeted from the page that opens.
    void greetFromTheProfileStrip()
    {
        auto searched = std::make_shared<UserInfo>();
        searched->uid = kThem;
        show(ScreenRegistry::shared().makeScreen(MemberScreens::profile(searched, 2)));
        auto strip = driver.findByType<UserInfoRecommendView>();
        ASSERT_TRUE(strip);
        strip->didSelectRowAtIndexPath(*strip, kit::ui::IndexPath { 0, 0 });
        advance(1); // The page slides in.
        ASSERT_FALSE(driver.tapTag(303).isError());
        run();
    }

    // The recommended-members page after a mail: its tile's greeting, then the greeting sent again
    // once a stamp is bought.
    void greetFromATileThenAfterAPurchase()
    {
        auto page = RecommendUsersViewController::create();
        page->setCome_from(107);
        show(page);
        auto cell = driver.findByType<kit::ui::TableView>()->cellForRowAtIndexPath({ 0, 0 });
        ASSERT_TRUE(cell);
        auto tile = kit::testing::UiDriver(cell).findByType<RecommendItemView>();
        ASSERT_TRUE(tile);
        ASSERT_FALSE(driver.tap(tile->fateBtn()).isError());
        run();
        advance(2.5); // The outcome's tip, then the sender lets go.
        FakePurchaseEngine engine(0);
        page->purchaseSuccessed(engine, productOfType("stamp"));
        run();
    }

    std::shared_ptr<kit::ui::NavigationController> navigation;
};

TEST_F(GreetingPlacementTest, thePlacementIdGoesBackAsOneValueOnEveryGreeting)
{
    struct Case {
        const char* posid;
        const char* sent;
    };
    const Case cases[] = {
        { "p&self_pay=1&fxbc=1", "p%26self_pay%3D1%26fxbc%3D1" }, // Would make the greeting paid.
        { "a=b", "a%3Db" },                                       // Would name a parameter.
        { "50%", "50%25" },                                       // Would start an escape.
        { "%26", "%2526" },                                       // Would decode to "&".
        { "x#y", "x%23y" },                                       // Would cut the address.
        { "p-9_a.b~", "p-9_a.b~" },                               // A plain id keeps its bytes.
        { "", "" },                                               // None: no posid at all.
    };
    const std::string greeting = "from=4242&to=91&withtype=1&token=t1&clientid=11&src=";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posid);
        fake.respond("GET", kRecommendPath, recommendation(c.posid));
        const size_t before = queriesTo(kSendPath).size();
        greetFromTheProfileStrip();
        advance(2.5);
        greetFromATileThenAfterAPurchase();
        auto sent = queriesTo(kSendPath);
        sent.erase(sent.begin(), sent.begin() + long(before));
        const std::string posid = *c.posid ? std::string("&posid=") + c.sent : "";
        EXPECT_EQ(sent,
            (std::vector<std::string> { greeting + "2&lang=en" + posid, greeting + "0&lang=en" + posid,
                greeting + "0&lang=en&self_pay=1" + posid }));
        advance(3);
    }
}

} // namespace zelmora::testing
