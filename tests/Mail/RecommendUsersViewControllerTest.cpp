/*
 * Checks the page of recommended members that follows a sent mail: its request, the layout of its
 * tiles, greeting a member from a tile, and leaving. Each test scripts the member list and pushes
 * the page on a fresh navigation, then works on tiles found by row and position. Greetings go
 * through a replaceable sender factory, so a test can record their settings and then report
 * success, failure or a purchase back to the page by hand. Which members were already greeted is
 * kept in the shared data, so it reaches the page from elsewhere too.
 */
#include "tests/Mail/MailWriteTestSupport.h"

#include "Custom/RecommendItemView.h"
#include "Handoff/FateSender.h"
#include "Mail/RecommendUsersRequests.h"
#include "Mail/RecommendUsersViewController.h"

#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora::testing {
namespace {

constexpr const char* kPath = "/geo/MemberRecommendation.php";

// One member as the service lists it, with the details under numeric keys. Key "5" is the birthday
// as month and day and "6" the birth year, from which the age is worked out; posid may be empty.
std::string memberJson(int uid, const char* posid, const char* birthday = "0101")
{
    return "{\"uid\":" + std::to_string(uid) + ",\"posid\":\"" + posid + "\",\"info\":{\"2\":\"f\",\"6\":1990,\"5\":\""
        + birthday + "\",\"100\":\"11\",\"101\":\"1105\",\"104\":\"30\",\"221\":\"\",\"232\":[40,85]}}";
}

class RecommendUsersTest : public MailWriteTest {
protected:
    // Pushes the page over a plain root so that leaving has somewhere to pop to. The reply must be
    // scripted first, because the page asks for its members as soon as it is shown.
    std::shared_ptr<RecommendUsersViewController> showPage(uint32_t comeFrom, const std::string& reply)
    {
        fake.respond("GET", kPath, reply);
        auto page = RecommendUsersViewController::create();
        page->setCome_from(comeFrom);
        page->setExitAndBack([this] { exits.push_back(navigation->viewControllers().size()); });
        navigation = kit::ui::NavigationController::create(kit::ui::ViewController::create());
        frame->m_window->setRootViewController(navigation);
        navigation->pushViewController(page, false);
        run();
        return page;
    }
    static std::shared_ptr<kit::ui::TableView> table(RecommendUsersViewController& page)
    {
        return kit::testing::UiDriver(page.view()).findByType<kit::ui::TableView>();
    }
    // Tiles carry the tags 10, 11 and 12 from left to right. The result is null when the row has
    // no cell at the moment, so callers check it before use.
    std::shared_ptr<RecommendItemView> tile(RecommendUsersViewController& page, int row, int position)
    {
        auto cell = table(page)->cellForRowAtIndexPath({ 0, row });
        return cell ? std::dynamic_pointer_cast<RecommendItemView>(cell->contentView()->viewWithTag(10 + position))
                    : nullptr;
    }

