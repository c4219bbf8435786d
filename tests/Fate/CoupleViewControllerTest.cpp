#include "tests/Fate/FateTestSupport.h"

#include "Extends/NSDictionary+Additions.h"
#include "Fate/CoupleViewController.h"
#include "Handoff/PhotoPicker.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/media/ImageEncoder.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationController.h"

namespace zelmora::testing {

namespace {

constexpr const char* kAppPath = "/app.php";
constexpr double kWiggle = 1.4; // Two swings of 0.7 seconds.

std::string candidates(size_t count, double score = 0.876)
{
    kit::Value data = kit::Value::array();
    for (size_t i = 0; i < count; ++i) {
        const auto uid = 100 + uint32_t(i);
        data.push_back(
            { { "uid", uid }, { "url", "http://p.test/" + std::to_string(uid) + ".png" }, { "score", score } });
    }
    return kit::Value({ { "retcode", 1 }, { "data", data } }).dump();
}

std::string pngBytes()
{
    kit::ui::Image image(60, 80, 1);
    for (size_t i = 3; i < image.rgba().size(); i += 4)
        image.rgba()[i] = 255;
    return kit::media::ImageEncoder::pngRepresentation(image);
}

} // namespace

class CoupleViewControllerTest : public FateTest {
protected:
    CoupleViewControllerTest()
    {
        kit::DispatchQueue::setInlineMode(true);
        fake.respondWith([](const kit::testing::FakeRequest& request) {
            if (request.url.find("p.test") != std::string::npos)
                return kit::testing::FakeReply::bytes(pngBytes(), "image/png");
            return kit::testing::FakeReply::bytes("", "text/html", 404);
        });
        ScreenRegistry::shared().registerScreen("UserInfoViewController", [this](const ScreenRequest& request) {
            profiles.push_back(request);
            return kit::ui::ViewController::create();
        });
        PhotoPicker::setFactory([this](PhotoPicker::Settings settings) { pickers.push_back(std::move(settings)); });
    }
    ~CoupleViewControllerTest() override
    {
        PhotoPicker::setFactory({});
        kit::DispatchQueue::setInlineMode(false);
    }

    void open(const std::string& reply)
    {
        fake.respond("*", kAppPath, reply);
        page = CoupleViewController::create();
        navigation = kit::ui::NavigationController::create(kit::ui::ViewController::create());
        appDelegate->m_window->setRootViewController(navigation);
        navigation->pushViewController(page, false);
        run();
        advance(kWiggle);
    }
    void next()
    {
        page->nextAction();
        run();
        advance(kWiggle);
    }
    uint32_t shownUid() const
    {
        return page->actionDict() ? uint32_t(getIntValueForKey(*page->actionDict(), "uid", 0)) : 0;
    }
    void pick()
    {
        ASSERT_FALSE(pickers.empty());
        pickers.back().finished(std::make_shared<kit::ui::Image>(40, 60, 1));
        run();
    }

