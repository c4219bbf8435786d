/*
 * Drives the charm ranking through its screen, from the query sent to the texts a member sees. A
 * test queues a JSON reply for /app.php and then calls open(), which makes the frame through the
 * screen registry, puts it in the window and finds the list. The reply has to be queued first,
 * because opening already asks for page 1. The checks then look at the last query sent, at the
 * head row on the frame and at the rows of the list. Presses on the gift button end up as uids in
 * offeredTo, filled by the intercept factory that open() sets.
 */
#include "tests/Fate/FateTestSupport.h"

#include "Custom/UserInfoCell.h"
#include "Fate/CharmContentViewController.h"
#include "Fate/CharmViewController.h"
#include "Handoff/GiftIntercept.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/UserDefaults.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

namespace zelmora::testing {

namespace {

// The gift offer as the head row's button opens it: for whom.
class FakeIntercept : public GiftIntercept {
public:
    explicit FakeIntercept(uint32_t uid)
        : m_uid(uid)
    {
    }
    std::shared_ptr<kit::ui::View> interceptView() override { return m_view; }
    uint32_t sendUid() const override { return m_uid; }
    int giftInterceptType() const override { return kCancelled; }
    std::vector<std::shared_ptr<GiftType>> accountArray() const override { return {}; }
    int productIndex() const override { return 0; }

private:
    uint32_t m_uid;
    std::shared_ptr<kit::ui::View> m_view = kit::ui::View::create({ 0, 0, 10, 10 });
};

// A page of ranked members "Member <n>" numbered from `first`.
std::string page(int first, int count, int datafinish, const std::string& extra = {})
{
    // count has to be 1 or more: the string element behind the members starts with a comma, so
    // without a member the array would not be valid JSON.
    std::string data;
    for (int i = 0; i < count; ++i) {
        int n = first + i;
        // Member n gets uid 500 + n and charm 1000 - n, so page(1, 4, 1) lists uids 501 to 504
        // with charms falling from 999 to 996.
        data += (i ? "," : "") + std::string(R"({"uid":)") + std::to_string(500 + n) + R"(,"3":"Member )"
            + std::to_string(n) + R"(","2":"f","221":"","charm":")" + std::to_string(1000 - n) + R"("})";
    }
    // extra lands right behind the datafinish number and has to bring its own leading comma, as in
    // ,"rank":5.
    return R"({"retcode":1,"datafinish":)" + std::to_string(datafinish) + extra + R"(,"data":[)" + data
        + R"(,"not a member"]})";
}

} // namespace

class CharmContentViewControllerTest : public FateTest {
protected:
    // The factory set in open() captures this, so it is taken back here; a call after the fixture
    // is gone would reach a dead object.
    ~CharmContentViewControllerTest() override { GiftIntercept::setFactory({}); }

    void open(std::shared_ptr<UserInfo> viewed)
    {
        GiftIntercept::setFactory([this](GiftIntercept::Settings settings) {
            offeredTo.push_back(settings.sendUid);
            return std::make_shared<FakeIntercept>(settings.sendUid);
        });
        ScreenRequest request("CharmViewController");
        request.member = std::move(viewed);
        frame = std::dynamic_pointer_cast<CharmViewController>(ScreenRegistry::shared().makeScreen(request));
        ASSERT_TRUE(frame);
        appDelegate->m_window->setRootViewController(kit::ui::NavigationController::create(frame));
        run();
        table = driver.findByType<kit::ui::TableView>();
        ASSERT_TRUE(table);
    }
    // A view of the head row, which lies on the frame above the segments, outside the list.
    std::shared_ptr<kit::ui::View> head(int tag) const
    {
        // Each subview is searched by itself so that the list can be left out; a tag found inside
        // a row would otherwise pass for one of the head.
        for (const auto& shown : frame->view()->subviews()) {
            if (shown == table)
                continue;
            if (auto found = kit::testing::UiDriver(shown).findByTag(tag))
                return found;
        }
        return nullptr;
    }
    std::string headText(int tag) const
    {
        auto label = std::dynamic_pointer_cast<kit::ui::Label>(head(tag));
        return label ? label->text() : "<none>";
    }
    std::shared_ptr<UserInfoCell> row(int index) const
    {
        return std::dynamic_pointer_cast<UserInfoCell>(table->cellForRowAtIndexPath({ 0, index }));
    }
    int rows() const { return table->numberOfRowsInSection(0); }
    std::string lastQuery() const { return queriesTo("/app.php").back(); }
    void pressGift() { ASSERT_TRUE(driver.tap(head(CharmContentViewController::kGiftButtonTag))); }
    // The member's way to ask the ranking again: another period.
    void choosePeriod(const char* key)
    {
        // key has to name a period other than the selected one, since choosing the selected
        // segment again sends no request.
        ASSERT_TRUE(driver.tapText(text(key)));
        run();
    }

    std::shared_ptr<CharmViewController> frame;
    std::shared_ptr<kit::ui::TableView> table;
    std::vector<uint32_t> offeredTo;
};

