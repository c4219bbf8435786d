/*
 * Tests the search for members who look like a star, given by name or by photo, whose results are
 * shown six faces at a time. Opening the page sends the search; showing a page also fetches the
 * photos of the next one, and reaching the last page asks for a further set of results. Turning on
 * then leads into that set or, if it never came, starts the search over. The fake server records
 * each request, so the tests read this order from the number of searches and the list of photo
 * addresses. Group greeting, filter and purchase build on the page shown.
 */
#include "tests/Fate/FateTestSupport.h"
#include "tests/Parent/FakePurchaseEngine.h"

#include "Fate/StarFaceFilterViewContoller.h"
#include "Fate/StarFaceViewController.h"
#include "Fate/StarImageView.h"
#include "Modal/ProductInfo.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Format.h"
#include "kit/media/ImageEncoder.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

namespace zelmora::testing {

namespace {

constexpr const char* kStarFaceAppPath = "/app.php";
constexpr const char* kGroupPath = "/msg/dosend_more.php";

// Uids run on from firstUid and name the photo files, so a fetched path or an opened member tells
// which set and place it came from. Sets within one test start at different uids for that reason.
std::string results(size_t count, uint32_t firstUid = 100)
{
    kit::Value data = kit::Value::array();
    for (size_t i = 0; i < count; ++i) {
        const auto uid = firstUid + uint32_t(i);
        data.push_back(
            { { "uid", uid }, { "url", "http://p.test/" + std::to_string(uid) + ".png" }, { "score", 0.857 } });
    }
    return kit::Value({ { "retcode", 1 }, { "data", data } }).dump();
}

std::string starFacePngBytes()
{
    kit::ui::Image image(80, 80, 1);
    for (size_t i = 3; i < image.rgba().size(); i += 4)
        image.rgba()[i] = 255;
    return kit::media::ImageEncoder::pngRepresentation(image);
}

} // namespace

class StarFaceViewControllerTest : public FateTest {
protected:
    StarFaceViewControllerTest()
    {
        kit::DispatchQueue::setInlineMode(true);
        // Answers every photo address with one picture and the rest with 404. Replies for the
        // search and the greeting are set for their own paths by the tests.
        fake.respondWith([](const kit::testing::FakeRequest& request) {
            if (request.url.find("p.test") != std::string::npos)
                return kit::testing::FakeReply::bytes(starFacePngBytes(), "image/png");
            return kit::testing::FakeReply::bytes("", "text/html", 404);
        });
        ScreenRegistry::shared().registerScreen("UserInfoViewController", [this](const ScreenRequest& request) {
            opened.push_back(request);
            return kit::ui::ViewController::create();
        });
    }
    ~StarFaceViewControllerTest() override { kit::DispatchQueue::setInlineMode(false); }

    // The first search gets firstReply. With furtherReply the next request gets that one; without
    // it, firstReply serves again, which matters for a set of one page, as it asks for a further
    // set at once.
    void open(const std::string& firstReply, bool byPhoto = false,
        std::optional<kit::testing::FakeReply> furtherReply = std::nullopt)
    {
        fake.respond("*", kStarFaceAppPath, firstReply);
        if (furtherReply)
            fake.respond("*", kStarFaceAppPath, *furtherReply);
        page = StarFaceViewController::create();
        if (byPhoto)
            page->setStarImage(std::make_shared<kit::ui::Image>(40, 40, 1));
        else
            page->setStarName("Ava Lindqvist");
        // A plain page lies underneath, so this one is pushed as in use. Its name or photo is set
        // before that, because the search goes out on opening.
        navigation = kit::ui::NavigationController::create(kit::ui::ViewController::create());
        appDelegate->m_window->setRootViewController(navigation);
        navigation->pushViewController(page, false);
        run();
        advance(1); // The photos spread out.
    }
    void turn()
    {
        ASSERT_TRUE(driver.tapText(text("square_group_next")));
        run();
        advance(1);
    }
    // The similarity under each face shown.
    std::vector<std::string> labelsShown() const
    {
        const auto similar = text("square_simliar");
        std::vector<std::string> shown;
        for (const auto& label : driver.findAllByType<kit::ui::Label>()) {
            // Searching backwards from position 0 can match only at the start, so this keeps the
            // labels that begin with the similarity text.
            if (label->text().rfind(similar, 0) == 0)
                shown.push_back(label->text());
        }
        return shown;
    }
    size_t searches() const { return fake.requestsTo(kStarFaceAppPath).size(); }
    // The circles holding a face; each shows its frame picture, then the face.
    size_t photosShown() const
    {
        size_t shown = 0;
        // Image view 0 of a circle is its frame picture, so index 1 is the face. An empty circle
        // still counts as a circle, but not as a photo.
        for (const auto& circle : driver.findAllByType<StarImageView>())
            shown += kit::testing::UiDriver(circle).findByType<kit::ui::ImageView>(1)->image() ? 1 : 0;
        return shown;
    }
    void tapFace(size_t index)
    {
        ASSERT_TRUE(driver.tap(driver.findByType<StarImageView>(index)));
        run();
    }
    // The photos asked for, in order.
    std::vector<std::string> photosFetched() const
    {
        std::vector<std::string> paths;
        for (const auto& request : fake.requests()) {
            if (request.url.find("p.test") != std::string::npos)
                paths.push_back(request.path);
        }
        return paths;
    }
    void openFilter()
    {
        ASSERT_TRUE(driver.tapText(text("more_sex_select")));
        run();
    }