    std::shared_ptr<CoupleViewController> page;
    std::shared_ptr<kit::ui::NavigationController> navigation;
    std::vector<ScreenRequest> profiles;
    std::vector<PhotoPicker::Settings> pickers;
};

TEST_F(CoupleViewControllerTest, thirtyCandidatesAreSteppedThroughOneByOne)
{
    open(candidates(30));
    auto asked = fake.requestsTo(kAppPath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "GET");
    EXPECT_EQ(asked[0].query.value_or(""),
        "action=facefind&fun=getbyuid&uid=4242&token=t1&channelid=1&clientid=11&num=30");
    EXPECT_EQ(shownUid(), 100u) << "the first at once";
    EXPECT_TRUE(page->imageView_y()->image());
    EXPECT_EQ(page->scoreLabel()->text(), text("suare_copuleface") + "\n88%");
    EXPECT_FALSE(page->imageView_score()->isHidden());
    EXPECT_TRUE(page->sayHiButton()->isEnabled());
    EXPECT_FALSE(page->maskImageView()->isHidden());

    for (uint32_t press = 1; press <= 29; ++press) {
        next();
        ASSERT_EQ(shownUid(), 100 + press);
        ASSERT_TRUE(page->nextButton()->isEnabled());
    }
    next();
    EXPECT_FALSE(page->actionDict());
    EXPECT_EQ(page->tipLabel()->text(), text("get_couple_noData"));
    EXPECT_FALSE(page->nextButton()->isEnabled());
    EXPECT_FALSE(page->sayHiButton()->isEnabled());
    EXPECT_TRUE(page->imageView_score()->isHidden());
}

TEST_F(CoupleViewControllerTest, aResultWaitsForTheEndOfTheWiggle)
{
    open(candidates(3));
    page->nextAction();
    run();
    EXPECT_TRUE(page->maskImageView()->isHidden()) << "the buttons hide while the frames wiggle";
    EXPECT_TRUE(page->imageViewBg_m()->layer().animationForKey(CoupleViewController::kWiggleKey));
    EXPECT_TRUE(page->stop()) << "the photo is in";
    advance(kWiggle - 0.1);
    EXPECT_TRUE(page->maskImageView()->isHidden());
    advance(0.1);
    EXPECT_FALSE(page->maskImageView()->isHidden());
    EXPECT_FALSE(page->imageViewBg_m()->layer().animationForKey(CoupleViewController::kWiggleKey));
    EXPECT_EQ(shownUid(), 101u);
}

TEST_F(CoupleViewControllerTest, repliesWithoutCandidatesShowTheirTip)
{
    struct Case {
        const char* reply;
        const char* tip;
    };
    const Case cases[] = {
        { R"({"retcode":1})", "get_couple_noData" },
        { R"({"retcode":1,"data":[]})", "get_couple_noData" },
        { R"({"retcode":-5})", "get_couple_err_-1" },
        { R"({})", "get_couple_err_-1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        fake.clear();
        open(c.reply);
        EXPECT_EQ(page->tipLabel()->text(), text(c.tip));
        EXPECT_FALSE(page->nextButton()->isEnabled());
        EXPECT_FALSE(page->sayHiButton()->isEnabled());
        EXPECT_TRUE(pickers.empty());
    }
}

TEST_F(CoupleViewControllerTest, withoutAPhotoOnFileThePickerOpensAndTheFirstUploadSetsTheAvatar)
{
    open(R"({"retcode":-2})");
    ASSERT_EQ(pickers.size(), 1u) << "opened by itself once the wiggle ended";
    EXPECT_FALSE(pickers[0].useFilter);
    EXPECT_EQ(pickers[0].actionSheetTitle, text("trust_photo"));
    EXPECT_FALSE(page->isLoadPhoto());

    fake.respond("*", kAppPath, candidates(2));
    pick();
    EXPECT_TRUE(page->imageView_m()->image()) << "the picked photo shows at once";
    auto uploads = fake.requestsTo(kAppPath);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[1].method, "POST");
    EXPECT_NE(uploads[1].body.find("getbyupload"), std::string::npos);
    EXPECT_NE(uploads[1].body.find("name=\"setAvatar\""), std::string::npos);
    advance(kWiggle);
    EXPECT_EQ(shownUid(), 100u);

    page->loadPhotoAction();
    pick();
    uploads = fake.requestsTo(kAppPath);
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[2].body.find("setAvatar"), std::string::npos) << "only the first upload";
}

TEST_F(CoupleViewControllerTest, uploadRepliesShowTheirTips)
{
    open(candidates(1));
    for (auto [reply, tip] : { std::pair { R"({"retcode":-1})", "get_couple_err_-1" },
             std::pair { R"({"retcode":-3})", "get_couple_err_-9" }, std::pair { R"({})", "get_couple_err_-9" } }) {
        SCOPED_TRACE(reply);
        fake.respond("*", kAppPath, reply);
        page->loadPhotoAction();
        pick();
        advance(kWiggle);
        EXPECT_EQ(page->tipLabel()->text(), text(tip));
        EXPECT_FALSE(page->actionDict());
    }
}

TEST_F(CoupleViewControllerTest, greetingAndProfileGoToTheCandidateShown)
{
    share().addFateUser(101);
    open(candidates(2));
    page->userInfoAction();
    run();
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].member->uid, 100u);
    EXPECT_EQ(profiles[0].comeFrom, 513u);

    fake.respond("GET", kCheckPath, R"({"retcode":0})");
    fake.respond("GET", kSendPath, R"({"retcode":1})");
    page->sayHiAction();
    run();
    ASSERT_EQ(queriesTo(kSendPath).size(), 1u);
    EXPECT_NE(queriesTo(kSendPath)[0].find("to=100&"), std::string::npos);
    EXPECT_NE(queriesTo(kSendPath)[0].find("src=5"), std::string::npos) << "the couple face's mail source";
    advance(2);
    EXPECT_FALSE(page->sayHiButton()->isEnabled()) << "greeted";

    next();
    EXPECT_EQ(shownUid(), 101u);
    EXPECT_FALSE(page->sayHiButton()->isEnabled()) << "already greeted before";
}

} // namespace zelmora::testing