TEST_F(CharmContentViewControllerTest, asksForTheFirstPageOfTheChosenQuery)
{
    auto viewed = std::make_shared<UserInfo>();
    viewed->uid = kThem;
    // Set before open(), which sends the query: 3201 goes out as work_location=32, its first two
    // digits. The defaults are shared between tests, so the key is removed once the query is out.
    kit::UserDefaults::standard().setString("SubLocation", "3201");
    fake.respond("GET", "/app.php", page(1, 1, 1));
    open(viewed);
    kit::UserDefaults::standard().removeObjectForKey("SubLocation");
    // The request carries no sortType and the query asks for sex=m; with sortType 1, as in
    // CharmViewControllerTest, it asks for sex=f.
    EXPECT_EQ(lastQuery(),
        "action=giftsystem&fun=charmbang&uid=4242&token=t1&page=1&pagenum=10&type=3&sex=m&work_location=32&q_uid=77");
    ASSERT_TRUE(driver.tapText(text("more_sex_select")));
    ASSERT_TRUE(driver.pressAlertButton(text("sex_female")));
    run();
    EXPECT_NE(lastQuery().find("&sex=f&"), std::string::npos);
}

TEST_F(CharmContentViewControllerTest, theHeadRowShowsTheViewedMemberOrTheOwnEntry)
{
    struct Case {
        const char* name;
        uint32_t viewedUid;
        std::string ranks;
        std::string rank;
        std::string charm;
        const char* caption;
        const char* hint;
        uint32_t giftFor; // 0: the button does nothing.
    };
    // The own entry comes from rank and selfcharm, another member's from qrank and qcharm. The
    // case "other" sends both pairs, so reading the wrong one would show 5 and 812 instead of 2
    // and 990. A rank of 0 or below shows as 1000+, a missing charm as 0.
    const Case cases[] = {
        { "own, ranked", kMe, R"(,"rank":5,"selfcharm":"812")", "5", "812", "charm_addcharm", "charm_value_hint", kMe },
        { "own, rank 0", kMe, R"(,"rank":0)", "1000+", "0", "charm_addcharm", "charm_value_hint", kMe },
        { "own, rank -7", kMe, R"(,"rank":-7)", "1000+", "0", "charm_addcharm", "charm_value_hint", kMe },
        { "other", kThem, R"(,"rank":5,"selfcharm":"812","qrank":2,"qcharm":"990")", "2", "990", "chat_gift",
            "charm_vlue_hint_other", kThem },
        { "nobody", 0, R"(,"qrank":3,"qcharm":"5")", "3", "5", "chat_gift", "charm_vlue_hint_other", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        // All cases share one fixture, so the uids offered in the case before have to go, or the
        // comparison below would see them too.
        offeredTo.clear();
        fake.respond("GET", "/app.php", page(1, 2, 1, c.ranks));
        auto viewed = std::make_shared<UserInfo>();
        viewed->uid = c.viewedUid;
        open(viewed);
        EXPECT_EQ(headText(CharmContentViewController::kRankTag), c.rank);
        EXPECT_EQ(headText(CharmContentViewController::kCharmTag), c.charm);
        EXPECT_EQ(headText(CharmContentViewController::kGiftCaptionTag), text(c.caption));
        EXPECT_EQ(headText(CharmContentViewController::kHintTag), text(c.hint));
        auto avatar = std::dynamic_pointer_cast<kit::ui::ImageView>(head(CharmContentViewController::kAvatarTag));
        ASSERT_TRUE(avatar);
        EXPECT_EQ(avatar->image(), kit::ui::Image::imageNamed("image_loading_m.png"));
        EXPECT_NE(lastQuery().find("&q_uid=" + std::to_string(c.viewedUid)), std::string::npos);
        pressGift();
        EXPECT_EQ(offeredTo, c.giftFor ? std::vector<uint32_t> { c.giftFor } : std::vector<uint32_t> {});
        frame->dropOverlay(ATViewController::OverlayKind::GiftIntercept);
    }
}

TEST_F(CharmContentViewControllerTest, withoutARankInTheReplyTheHeadShowsUnranked)
{
    fake.respond("GET", "/app.php", page(1, 1, 1));
    auto viewed = std::make_shared<UserInfo>();
    viewed->uid = kMe;
    open(viewed);
    EXPECT_EQ(headText(CharmContentViewController::kRankTag), "1000+");
}

// The rank and charm figures of the head row and of a row, each on a line 13 points high, and the
// caption on 15, show whole: in the labels' default 17-point font they lost their lower third.
TEST_F(CharmContentViewControllerTest, theRanksAndCharmFiguresFitTheirLines)
{
    // Rank 0 puts "1000+" in the rank label, five characters where a rank like 5 takes one, so the
    // width check meets a long text.
    fake.respond("GET", "/app.php", page(1, 1, 1, R"(,"rank":0)"));
    auto viewed = std::make_shared<UserInfo>();
    viewed->uid = kMe;
    open(viewed);
    std::vector<std::shared_ptr<kit::ui::Label>> labels;
    for (int tag : { CharmContentViewController::kRankTag, CharmContentViewController::kCharmTag })
        labels.push_back(std::dynamic_pointer_cast<kit::ui::Label>(head(tag)));
    labels.push_back(std::dynamic_pointer_cast<kit::ui::Label>(driver.findByText(text("more_gift_charmvalueDesc"))));
    ASSERT_TRUE(row(0));
    labels.push_back(row(0)->charmLable());
    for (const auto& label : labels) {
        ASSERT_TRUE(label);
        SCOPED_TRACE(label->text());
        // The height gets half a point of slack, so a 13-point line takes a font line of up to
        // 13.5; the width gets none.
        EXPECT_LE(kit::ui::TextMeasurer::lineHeight(label->font()), label->bounds().height() + 0.5);
        EXPECT_LE(kit::ui::TextMeasurer::widthOfText(label->text(), label->font()), label->bounds().width());
    }
}

TEST_F(CharmContentViewControllerTest, theFirstThreeRowsShowMedalsAndTheFourthItsNumber)
{
    std::vector<ScreenRequest> profiles;
    // Keeps the request made for the profile screen, so the test can read which member the tapped
    // row opens.
    ScreenRegistry::shared().registerScreen("UserInfoViewController", [&profiles](const ScreenRequest& request) {
        profiles.push_back(request);
        return kit::ui::ViewController::create();
    });
    fake.respond("GET", "/app.php", page(1, 4, 1));
    open(nullptr);
    ASSERT_EQ(rows(), 4) << "elements that are no member are skipped; datafinish 1: no load-more row";
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto cell = row(i);
        ASSERT_TRUE(cell);
        auto medal = cell->contentView()->viewWithTag(CharmContentViewController::kMedalTag);
        EXPECT_EQ(medal->isHidden(), i == 3);
        EXPECT_EQ(cell->rankLable()->text(), i == 3 ? "4" : "");
        EXPECT_EQ(cell->charmLable()->text(), std::to_string(999 - i));
        EXPECT_TRUE(kit::testing::UiDriver(cell).findByText("Member " + std::to_string(i + 1)));
    }
    ASSERT_TRUE(driver.selectRow(table, { 0, 0 }));
    run();
    ASSERT_EQ(profiles.size(), 1u);
    ASSERT_TRUE(profiles[0].member);
    EXPECT_EQ(profiles[0].member->uid, 501u);
}

