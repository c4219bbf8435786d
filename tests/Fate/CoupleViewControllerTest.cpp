/*
 * Plays through the couple face screen: candidates are loaded, shown one at a time, greeted,
 * opened, and replaced when the member uploads another photo. Each load or step starts a wiggle of
 * the photo frames, and its result shows once the wiggle is over, so the helpers let 1.4 seconds
 * pass before a test looks. Photos come from a fake host, while picked pictures and opened
 * profiles are recorded in the fixture. Which candidate is on screen is read by tapping the photo
 * and looking at the profile request.
 */
#include "tests/Fate/FateTestSupport.h"

#include "Fate/CoupleViewController.h"
#include "Handoff/MessengerShareSheet.h"
#include "Handoff/PhotoPicker.h"
#include "tests/Parent/OverlayTestSupport.h"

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
    // Uids count up from 100, so candidates(30) runs from 100 to 129 and the uid tells the place
    // in the list. The score is a fraction: 0.876 shows as 88%.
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
    // Sets each fourth byte, the alpha of an RGBA pixel, to 255, so that the picture is opaque.
    for (size_t i = 3; i < image.rgba().size(); i += 4)
        image.rgba()[i] = 255;
    return kit::media::ImageEncoder::pngRepresentation(image);
}

// The sharing feature's sheet on a phone without the messenger.
class MissingMessengerSheet : public MessengerShareSheet {
public:
    explicit MissingMessengerSheet(Blocks given)
        : blocks(std::move(given))
    {
    }
    std::shared_ptr<kit::ui::View> view() override { return m_view; }
    void showSheet() override { }
    bool isMessengerInstalled() const override { return false; }
    void sendWebPage(const WebPage&, int) override { ADD_FAILURE() << "a web page was sent"; }
    void sendImage(const Picture&, int) override { ADD_FAILURE() << "a picture was sent"; }

    // Public so that a test can call send itself, as a press on one of the sheet's scenes would.
    Blocks blocks;

private:
    std::shared_ptr<kit::ui::View> m_view = kit::ui::View::create({});
};

} // namespace

