#include "tests/Fate/FateTestSupport.h"

#include "Common/EmptyContentView.h"
#include "Custom/UserInfoCell.h"
#include "Fate/CharmContentViewController.h"
#include "Fate/CharmViewController.h"
#include "Handoff/GiftIntercept.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/UserDefaults.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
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
    std::string data;
    for (int i = 0; i < count; ++i) {
        int n = first + i;
        data += (i ? "," : "") + std::string(R"({"uid":)") + std::to_string(500 + n) + R"(,"3":"Member )"
            + std::to_string(n) + R"(","2":"f","221":"","charm":")" + std::to_string(1000 - n) + R"("})";
    }
    return R"({"retcode":1,"datafinish":)" + std::to_string(datafinish) + extra + R"(,"data":[)" + data
        + R"(,"not a member"]})";
}

} // namespace

class CharmContentViewControllerTest : public FateTest {
protected:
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
        list = frame->contenViewController();
        ASSERT_TRUE(list);
    }
    std::string headText(int tag) const
    {
        auto label = std::dynamic_pointer_cast<kit::ui::Label>(list->headView()->viewWithTag(tag));
        return label ? label->text() : "<none>";
    }
    std::shared_ptr<UserInfoCell> row(int index) const
    {
        return std::dynamic_pointer_cast<UserInfoCell>(list->tableView()->cellForRowAtIndexPath({ 0, index }));
    }
    std::string lastQuery() const { return queriesTo("/app.php").back(); }
    void pressGift() const
    {
        std::dynamic_pointer_cast<kit::ui::Button>(
            list->headView()->viewWithTag(CharmContentViewController::kGiftButtonTag))
            ->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    }

    std::shared_ptr<CharmViewController> frame;
    std::shared_ptr<CharmContentViewController> list;
    std::vector<uint32_t> offeredTo;
};

TEST_F(CharmContentViewControllerTest, asksForTheFirstPageOfTheChosenQuery)
{
    auto viewed = std::make_shared<UserInfo>();
    viewed->uid = kThem;
    kit::UserDefaults::standard().setString("SubLocation", "3201");
    fake.respond("GET", "/app.php", page(1, 1, 1));
    open(viewed);
    kit::UserDefaults::standard().removeObjectForKey("SubLocation");
    EXPECT_EQ(lastQuery(),
        "action=giftsystem&fun=charmbang&uid=4242&token=t1&page=1&pagenum=10&type=3&sex=m&work_location=32&q_uid=77");
    frame->clickedButtonAtIndex(*kit::ui::ActionSheet::create("", {}, "", "", {}), 1);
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
        offeredTo.clear();
        fake.respond("GET", "/app.php", page(1, 2, 1, c.ranks));
        auto viewed = std::make_shared<UserInfo>();
        viewed->uid = c.viewedUid;
        open(viewed);
        EXPECT_EQ(headText(CharmContentViewController::kRankTag), c.rank);
        EXPECT_EQ(headText(CharmContentViewController::kCharmTag), c.charm);
        EXPECT_EQ(headText(CharmContentViewController::kGiftCaptionTag), text(c.caption));
        EXPECT_EQ(headText(CharmContentViewController::kHintTag), text(c.hint));
        auto avatar = std::dynamic_pointer_cast<kit::ui::ImageView>(
            list->headView()->viewWithTag(CharmContentViewController::kAvatarTag));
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

TEST_F(CharmContentViewControllerTest, theFirstThreeRowsShowMedalsAndTheFourthItsNumber)
{
    fake.respond("GET", "/app.php", page(1, 4, 1));
    open(nullptr);
    ASSERT_EQ(list->dataSource().size(), 4u) << "elements that are no member are skipped";
    EXPECT_EQ(list->dataSource()[0]->nickName, "Member 1");
    EXPECT_EQ(list->dataSource()[0]->uid, 501u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto cell = row(i);
        ASSERT_TRUE(cell);
        auto medal = cell->contentView()->viewWithTag(CharmContentViewController::kMedalTag);
        EXPECT_EQ(medal->isHidden(), i == 3);
        EXPECT_EQ(cell->rankLable()->text(), i == 3 ? "4" : "");
        EXPECT_EQ(cell->charmLable()->text(), std::to_string(999 - i));
    }
    EXPECT_EQ(list->numberOfRowsInSection(*list->tableView(), 0), 4) << "datafinish 1: no load-more row";
}

TEST_F(CharmContentViewControllerTest, rowBackgroundsNumberFirstMiddleAndLast)
{
    struct Case {
        int row, rows, index;
    };
    for (auto c : { Case { 0, 1, 0 }, Case { 0, 3, 1 }, Case { 1, 3, 2 }, Case { 2, 3, 3 }, Case { 1, 2, 3 } })
        EXPECT_EQ(CharmContentViewController::backgroundIndex(c.row, c.rows), c.index) << c.row << "/" << c.rows;
}

TEST_F(CharmContentViewControllerTest, aFailedLoadMoreAsksForTheSamePageAgainUntilTheLastPage)
{
    fake.respond("GET", "/app.php", page(1, 10, 0));
    open(nullptr);
    ASSERT_TRUE(list->showLoadMore());
    ASSERT_EQ(list->numberOfRowsInSection(*list->tableView(), 0), 11);
    list->tableView()->scrollToRowAtIndexPath({ 0, 10 }, kit::ui::TableViewScrollPosition::Bottom, false);
    run();

    fake.clear();
    fake.respond("GET", "/app.php", kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    list->loadMoreTableViewDataSource();
    run();
    EXPECT_EQ(list->pageIndex(), 1);
    EXPECT_TRUE(list->showLoadMore());
    EXPECT_EQ(list->dataSource().size(), 10u);
    EXPECT_NE(lastQuery().find("&page=2&"), std::string::npos);

    fake.clear();
    fake.respond("GET", "/app.php", page(11, 3, 1));
    list->loadMoreTableViewDataSource();
    run();
    EXPECT_NE(lastQuery().find("&page=2&"), std::string::npos);
    EXPECT_EQ(list->dataSource().size(), 13u);
    EXPECT_FALSE(list->showLoadMore());
    EXPECT_EQ(list->numberOfRowsInSection(*list->tableView(), 0), 13);
}

TEST_F(CharmContentViewControllerTest, aRefusedReplyKeepsTheRowsAndAnEmptyListSaysSo)
{
    fake.respond("GET", "/app.php", R"({"retcode":1,"datafinish":1,"data":[]})");
    open(nullptr);
    EXPECT_FALSE(list->noContentView()->isHidden());
    EXPECT_EQ(list->noContentView()->text()->text(), text("more_meet_empty"));

    fake.clear();
    fake.respond("GET", "/app.php", page(1, 2, 0));
    list->reloadTableView();
    run();
    EXPECT_EQ(list->dataSource().size(), 2u);
    EXPECT_TRUE(list->noContentView()->isHidden());

    fake.clear();
    fake.respond("GET", "/app.php", R"({"retcode":-3})");
    list->reloadTableView();
    run();
    EXPECT_EQ(list->dataSource().size(), 2u);
}

} // namespace zelmora::testing