    std::vector<size_t> exits; // The navigation's depth when the leave action ran.
};

// Rows hold three tiles, so four members need two rows and leave two tiles of the second row
// hidden.
TEST_F(RecommendUsersTest, asksWithTheComposersLocationAndLaysFourMembersOnTwoRows)
{
    auto page = showPage(107,
        "{\"retcode\":1,\"data\":[" + memberJson(1, "p1") + "," + memberJson(2, "") + "," + memberJson(3, "p3") + ","
            + memberJson(4, "p4") + "]}");
    auto asked = fake.requestsTo(kPath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(kit::url::unescape(asked[0].query.value_or("")).value_or(""),
        "uid=4242&clientid=11&channelid=1&ver=2.1&infos=[2,3,5,6,104,105,100,101,221,232]&location=3&count=6&token=t1");
    ASSERT_EQ(table(*page)->numberOfRowsInSection(0), 2);
    auto last = tile(*page, 1, 0);
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->isHidden());
    // The button's tag is the member's index in the list: row 1, position 0 gives 1 * 3 + 0 = 3.
    // The greeting depends on it to find the right member.
    EXPECT_EQ(last->fateBtn()->tag(), 3);
    EXPECT_TRUE(tile(*page, 1, 1)->isHidden());
    EXPECT_TRUE(tile(*page, 1, 2)->isHidden());

    // Entrance 107 was asked with location 3, while entrance 2 is asked with location 2.
    showPage(2, R"({"retcode":1,"data":[]})");
    EXPECT_NE(kit::url::unescape(fake.requestsTo(kPath).back().query.value_or("")).value_or("").find("&location=2&"),
        std::string::npos);
}

TEST_F(RecommendUsersTest, anotherCodeShowsTheHeaderOverAnEmptyListWithoutAlert)
{
    // The reply has a member in it on purpose: with a code other than 1 the data must be ignored.
    // The header still confirms the sent mail, which the failed list doesn't undo.
    auto page = showPage(107, R"({"retcode":-4,"data":[{"uid":1}]})");
    EXPECT_EQ(table(*page)->numberOfRowsInSection(0), 0);
    EXPECT_NE(driver.findByText(text("recommend_sendmail_sucess")), nullptr);
    EXPECT_EQ(shownTip(page.get()), "");
}

TEST_F(RecommendUsersTest, theAgeIsOneLessBeforeTheBirthdayAndUnknownWithoutAYear)
{
    auto reply = kit::Value::parse("{\"retcode\":1,\"data\":[" + memberJson(1, "", "0615") + ","
        + memberJson(2, "", "0614") + ",{\"uid\":3,\"info\":{\"5\":\"0101\"}}]}");
    // The year and today's month and day are passed in, which keeps the result independent of the
    // clock. Born in 1990, a member is 2026 - 1990 = 36 on the birthday itself (0614) and 35 the
    // day before it (0615). Without a birth year the age is 0.
    auto read = RecommendUsersReply::read(reply, 2026, "0614");
    ASSERT_EQ(read.members.size(), 3u);
    EXPECT_EQ(read.members[0]->age, 35u);
    EXPECT_EQ(read.members[1]->age, 36u);
    EXPECT_EQ(read.members[2]->age, 0u);
    EXPECT_EQ(read.members[0]->arrayService, kit::Value::parse("[40,85]"));
    EXPECT_EQ(read.members[0]->degree, "30");
}

TEST_F(RecommendUsersTest, aGreetedMemberIsNotGreetedAgain)
{
    // Has to come before the page is shown, as the tiles take their button state from the greeted
    // members when they are laid out.
    ShareData::sharedInstance().addFateUser(2);
    auto page = showPage(107, "{\"retcode\":1,\"data\":[" + memberJson(1, "p1") + "," + memberJson(2, "p2") + "]}");
    auto greeted = tile(*page, 0, 1);
    ASSERT_NE(greeted, nullptr);
    EXPECT_FALSE(greeted->fateBtn()->isEnabled());
    // Enabling the button by hand lets the tap through, which shows that the action checks the
    // greeted members itself and doesn't rely on the disabled button.
    greeted->fateBtn()->setEnabled(true);
    greeted->fateBtn()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(shownTip(page.get()), text("match_send_fate_has_before"));
    EXPECT_FALSE(greeted->fateBtn()->isEnabled());
}

// Reports no result of its own, so a greeting stays open until the test calls the page's callback.
class StubSender final : public FateSender {
public:
    std::shared_ptr<kit::ui::View> senderView() override { return kit::ui::View::create(); }
};

TEST_F(RecommendUsersTest, aGreetingCarriesThePosidAndIsRetriedAfterAPurchase)
{
    std::vector<FateSender::Settings> greetings;
    // The factory keeps a reference to the local list, so it is taken out again at the end of the
    // test.
    FateSender::setFactory([&greetings](FateSender::Settings settings) {
        greetings.push_back(settings);
        return std::make_shared<StubSender>();
    });
    auto page = showPage(107, "{\"retcode\":1,\"data\":[" + memberJson(1, "p1") + "]}");
    auto first = tile(*page, 0, 0);
    ASSERT_NE(first, nullptr);
    first->fateBtn()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    ASSERT_EQ(greetings.size(), 1u);
    EXPECT_EQ(greetings[0].toSayHiUid, 1u);
    EXPECT_EQ(greetings[0].toSayHiCatalog, 0u);
    EXPECT_FALSE(greetings[0].withoutAlert);
    EXPECT_EQ(greetings[0].additionalParams.text(), "&posid=p1");

    StubSender sender;
    // This failure brings up the same question as a mail refused for want of a stamp, and the page
    // remembers the greeting for a retry.
    page->sendFateFailed(sender, 1, 0, "", -1);
    EXPECT_NE(driver.findByText(text("send_mail_-8")), nullptr);
    TaggedEngine voiceService(PurchaseEngine::kPreferentialTag);
    // A purchase from an engine with the preferential tag has nothing to do with the greeting and
    // must not repeat it. The one with tag 0 does, this time without an alert and with the payment
    // terms placed before the posid.
    page->purchaseSuccessed(voiceService, productOfType("stamp"));
    EXPECT_EQ(greetings.size(), 1u);
    TaggedEngine offered(0);
    page->purchaseSuccessed(offered, productOfType("stamp"));
    ASSERT_EQ(greetings.size(), 2u);
    EXPECT_TRUE(greetings[1].withoutAlert);
    EXPECT_EQ(greetings[1].additionalParams.text(), "&self_pay=1&posid=p1");

    // Success marks the member as greeted: the button goes off, and a forced second tap gets the
    // tip and creates no third sender.
    page->sendFateSuccessed(sender, 1, 0);
    EXPECT_FALSE(first->fateBtn()->isEnabled());
    first->fateBtn()->setEnabled(true);
    first->fateBtn()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(shownTip(page.get()), text("match_send_fate_has_before"));
    EXPECT_EQ(greetings.size(), 2u) << "greeted once is enough";
    FateSender::setFactory(nullptr);
}

TEST_F(RecommendUsersTest, aMemberGreetedOnTheProfilePageIsDisabledOnReturn)
{
    std::vector<ScreenRequest> profiles;
    ScreenRegistry::shared().registerScreen("UserInfoViewController", [&profiles](const ScreenRequest& request) {
        profiles.push_back(request);
        return kit::ui::ViewController::create();
    });
    auto page = showPage(107, "{\"retcode\":1,\"data\":[" + memberJson(1, "") + "," + memberJson(2, "") + "]}");
    auto second = tile(*page, 0, 1);
    ASSERT_NE(second, nullptr);
    second->touchesEnded({}, nullptr);
    ASSERT_EQ(profiles.size(), 1u);
    ASSERT_NE(profiles[0].member, nullptr);
    EXPECT_EQ(profiles[0].member->uid, 2u);
    EXPECT_EQ(profiles[0].comeFrom, 107u);
    // Stands for a greeting made on the profile page. The open page isn't told, so it has to look
    // again when it reappears, and must disable that member's button alone.
    ShareData::sharedInstance().addFateUser(2);
    page->viewWillAppear(false);
    EXPECT_FALSE(second->fateBtn()->isEnabled());
    EXPECT_TRUE(tile(*page, 0, 0)->fateBtn()->isEnabled());
}

TEST_F(RecommendUsersTest, theRetryAfterAPurchaseCarriesTheProductsTermsAndThePosid)
{
    struct Case {
        const char* type;
        bool delay;
        const char* posid;
        const char* suffix;
    };
    // A stamp adds self_pay, golden and preferential add self_pay and fxbc, and diamond adds
    // neither. The delay flag and a posid that isn't empty are independent of the type and follow
    // in that order.
    const Case cases[] = {
        { "stamp", false, "", "&self_pay=1" },
        { "golden", false, "p9", "&self_pay=1&fxbc=1&posid=p9" },
        { "preferential", true, "", "&self_pay=1&fxbc=1&delay=1" },
        { "stamp", true, "p9", "&self_pay=1&delay=1&posid=p9" },
        { "diamond", true, "", "&delay=1" },
        { "diamond", false, "p9", "&posid=p9" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecommendUsersViewController::greetingSuffix(c.type, c.delay, c.posid).text(), c.suffix) << c.type;
}

TEST_F(RecommendUsersTest, leavingRunsTheLeaveActionThenPops)
{
    auto page = showPage(107, R"({"retcode":1,"data":[]})");
    page->navigationItem()->leftBarButtonItem()->performAction();
    run();
    // A depth of 2 shows that the leave action ran while the page was still on the navigation;
    // popping first would have recorded 1.
    EXPECT_EQ(exits, std::vector<size_t> { 2 });
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

} // namespace
} // namespace zelmora::testing