class CoupleViewControllerTest : public FateTest {
protected:
    CoupleViewControllerTest()
    {
        kit::DispatchQueue::setInlineMode(true);
        // Answers the candidates' photo addresses with a picture and other requests with a 404.
        // The reply for /app.php is added on top of this in open().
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
        // The first load wiggles too. Without this wait the buttons would still be hidden and the
        // first candidate not yet shown.
        advance(kWiggle);
    }
    void next()
    {
        ASSERT_TRUE(driver.tapText(text("match_next_user")));
        run();
        advance(kWiggle);
    }
    // The member's own photo frame and the candidate's.
    std::shared_ptr<kit::ui::ImageView> ownFrame() const { return pictures("square_couple_photoBg").at(0); }
    std::shared_ptr<kit::ui::ImageView> candidateFrame() const { return pictures("square_couple_photoBg").at(1); }
    // The photo inside a frame.
    static std::shared_ptr<kit::ui::ImageView> photoIn(const std::shared_ptr<kit::ui::ImageView>& frame)
    {
        // The search starts at the frame, which is an image view itself, so the photo inside it is
        // the one at index 1.
        return kit::testing::UiDriver(frame).findByType<kit::ui::ImageView>(1);
    }
    // The candidate whose profile a tap on the candidate's photo opens; 0 for none.
    uint32_t shownUid()
    {
        // Reading the uid has side effects: the tap adds an entry to profiles and pushes a screen,
        // which is popped again so that the next tap meets this page. An unchanged count means
        // that the tap opened nobody, and gives 0.
        const auto before = profiles.size();
        if (driver.tap(candidateFrame()).isError())
            return 0;
        run();
        if (profiles.size() == before)
            return 0;
        navigation->popViewControllerAnimated(false);
        run();
        return profiles.back().member->uid;
    }
    std::shared_ptr<kit::ui::Button> button(const char* titleKey) const
    {
        return std::dynamic_pointer_cast<kit::ui::Button>(driver.findByText(text(titleKey)));
    }
    // The buttons show only while nothing wiggles.
    bool buttonsShown() const { return button("match_next_user") != nullptr; }
    bool scoreShown() const { return picture("square_couple_heart") != nullptr; }
    bool photoFetched(const std::string& path) const { return !fake.requestsTo(path).empty(); }
    void changePhoto()
    {
        const auto camera = kit::ui::Image::imageNamed("square_couple_photo");
        ASSERT_TRUE(driver.tap(driver.find([&camera](const kit::ui::View& view) {
            const auto* shown = dynamic_cast<const kit::ui::Button*>(&view);
            // The camera button is found by its picture. If the picture could not be loaded,
            // camera would be null and match a button without an image, hence the check on camera.
            return shown && camera && shown->imageForState(kit::ui::ControlState::Normal) == camera;
        })));
    }
    void pick()
    {
        ASSERT_FALSE(pickers.empty());
        // Answers the picker opened last. The upload starts a wiggle that is not waited for here,
        // so a test advances the clock itself before it looks for the result.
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
    EXPECT_TRUE(photoIn(candidateFrame())->image());
    EXPECT_TRUE(driver.findByText(text("suare_copuleface") + "\n88%"));
    EXPECT_TRUE(scoreShown());
    EXPECT_TRUE(button("profile_fate")->isEnabled());
    EXPECT_TRUE(buttonsShown());
    EXPECT_EQ(shownUid(), 100u) << "the first at once";

    // The 29 presses lead from 101 to 129, and the button stays enabled even on the last
    // candidate. The press after that finds the list used up, shows the tip and disables both
    // buttons.
    for (uint32_t press = 1; press <= 29; ++press) {
        next();
        ASSERT_EQ(shownUid(), 100 + press);
        ASSERT_TRUE(button("match_next_user")->isEnabled());
    }
    next();
    EXPECT_TRUE(driver.findByText(text("get_couple_noData")));
    EXPECT_FALSE(button("match_next_user")->isEnabled());
    EXPECT_FALSE(button("profile_fate")->isEnabled());
    EXPECT_FALSE(scoreShown());
    EXPECT_EQ(shownUid(), 0u) << "nobody to open";
}

TEST_F(CoupleViewControllerTest, aResultWaitsForTheEndOfTheWiggle)
{
    open(candidates(3));
    // Tapped directly because next() would also wait out the wiggle. The photo is fetched by now,
    // so the buttons can be held back by nothing but the time: still hidden at 1.3 seconds, shown
    // at 1.4.
    ASSERT_TRUE(driver.tapText(text("match_next_user")));
    run();
    EXPECT_FALSE(buttonsShown()) << "the buttons hide while the frames wiggle";
    EXPECT_TRUE(ownFrame()->layer().animationForKey(CoupleViewController::kWiggleKey));
    EXPECT_TRUE(photoFetched("/101.png")) << "the photo is in";
    advance(kWiggle - 0.1);
    EXPECT_FALSE(buttonsShown());
    advance(0.1);
    EXPECT_TRUE(buttonsShown());
    EXPECT_FALSE(ownFrame()->layer().animationForKey(CoupleViewController::kWiggleKey));
    EXPECT_EQ(shownUid(), 101u);
}

TEST_F(CoupleViewControllerTest, repliesWithoutCandidatesShowTheirTip)
{
    struct Case {
        const char* reply;
        const char* tip;
    };
    // A missing list counts as an empty one. A missing retcode is treated like an unknown error
    // code such as -5.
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
        EXPECT_TRUE(driver.findByText(text(c.tip)));
        EXPECT_FALSE(button("match_next_user")->isEnabled());
        EXPECT_FALSE(button("profile_fate")->isEnabled());
        // These replies leave the picker shut; the retcode that opens it is -2, as the next test
        // shows.
        EXPECT_TRUE(pickers.empty());
    }
}

TEST_F(CoupleViewControllerTest, withoutAPhotoOnFileThePickerOpensAndTheFirstUploadSetsTheAvatar)
{
    open(R"({"retcode":-2})");
    ASSERT_EQ(pickers.size(), 1u) << "opened by itself once the wiggle ended";
    EXPECT_FALSE(pickers[0].useFilter);
    EXPECT_EQ(pickers[0].actionSheetTitle, text("trust_photo"));

    fake.respond("*", kAppPath, candidates(2));
    pick();
    EXPECT_TRUE(photoIn(ownFrame())->image()) << "the picked photo shows at once";
    auto uploads = fake.requestsTo(kAppPath);
    // The first of the two requests is the GET sent on opening, so the upload is at index 1 and
    // the second upload below at index 2.
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[1].method, "POST");
    EXPECT_NE(uploads[1].body.find("getbyupload"), std::string::npos);
    EXPECT_NE(uploads[1].body.find("name=\"setAvatar\""), std::string::npos);
    advance(kWiggle);
    EXPECT_EQ(shownUid(), 100u);

    changePhoto();
    pick();
    uploads = fake.requestsTo(kAppPath);
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[2].body.find("setAvatar"), std::string::npos) << "only the first upload";
}