TEST_F(CharmContentViewControllerTest, rowBackgroundsNumberFirstMiddleAndLast)
{
    struct Case {
        int row, rows, index;
    };
    // 0 is a row alone in its list, 1 the first, 2 a middle one, 3 the last. Two rows have no
    // middle, so row 1 of 2 gives 3.
    for (auto c : { Case { 0, 1, 0 }, Case { 0, 3, 1 }, Case { 1, 3, 2 }, Case { 2, 3, 3 }, Case { 1, 2, 3 } })
        EXPECT_EQ(CharmContentViewController::backgroundIndex(c.row, c.rows), c.index) << c.row << "/" << c.rows;
}

TEST_F(CharmContentViewControllerTest, aFailedLoadMoreAsksForTheSamePageAgainUntilTheLastPage)
{
    // datafinish 0 says that more pages follow, which puts a load-more row behind the ten members,
    // at index 10.
    fake.respond("GET", "/app.php", page(1, 10, 0));
    open(nullptr);
    ASSERT_EQ(rows(), 11) << "ten members and the load-more row";

    fake.clear();
    fake.respond("GET", "/app.php", kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    // The failure must not move the page count on, or the next try would ask for page 3 and the
    // members of page 2 would be missing from the list.
    ASSERT_TRUE(driver.selectRow(table, { 0, 10 }));
    run();
    EXPECT_NE(lastQuery().find("&page=2&"), std::string::npos);
    EXPECT_EQ(rows(), 11) << "the rows and the load-more row stay";
    advance(3); // The error's tip goes away.

    fake.clear();
    fake.respond("GET", "/app.php", page(11, 3, 1));
    ASSERT_TRUE(driver.selectRow(table, { 0, 10 }));
    run();
    EXPECT_NE(lastQuery().find("&page=2&"), std::string::npos) << "the failed page is asked again";
    EXPECT_EQ(rows(), 13) << "the last page: no load-more row";
}

TEST_F(CharmContentViewControllerTest, aRefusedReplyKeepsTheRowsAndAnEmptyListSaysSo)
{
    fake.respond("GET", "/app.php", R"({"retcode":1,"datafinish":1,"data":[]})");
    open(nullptr);
    EXPECT_TRUE(driver.findByText(text("more_meet_empty")));

    fake.clear();
    fake.respond("GET", "/app.php", page(1, 2, 0));
    // The screen opens on today, so week here and all below are both a change of period and send a
    // request.
    choosePeriod("more_gift_week");
    EXPECT_EQ(rows(), 3) << "two members and the load-more row";
    EXPECT_FALSE(driver.findByText(text("more_meet_empty")));

    fake.clear();
    fake.respond("GET", "/app.php", R"({"retcode":-3})");
    choosePeriod("more_gift_all");
    EXPECT_EQ(rows(), 3);
    EXPECT_FALSE(driver.findByText(text("more_meet_empty")));
}

} // namespace zelmora::testing