    std::shared_ptr<StarFaceViewController> page;
    std::shared_ptr<kit::ui::NavigationController> navigation;
    std::vector<ScreenRequest> opened;
};

TEST_F(StarFaceViewControllerTest, aSearchByNameShowsSixPhotosWithTheirSimilarityAndFetchesTheNextPage)
{
    // Eight results make two pages, so the first is not the last and a single search is sent.
    open(results(8));
    auto asked = fake.requestsTo(kStarFaceAppPath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "GET");
    EXPECT_EQ(asked[0].query.value_or(""),
        "action=facefind&fun=getbyname&uid=4242&token=t1&channelid=1&clientid=11&name=" + escaped("Ava Lindqvist")
            + "&num=120&agetype=0&scoretype=0");
    EXPECT_EQ(photosShown(), 6u);
    // The percentage is cut, not rounded: 85.7 becomes 85, where rounding would give 86.
    const std::string similar = kit::format("%@ 85%%", text("square_simliar"));
    EXPECT_EQ(labelsShown(), std::vector<std::string>(6, similar)) << "0.857 shows as 85%";
    EXPECT_EQ(photosFetched(),
        (std::vector<std::string> { "/100.png", "/101.png", "/102.png", "/103.png", "/104.png", "/105.png", "/106.png",
            "/107.png" }))
        << "and the next page's two ahead";

    tapFace(3);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].member->uid, 103u);
    EXPECT_EQ(opened[0].comeFrom, 512u);
}

TEST_F(StarFaceViewControllerTest, theShareButtonKeepsItsCornerOnEveryWidth)
{
    for (double width : { 320.0, 375.0, 414.0, 768.0 }) {
        SCOPED_TRACE(width);
        auto device = width < 768 ? kit::ui::DeviceConfiguration::phone4Inch() : kit::ui::DeviceConfiguration::tablet();
        device.screenSize.width = width;
        // The device is set before the window is made, because the window takes its size from the
        // screen; open() then puts the page into this new window.
        kit::ui::Device::configure(device);
        appDelegate->m_window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
        appDelegate->m_window->makeKeyAndVisible();
        open(results(6));
        ASSERT_EQ(page->view()->bounds().width(), width);
        auto share = kit::testing::UiDriver(page->view()).findByText(text("share_weixin"));
        ASSERT_TRUE(share);
        // Only the left edge grows with the width: 270 at 320 points, 648 at 768. Top and size
        // stay the same.
        EXPECT_EQ(share->frame(), kit::ui::Rect(width / 320 * 270, 10, 40, 40));
    }
}