TEST_F(CoupleViewControllerTest, uploadRepliesShowTheirTips)
{
    open(candidates(1));
    // Upload errors map to tips in their own way: -1 has its own text, while -3 and a missing
    // retcode share get_couple_err_-9. On opening, a missing retcode gives get_couple_err_-1
    // instead. The page starts with a candidate, so the first case also proves that a failed
    // upload removes the one shown.
    for (auto [reply, tip] : { std::pair { R"({"retcode":-1})", "get_couple_err_-1" },
             std::pair { R"({"retcode":-3})", "get_couple_err_-9" }, std::pair { R"({})", "get_couple_err_-9" } }) {
        SCOPED_TRACE(reply);
        fake.respond("*", kAppPath, reply);
        changePhoto();
        pick();
        advance(kWiggle);
        EXPECT_TRUE(driver.findByText(text(tip)));
        EXPECT_FALSE(button("profile_fate")->isEnabled());
        EXPECT_FALSE(scoreShown());
        EXPECT_EQ(shownUid(), 0u) << "no candidate";
    }
}

TEST_F(CoupleViewControllerTest, greetingAndProfileGoToTheCandidateShown)
{
    // Marks the second candidate as greeted before the page opens, so that stepping to 101 has to
    // show a disabled button without any greeting sent there.
    share().addFateUser(101);
    open(candidates(2));
    EXPECT_EQ(shownUid(), 100u);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].comeFrom, 513u);

    // Greeting takes two requests, a check and then the sending, so both replies are queued before
    // the tap.
    fake.respond("GET", kCheckPath, R"({"retcode":0})");
    fake.respond("GET", kSendPath, R"({"retcode":1})");
    ASSERT_TRUE(driver.tapText(text("profile_fate")));
    run();
    ASSERT_EQ(queriesTo(kSendPath).size(), 1u);
    EXPECT_NE(queriesTo(kSendPath)[0].find("to=100&"), std::string::npos);
    EXPECT_NE(queriesTo(kSendPath)[0].find("src=5"), std::string::npos) << "the couple face's mail source";
    advance(2);
    EXPECT_FALSE(button("profile_fate")->isEnabled()) << "greeted";

    next();
    EXPECT_EQ(shownUid(), 101u);
    EXPECT_FALSE(button("profile_fate")->isEnabled()) << "already greeted before";
}

TEST_F(CoupleViewControllerTest, withoutTheMessengerEachSceneTipsInstead)
{
    std::vector<std::shared_ptr<MissingMessengerSheet>> sheets;
    MessengerShareSheet::setFactory([&sheets](kit::ui::Rect, MessengerShareSheet::Blocks blocks) {
        sheets.push_back(std::make_shared<MissingMessengerSheet>(std::move(blocks)));
        return std::shared_ptr<MessengerShareSheet>(sheets.back());
    });
    open(candidates(30));
    const std::pair<int, const char*> scenes[] = { { MessengerShareSheet::kSceneSession,
                                                       "share_messenger_missing_chat" },
        { MessengerShareSheet::kSceneTimeline, "share_messenger_missing" } };
    for (auto [scene, tip] : scenes) {
        SCOPED_TRACE(tip);
        ASSERT_TRUE(driver.tapText(text("share_weixin")));
        // Each tap on the share button makes a new sheet through the factory, so the last one
        // belongs to this round.
        ASSERT_FALSE(sheets.empty());
        sheets.back()->blocks.send(scene);
        EXPECT_EQ(shownTip(page.get()), text(tip));
        advance(3); // The tip goes after 2.5 seconds.
    }
    // The factory refers to the local sheets, so it is taken back before they go out of scope.
    MessengerShareSheet::setFactory({});
}

} // namespace zelmora::testing
