/*
 * Runs the page of recommended members against a fake server, from the list request to the tap
 * that opens a member. Opening the page asks for the list, each entry's photo is then fetched
 * through the watermark service, and the nine tiles show the first photos that arrive in list
 * order. The fixture answers the watermark path with one fixed picture and records the screens
 * asked for, so a test has to set the list reply before it calls open(). The size calculations are
 * tested apart, with no page.
 */
#include "tests/Fate/FateTestSupport.h"

#include "Common/AppSettings.h"
#include "Connect/ZelmoraEncrypt.h"
#include "Fate/ChoiceCell.h"
#include "Fate/RecommendViewController.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/media/ImageEncoder.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

namespace zelmora::testing {

namespace {

constexpr const char* kVipPath = "/uic/vipinfo.php";
constexpr const char* kWatermarkPath = "/partner/i/vip_user_pic_change.php";

// Entry i has uid 100 + i and picture i.jpg, so the uid opened by a tap tells which entry a cell
// holds. A count of 0 still gives a successful reply, with an empty list.
std::string vipReply(size_t count)
{
    kit::Value vip = kit::Value::array();
    for (size_t i = 0; i < count; ++i)
        vip.push_back(
            { { "uid", std::to_string(100 + i) }, { "pic", "http://p.test/a/" + std::to_string(i) + ".jpg" } });
    return kit::Value({ { "retcode", 1 }, { "vip", vip } }).dump();
}

} // namespace

class RecommendViewControllerTest : public FateTest {
protected:
    RecommendViewControllerTest()
    {
        kit::DispatchQueue::setInlineMode(true); // Photos decode at once.
        share().setDeviceID("dev-1");
        fake.respond("GET", kWatermarkPath, kit::testing::FakeReply::bytes(pngBytes(), "image/png"));
        ScreenRegistry::shared().registerScreen("UserInfoViewController", [this](const ScreenRequest& request) {
            opened.push_back(request);
            return kit::ui::ViewController::create();
        });
    }

    // Inline mode is set through a static call and outlives the fixture, so it has to be switched
    // off for the tests that follow.
    ~RecommendViewControllerTest() override { kit::DispatchQueue::setInlineMode(false); }

    void open()
    {
        page = RecommendViewController::create();
        navigation = kit::ui::NavigationController::create(page);
        appDelegate->m_window->setRootViewController(navigation);
        run();
    }
    static std::string pngBytes()
    {
        // From index 3 on, every fourth byte is a pixel's alpha; 255 makes the picture opaque.
        kit::ui::Image image(80, 96, 1);
        for (size_t i = 3; i < image.rgba().size(); i += 4)
            image.rgba()[i] = 255;
        return kit::media::ImageEncoder::pngRepresentation(image);
    }
    // The grid's tiles, row by row.
    std::shared_ptr<ChoiceCell> tile(size_t cell) const { return driver.findByType<ChoiceCell>(cell); }
    // Anything but the loading picture counts as a photo. Every photo has the same bytes here, so
    // this cannot tell whose photo it is.
    bool showsPhoto(size_t cell) const
    {
        return tile(cell)->imageView()->image() != kit::ui::Image::imageNamed("image_loading_m");
    }
    // Goes through the button that covers the tile. A failing ASSERT leaves only this helper, not
    // the test that called it.
    void tap(size_t cell)
    {
        ASSERT_TRUE(driver.tap(tile(cell)->contactButton()));
        run();
    }
    bool refreshShown() const { return driver.findByText(text("refresh")) != nullptr; }