TEST_F(StarFaceViewControllerTest, theShortLastPageAsksForAFurtherSetAndTurnsIntoIt)
{
    open(results(8));
    // Set before turning, because arriving at the last page sends the request for the further set.
    fake.respond("*", kStarFaceAppPath, results(7, 200));
    const auto fetchedBefore = photosFetched().size();
    turn();
    EXPECT_EQ(labelsShown().size(), 2u) << "the second page";
    EXPECT_EQ(photosShown(), 2u) << "the photos fetched ahead, the other circles empty";
    tapFace(4);
    EXPECT_TRUE(opened.empty()) << "an empty circle opens nothing";
    EXPECT_EQ(searches(), 2u) << "the last page asks for a further set";
    // Kept in a variable because each call returns a new list, and both iterators below have to
    // belong to the same one.
    const auto fetched = photosFetched();
    // Six of the seven new photos are fetched; 206 belongs to the page after. The second page's
    // own photos are missing here too, as they were loaded before the turn.
    EXPECT_EQ(std::vector<std::string>(fetched.begin() + long(fetchedBefore), fetched.end()),
        (std::vector<std::string> { "/200.png", "/201.png", "/202.png", "/203.png", "/204.png", "/205.png" }))
        << "the new set's first page is fetched ahead";

    ASSERT_TRUE(driver.tapText(text("intimate_qunfa")));
    EXPECT_FALSE(driver.isAlertShown()) << "no greeting for a page that is not full";

    turn();
    // The turn leaves the two faces of the old set behind and shows the first page of the new one.
    EXPECT_EQ(photosShown(), 6u);
    tapFace(0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].member->uid, 200u) << "the faces shown are the members opened";
}

TEST_F(StarFaceViewControllerTest, passingTheLastPageBeforeAFurtherSetCameStartsOver)
{
    // Six results fill exactly one page, so opening sends two requests: the search, which
    // succeeds, and the further set, which fails.
    open(results(6), false, kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    ASSERT_EQ(searches(), 2u) << "the only page is the last: a further set is asked for at once";
    advance(3); // The failure's tip goes away.
    fake.respond("*", kStarFaceAppPath, results(3, 300));
    turn();
    // The turn finds neither a next page nor a further set. It searches again, request three, and
    // the three results make one page that asks for a further set, request four.
    EXPECT_EQ(searches(), 4u) << "a new search, and at once a further set for its only page";
    EXPECT_EQ(labelsShown().size(), 3u);
    tapFace(0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].member->uid, 300u) << "the new search's first page";
}

TEST_F(StarFaceViewControllerTest, aSearchByPhotoUploadsThePhotoWithEverySet)
{
    open(results(6), true);
    auto asked = fake.requestsTo(kStarFaceAppPath);
    ASSERT_EQ(asked.size(), 2u);
    // The photo goes along with the further set as well as with the first search, so the page has
    // to keep it after the first upload.
    for (const auto& request : asked) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_NE(request.body.find("upload_file"), std::string::npos);
        EXPECT_NE(request.body.find("getbyupload"), std::string::npos);
    }
}

TEST_F(StarFaceViewControllerTest, theGroupGreetingLeavesOutMembersGreetedFromHereAndRemembersTheRest)
{
    open(results(12));
    // Stored after the page opened, so the list of greeted members has to be read when the button
    // is used.
    ZelmoraLocalData::starFacesaveSentUsers({ "101" }, "4242");
    fake.respond("GET", kGroupPath, R"({"retcode":1,"sucnum":5})");
    ASSERT_TRUE(driver.tapText(text("intimate_qunfa")));
    ASSERT_FALSE(driver.pressAlertButton(text("ok")).isError());
    run();
    auto sent = queriesTo(kGroupPath);
    ASSERT_EQ(sent.size(), 1u);
    // The page shows 100 to 105. Without 101 five remain, numbered 0 to 4 with no gap, and the
    // second page's members are not greeted.
    EXPECT_EQ(sent[0],
        "from=4242&to=" + escaped("{0:'100',1:'102',2:'103',3:'104',4:'105'}")
            + "&token=t1&clientid=11&src=2&by=starface&src=5");
    ASSERT_FALSE(driver.pressAlertButton(text("ok")).isError()); // The result.

    // The five were remembered after the first greeting, so with 101 all six faces are greeted and
    // the alert says that nobody is left.
    ASSERT_TRUE(driver.tapText(text("intimate_qunfa")));
    ASSERT_TRUE(driver.isAlertShown());
    EXPECT_TRUE(driver.findByText(text("star_square_send_none")));
}