    std::shared_ptr<RecommendViewController> page;
    std::shared_ptr<kit::ui::NavigationController> navigation;
    std::vector<ScreenRequest> opened;
};

TEST(RecommendGrid, theTilesAndTheWatermarkSizeFollowTheApplicationFrame)
{
    // Three tiles of 104 take 312 of the 320 points. Twice this tile, 208 x 242, already has the
    // grid's aspect ratio and so comes back unchanged.
    auto cell = RecommendViewController::cellSizeFor({ 0, 20, 320, 460 });
    EXPECT_EQ(cell, (kit::ui::Size { 104, 121 }));
    EXPECT_EQ(RecommendViewController::calculateOutFitSizeWithDestSize({ 208, 242 }), (kit::ui::Size { 208, 242 }));

    struct Case {
        kit::ui::Size in, out;
    };
    // One side is kept and the other grows to the ratio 104 : 121, so the result always covers the
    // size asked for. In the last case 1136 * 104 / 121 = 976.4, which rounds to 976.
    const Case cases[] = {
        { { 208, 300 }, { 258, 300 } }, // Narrower than the grid: the width grows (257.85 rounds up).
        { { 300, 242 }, { 300, 349 } }, // Wider: the height grows (349.04).
        { { 640, 1136 }, { 976, 1136 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.width);
        EXPECT_EQ(RecommendViewController::calculateOutFitSizeWithDestSize(c.in), c.out);
    }
}

TEST_F(RecommendViewControllerTest, theFeaturedRequestCarriesTheDeviceDigestAndEachPhotoGoesThroughTheWatermark)
{
    fake.respond("GET", kVipPath, vipReply(1));
    open();
    auto asked = queriesTo(kVipPath);
    ASSERT_EQ(asked.size(), 1u);
    // The digest covers the device id, the configured word and the client id, joined in this order
    // with nothing between them. The same 11 and dev-1 are also sent in the open as clientid and
    // devflag.
    const auto token = ZelmoraEncrypt::md5Hash("dev-1" + AppSettings::shared().vipInfoWord + "11");
    // Expecting position 0 pins the start of the query and the order of its fields, while the
    // value after mac= stays open.
    EXPECT_EQ(asked[0].find(
                  "channelid=1&sysver=7.0&width=640&height=1136&token=" + token + "&clientid=11&devflag=dev-1&mac="),
        0u)
        << asked[0];
    EXPECT_EQ(AppSettings::shared().vipInfoWord.size(), 13u);

    auto photos = queriesTo(kWatermarkPath);
    ASSERT_EQ(photos.size(), 1u);
    // Twice the 104 x 150 tile of a 320 x 548 application frame, widened to the grid's aspect ratio.
    EXPECT_EQ(photos[0], "url=" + escaped("http://p.test/a/0.jpg") + "&width=258&height=300&qulity=70");
    EXPECT_TRUE(showsPhoto(0));
}

TEST_F(RecommendViewControllerTest, fiveEntriesFillFiveCellsAndOnlyTheirTapsOpenMembers)
{
    std::string reply = vipReply(5);
    auto value = kit::Value::parse(reply);
    value["vip"][1]["uid"] = "0"; // Opens nothing.
    fake.respond("GET", kVipPath, value.dump());
    open();
    for (size_t cell = 0; cell < 9; ++cell)
        EXPECT_EQ(showsPhoto(cell), cell < 5) << cell;

    // Cell 1 has a photo but the uid 0; cells 5 and 8 lie past the five entries. None of them may
    // ask for a screen.
    for (size_t cell : { 1, 5, 8 })
        tap(cell);
    EXPECT_TRUE(opened.empty());
    tap(2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].member->uid, 102u);
    EXPECT_EQ(opened[0].comeFrom, 10u);
}

TEST_F(RecommendViewControllerTest, twelveEntriesShowTheFirstNinePhotos)
{
    fake.respond("GET", kVipPath, vipReply(12));
    open();
    EXPECT_EQ(queriesTo(kWatermarkPath).size(), 12u) << "photos past the ninth are fetched but never shown";
    for (size_t cell = 0; cell < 9; ++cell)
        EXPECT_TRUE(showsPhoto(cell)) << cell;
}

TEST_F(RecommendViewControllerTest, aFailedLoadOffersRefreshWhichCancelsAndLoadsAgain)
{
    fake.respond("GET", kVipPath, R"({"retcode":0})");
    open();
    EXPECT_TRUE(refreshShown());
    for (size_t cell = 0; cell < 9; ++cell)
        EXPECT_FALSE(showsPhoto(cell));

    fake.respond("GET", kVipPath, vipReply(3));
    advance(3); // The tip goes away.
    ASSERT_TRUE(driver.tapText(text("refresh")));
    // Looked at before run(), so the button has to vanish with the tap itself and not with the
    // reply.
    EXPECT_FALSE(refreshShown());
    run();
    EXPECT_EQ(queriesTo(kVipPath).size(), 2u);
    EXPECT_EQ(queriesTo(kWatermarkPath).size(), 3u);
    for (size_t cell = 0; cell < 9; ++cell)
        EXPECT_EQ(showsPhoto(cell), cell < 3) << cell;

    // The photos are cached under their own address: the watermark service is not asked again.
    open();
    // The list is asked for again on each visit, the third time here; only the photos come from
    // the cache.
    EXPECT_EQ(queriesTo(kVipPath).size(), 3u);
    EXPECT_EQ(queriesTo(kWatermarkPath).size(), 3u);
    EXPECT_TRUE(showsPhoto(2));
}

TEST_F(RecommendViewControllerTest, aVisitorGetsSignInAndRegistrationButtonsAndAMemberNone)
{
    fake.respond("GET", kVipPath, vipReply(0));
    open();
    EXPECT_FALSE(page->navigationItem()->leftBarButtonItem());
    EXPECT_FALSE(page->navigationItem()->rightBarButtonItem());

    // The page opened for a signed-in member, so the bar is set up again by hand once an empty
    // user has taken that member's place.
    share().setCurUserInfo(std::make_shared<UserInfo>());
    page->setNavigationBar();
    ASSERT_TRUE(page->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(page->navigationItem()->leftBarButtonItem()->title(), text("login_button_title"));
    ASSERT_TRUE(page->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem()->title(), text("reg_title"));
}

} // namespace zelmora::testing