TEST_F(StarFaceViewControllerTest, onlyADifferentFilterChoiceStartsTheSearchAgain)
{
    open(results(12));
    const auto before = searches();
    openFilter();
    ASSERT_TRUE(std::dynamic_pointer_cast<StarFaceFilterViewContoller>(navigation->topViewController()));
    ASSERT_TRUE(driver.tapText(text("square_starface_sure")));
    run();
    advance(1);
    // Confirming the filter as it was goes back without a search.
    EXPECT_EQ(searches(), before);

    turn(); // The second page, so that the new search is seen to start over.
    openFilter();
    auto choices = driver.findByType<kit::ui::TableView>();
    ASSERT_TRUE(choices);
    for (auto row : { kit::ui::IndexPath { 0, 2 }, kit::ui::IndexPath { 1, 3 }, kit::ui::IndexPath { 1, 3 },
             kit::ui::IndexPath { 1, 4 } }) // The second 1/3 goes back to unlimited.
        ASSERT_TRUE(driver.selectRow(choices, row));
    // Set after the turn above, since that reached the last of two pages and asked for a further
    // set, which should still come from the old reply.
    fake.respond("*", kStarFaceAppPath, results(12, 500));
    ASSERT_TRUE(driver.tapText(text("square_starface_sure")));
    run();
    advance(1);
    tapFace(0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].member->uid, 500u) << "the first page of the new search";
    // Compares the position found with query length minus text length, so the filter has to close
    // the query. The choices 0/2 and 1/4 arrive as scoretype=2 and agetype=4; the first choice of
    // 1/3 leaves no trace.
    EXPECT_EQ(fake.requestsTo(kStarFaceAppPath).back().query.value_or("").find("&agetype=4&scoretype=2"),
        fake.requestsTo(kStarFaceAppPath).back().query.value_or("").size()
            - std::string("&agetype=4&scoretype=2").size());
}

TEST_F(StarFaceViewControllerTest, theFilterIsBoughtFirstWhenTheServiceOffersIt)
{
    open(results(6));
    auto offer = std::make_shared<ProductInfo>();
    offer->type = "stamp";
    // Set after the page opened, so the offer is looked up when the filter button is tapped.
    share().setInterceptProDict({ { "starface", { offer } } });
    openFilter();
    EXPECT_EQ(navigation->topViewController(), page) << "the offer comes first";
    FakePurchaseEngine engine(0);
    // The engine's callbacks are called by hand, without a real purchase. A failure keeps the
    // page; a success goes on to the filter that was asked for, without a second tap.
    page->purchaseFailed(engine, offer, "no");
    run();
    EXPECT_EQ(navigation->topViewController(), page);
    page->purchaseSuccessed(engine, offer);
    run();
    EXPECT_TRUE(std::dynamic_pointer_cast<StarFaceFilterViewContoller>(navigation->topViewController()));
}

TEST_F(StarFaceViewControllerTest, aLatePhotoOutsideThePagesIsDropped)
{
    open(results(12));
    // Twelve results make two pages, and both tags point past them, one counted from the tag base
    // for photos fetched ahead and one without it. Neither may fill a circle now or after the
    // turn.
    page->appImageDidLoadWithTag(std::make_shared<kit::ui::Image>(4, 4, 1), StarFaceViewController::kAdvanceTag + 50);
    page->appImageDidLoadWithTag(std::make_shared<kit::ui::Image>(4, 4, 1), 40);
    EXPECT_EQ(photosShown(), 6u);
    turn();
    EXPECT_EQ(photosShown(), 6u) << "the next page's photos fetched ahead are all there";
}

TEST(StarFacePages, pagesOfSix)
{
    struct Case {
        size_t results;
        int pages;
    };
    // A started page counts as a whole one: 8 results need 2 pages, and none need 0. The 120
    // results a search asks for make 20.
    for (auto c : { Case { 0, 0 }, Case { 6, 1 }, Case { 8, 2 }, Case { 120, 20 } })
        EXPECT_EQ(StarFaceViewController::pageCount(c.results), c.pages) << c.results;
}

} // namespace zelmora::testing
