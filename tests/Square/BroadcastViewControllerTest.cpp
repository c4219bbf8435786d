/*
 * Checks the list of nearby photo broadcasts from the request it sends to the rows, tips and photo
 * viewer it shows. The fixture signs a member in, answers list, upload and photo requests from
 * tables the tests fill, and replaces the photo viewer with a recorder. A test scripts its
 * replies, calls open(), lets time pass with the driver and then reads rows or requests. Since
 * replies, photos and tips take time, the length of each wait decides what a check can see.
 */
#include "Square/BroadcastViewController.h"

#include "Custom/LoadMoreCell.h"
#include "Handoff/BigImageViewer.h"
#include "Handoff/PhotoPicker.h"
#include "Handoff/ScreenRegistry.h"
#include "Square/BroadcaseUser.h"
#include "Square/BroadcastCell.h"
#include "Square/BroadcastCustomView.h"
#include "Square/BroadcastUsersReply.h"
#include "tests/Common/EmptyContentTestSupport.h"
#include "tests/Parent/OverlayTestSupport.h"

#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/ImageEncoder.h"
#include "kit/net/UrlEscaping.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;
using kit::testing::FakeRequest;
using ::testing::Contains;
using ::testing::IsSupersetOf;

constexpr const char* kBroadcastListPath = "/geo/geoSearchPhoto.php";
constexpr const char* kBroadcastUploadPath = "/photo/http_upload.php";
constexpr uint32_t kMe = 4242;

// Makes a real PNG of the given size, so that a photo can later be recognised by its width.
std::string pngBytes(int width, int height)
{
    return kit::media::ImageEncoder::pngRepresentation(kit::ui::Image(width, height, 1));
}

// One broadcast as the server lists it. An empty photo name leaves out "url" altogether, which
// gives a row without a photo.
std::string item(uint32_t uid, const std::string& nick, const std::string& photo)
{
    kit::Value value { { "uid", uid }, { "3", nick }, { "221", "" }, { "addr", "Harbour Square" },
        { "time", "2026-03-05 08:07:09" } };
    if (!photo.empty())
        value["url"] = { { "burl", "http://img.test/" + photo } };
    return value.dump();
}

// The items are pasted in as raw JSON, so a test can also put in entries that are not
// dictionaries. A nextP of 0 marks the last page.
std::string page(int nextP, const std::vector<std::string>& items)
{
    std::string joined;
    for (const auto& one : items)
        joined += (joined.empty() ? "" : ",") + one;
    return R"({"retcode":1,"next_p":)" + std::to_string(nextP) + R"(,"info":[)" + joined + "]}";
}

// Stands in for the large-photo viewer and keeps what the screen hands over. The calls to show are
// counted, so a test can tell no opening from one or from several.
class RecordingViewer final : public BigImageViewer {
public:
    std::shared_ptr<kit::ui::View> maskView() override { return view; }
    void setOrginRect(kit::ui::Rect rect) override { start = rect; }
    void setThumbnail(std::shared_ptr<kit::ui::Image> image) override { thumbnail = std::move(image); }
    void showBigImageView() override { ++shown; }
    void setLargeImageUrl(std::string url) override { large = std::move(url); }

    std::shared_ptr<kit::ui::View> view = kit::ui::View::create();
    kit::ui::Rect start;
    std::shared_ptr<kit::ui::Image> thumbnail;
    int shown = 0;
    std::string large;
};

class BroadcastViewControllerTest : public ::testing::Test {
protected:
    BroadcastViewControllerTest()
    {
        // The mode is set for the whole process, so the destructor has to switch it off again for
        // later tests.
        kit::DispatchQueue::setInlineMode(true);
        me->nickName = "Me";
        // These two codes are what an own post later shows as "Beijing Chaoyang".
        me->location = "11";
        me->subLocation = "1105";
        signInOverlayMember(me, kMe);
        auto device = ShareData::sharedInstance().deviceInfo();
        device->appVer = "3.2";
        device->clientID = 11;
        // Tables and upload reply are read when a request arrives, so a test can change them while
        // the screen is open. A page that was not scripted is an empty last page, and an unknown
        // photo is a 404.
        fake.respondWith([this](const FakeRequest& request) {
            if (request.path == kBroadcastListPath) {
                auto p = pageAsked(request);
                return pages.contains(p) ? pages[p] : FakeReply::json(page(0, {}));
            }
            if (request.path == kBroadcastUploadPath)
                return upload;
            if (auto found = images.find(request.path); found != images.end())
                return found->second;
            return FakeReply::bytes("", "text/html", 404);
        });
        BigImageViewer::setFactory([this](kit::ui::Rect) {
            // Only the newest viewer is kept: each screen that asks for one replaces the last.
            viewer = std::make_shared<RecordingViewer>();
            return viewer;
        });
        window->makeKeyAndVisible();
    }
    // Both factories hold references into the fixture or a test's local variables, so they must be
    // cleared before another test can call them.
    ~BroadcastViewControllerTest() override
    {
        BigImageViewer::setFactory(nullptr);
        PhotoPicker::setFactory(nullptr);
        kit::DispatchQueue::setInlineMode(false);
        ScreenRegistry::resetShared();
        ShareData::resetSharedInstance();
    }

    // Reads the page number from the query: "&p=1&page_num=10" gives "1". Looking for "&p=" with
    // its equals sign keeps page_num from matching. When p is the last field, the length runs past
    // the end and substr stops at the end of the text.
    static std::string pageAsked(const FakeRequest& request)
    {
        auto query = kit::url::unescape(request.query.value_or("")).value_or("");
        auto at = query.find("&p=");
        return at == std::string::npos ? "" : query.substr(at + 3, query.find('&', at + 3) - at - 3);
    }

    // Builds a new navigation controller and screen each time, so a test can call it again for a
    // fresh start. The half second lets the first page and undelayed photos arrive.
    void open()
    {
        navigation = kit::ui::NavigationController::create(kit::ui::ViewController::create());
        window->setRootViewController(navigation);
        driver.settle();
        screen = BroadcastViewController::create();
        navigation->pushViewController(screen, false);
        driver.wait(0.5);
    }

    std::vector<std::string> listQueries() const
    {
        std::vector<std::string> sent;
        for (const auto& request : fake.requestsTo(kBroadcastListPath))
            sent.push_back(kit::url::unescape(request.query.value_or("")).value_or("?"));
        return sent;
    }

    // The row is scrolled into view before its cell is fetched, so a call can change the table's
    // offset. The result is null for a row that is not a broadcast, and the row helpers below do
    // not check for that.
    std::shared_ptr<BroadcastCell> cellAt(int row)
    {
        EXPECT_TRUE(driver.scrollToRow(screen->tableView(), { 0, row }));
        return std::dynamic_pointer_cast<BroadcastCell>(screen->tableView()->cellForRowAtIndexPath({ 0, row }));
    }

    // Counts the load-more row too when there is one.
    int rows() const { return screen->tableView()->numberOfRowsInSection(0); }
    std::vector<std::string> rowTexts(int row) { return kit::testing::UiDriver::textsOf(*cellAt(row)->customView()); }
    std::shared_ptr<kit::ui::Image> rowPhoto(int row) { return cellAt(row)->customView()->uploadImageView()->image(); }

    // Declared first so that it is set up before the window, the screens and the driver, and torn
    // down after them.
    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    std::shared_ptr<UserInfo> me = std::make_shared<UserInfo>();
    std::map<std::string, FakeReply> pages;
    std::map<std::string, FakeReply> images;
    FakeReply upload = FakeReply::json(R"({"retcode":1})");
    std::shared_ptr<RecordingViewer> viewer;
    std::shared_ptr<kit::ui::Window> window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
    std::shared_ptr<kit::ui::NavigationController> navigation;
    std::shared_ptr<BroadcastViewController> screen;
    kit::testing::UiDriver driver;
};

TEST_F(BroadcastViewControllerTest, theListIsAskedAroundTheStoredPositionOrAroundZeroWithoutOne)
{
    for (bool located : { true, false }) {
        SCOPED_TRACE(located);
        auto device = ShareData::sharedInstance().deviceInfo();
        device->locationed = located;
        device->longitude = 116.4;
        device->latitude = 39.9;
        // Forgets the requests of the previous pass, so that the single query expected below
        // belongs to this one.
        fake.clear();
        fake.respondWith([](const FakeRequest&) { return FakeReply::json(page(0, {})); });
        open();
        // The device holds 116.4 and 39.9 in both passes; without a location the query must still
        // say zero. Coordinates are written with six decimals.
        const std::string loc = located ? R"({"lng":116.400000,"lat":39.900000})"
                                        : R"({"lng":0.000000,"lat":0.000000})";
        EXPECT_EQ(listQueries(),
            std::vector<std::string> { "maxDis=3&loc=" + loc
                + "&uid=4242&info=[2,3,8,100,101,221]&clientid=11&ver=3.2&p=1&page_num=10&token=t1" });
        EXPECT_EQ(screen->title(), kit::localized("broadcast_near"));
        EXPECT_EQ(screen->adTag(), 511);
    }
}

TEST_F(BroadcastViewControllerTest, pagesFollowNextPAndTheLoadMoreRowAsksForTheNextOne)
{
    // Four items, of which 17 and "text" are skipped: two broadcasts and the load-more row make
    // three rows.
    pages["1"] = FakeReply::json(page(1, { item(7, "Lin", "a.png"), "17", R"("text")", item(kMe, "Me", "") }));
    pages["2"] = FakeReply::json(R"({"retcode":1,"info":[)" + item(8, "Kai", "b.png") + "]}");
    open();
    ASSERT_EQ(rows(), 3) << "items that are no dictionaries are skipped; the load-more row follows";
    // The time "2026-03-05 08:07:09" is shown without year and seconds.
    EXPECT_THAT(rowTexts(0), IsSupersetOf({ "Lin", "Harbour Square", "03-05 08:07" }));
    EXPECT_THAT(rowTexts(1), Contains("Me"));
    EXPECT_EQ(fake.requestsTo("/a.png").size(), 1u) << "Lin's photo";
    // The two requests are the list page and Lin's photo; the member's own item has no url.
    EXPECT_EQ(fake.requests().size(), 2u) << "no url, no photo";

    // Chat with others only; the buttons carry the row.
    auto other = cellAt(0)->customView()->chatBtn();
    auto own = cellAt(1)->customView()->chatBtn();
    EXPECT_TRUE(other->isEnabled());
    // The tag is 9000 plus the row, which is how a tap finds its broadcast.
    EXPECT_EQ(other->tag(), 9000);
    EXPECT_FALSE(own->isEnabled());
    EXPECT_EQ(own->tag(), 9001);

    // Row 2 is the load-more row, after the two broadcasts.
    ASSERT_TRUE(driver.selectRow(screen->tableView(), { 0, 2 }));
    driver.wait(0.5);
    ASSERT_EQ(listQueries().size(), 2u);
    EXPECT_NE(listQueries()[1].find("&p=2&"), std::string::npos);
    // Lin, Me and Kai now fill the three rows, and no load-more row follows them.
    EXPECT_EQ(rows(), 3) << "a missing next_p ends the list";
    EXPECT_THAT(rowTexts(2), Contains("Kai"));
}

TEST_F(BroadcastViewControllerTest, aRefusedOrFailedPageStepsBackAndAnEmptyListSaysWhy)
{
    pages["1"] = FakeReply::json(page(1, { item(7, "Lin", "") }));
    pages["2"] = FakeReply::json(R"({"retcode":0})");
    open();
    // With one broadcast listed, row 1 is the load-more row.
    ASSERT_TRUE(driver.selectRow(screen->tableView(), { 0, 1 }));
    driver.wait(0.5);
    EXPECT_EQ(rows(), 2);

    pages["2"] = FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet);
    ASSERT_TRUE(driver.selectRow(screen->tableView(), { 0, 1 }));
    // A short wait, because the tip is shown only for a while and must be read before it goes.
    driver.wait(0.1);
    EXPECT_FALSE(shownTip(screen.get()).empty()) << "the error text";
    EXPECT_EQ(placeholderText(*screen), "(hidden)") << "rows stay listed";
    EXPECT_EQ(rows(), 2);
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItem()->isEnabled());
    driver.wait(3); // The tip goes.
    ASSERT_TRUE(driver.selectRow(screen->tableView(), { 0, 1 }));
    driver.wait(0.1);
    std::vector<std::string> pagesAsked;
    for (const auto& request : fake.requestsTo(kBroadcastListPath))
        pagesAsked.push_back(pageAsked(request));
    // Had a failed page kept its number, the second and third tries would have asked for 3 and 4.
    EXPECT_EQ(pagesAsked, (std::vector<std::string> { "1", "2", "2", "2" })) << "a refused or failed page steps back";

    struct Case {
        const char* name;
        FakeReply reply;
        // Here the first page itself fails, so there are no rows and a placeholder explains why.
        // An empty and a refused list read the same; only a lost connection has its own text.
        const char* text;
    } cases[] = {
        { "empty", FakeReply::json(page(0, {})), "broadcast_result_null" },
        { "refused", FakeReply::json(R"({"retcode":-1})"), "broadcast_result_null" },
        { "failed", FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet), "connect_err_list" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pages["1"] = c.reply;
        open();
        EXPECT_EQ(placeholderText(*screen), kit::localized(c.text));
    }
}

TEST_F(BroadcastViewControllerTest, anOwnPostHeadsTheListAtOnceWithTheTimeAndPlaceOfPosting)
{
    pages["1"] = FakeReply::json(page(0, { item(7, "Lin", "") }));
    std::optional<PhotoPicker::Settings> asked;
    // Keeps the settings instead of showing a picker; the test then plays the member's choice by
    // calling finished itself.
    PhotoPicker::setFactory([&asked](PhotoPicker::Settings settings) { asked = std::move(settings); });
    open();
    ASSERT_TRUE(driver.tapText(kit::localized("broadcast_upload")));
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->sourceType, PhotoPicker::kSourceAsk);
    EXPECT_EQ(asked->actionSheetTitle, kit::localized("upload_avatar_title"));
    auto picked = std::make_shared<kit::ui::Image>(40, 30, 1);
    asked->finished(picked);
    driver.wait(0.5);

    auto sent = fake.requestsTo(kBroadcastUploadPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_NE(sent[0].body.find("upload_file"), std::string::npos);
    EXPECT_EQ(shownTip(screen.get()), kit::localized("photo_upload_ok"));
    // The new post and Lin. The page ended with 0, so there is no load-more row.
    ASSERT_EQ(rows(), 2);
    EXPECT_THAT(rowTexts(0),
        IsSupersetOf({ std::string("Me"), std::string("Beijing Chaoyang"),
            kit::DateFormatter("MM-dd HH:mm").stringFromDate(kit::Date::now()) }))
        << "the place and time of posting";
    // The row shows the very image that was picked, not a copy loaded from the server.
    EXPECT_EQ(rowPhoto(0), picked);
    EXPECT_FALSE(cellAt(0)->customView()->chatBtn()->isEnabled()) << "no chat with oneself";
    // The one query is from opening the screen, so the new row was added without asking for the
    // list again.
    EXPECT_EQ(listQueries().size(), 1u) << "no reload";
}

TEST_F(BroadcastViewControllerTest, aRefusedOrFailedPostSaysWhyAndChangesNoRow)
{
    struct Case {
        FakeReply reply;
        const char* tip;
    } cases[] = {
        { FakeReply::json(R"({"retcode":-1026,"msg":-3})"), "photo_upload_err_limit" },
        { FakeReply::json(R"({"retcode":-1026,"msg":"-3"})"), "photo_upload_err_limit" },
        { FakeReply::json(R"({"retcode":-1026,"msg":"full"})"), "photo_upload_err" },
        { FakeReply::json(R"({"retcode":0})"), "photo_upload_err" },
        { FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet), "upload_photo_err" },
    };
    pages["1"] = FakeReply::json(page(0, { item(7, "Lin", "") }));
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        upload = c.reply;
        screen->uploadBroadcastPhoto(std::make_shared<kit::ui::Image>(10, 10, 1));
        driver.wait(0.5);
        EXPECT_EQ(shownTip(screen.get()), kit::localized(c.tip));
        EXPECT_EQ(rows(), 1);
        // Lets the tip go, so that the next case cannot pass by reading this one.
        driver.wait(3);
    }
}

// Photos still on their way when an own post moves the rows down land on their own broadcasts.
TEST_F(BroadcastViewControllerTest, aPhotoThatArrivesAfterAnOwnPostLandsOnItsOwnBroadcast)
{
    pages["1"] = FakeReply::json(page(0, { item(7, "Lin", "a.png"), item(8, "Kai", "b.png") }));
    // Five seconds hold both photos back until the own post is in the list. The widths, 64 and 32,
    // tell them apart afterwards.
    images["/a.png"] = FakeReply::bytes(pngBytes(64, 64), "image/png").after(5);
    images["/b.png"] = FakeReply::bytes(pngBytes(32, 32), "image/png").after(5);
    open();
    // Without this the photos might already be in place, and the test would prove nothing about
    // late ones.
    ASSERT_EQ(fake.pendingCount(), 2u) << "both photos on their way";
    auto picked = std::make_shared<kit::ui::Image>(40, 30, 1);
    // The post moves Lin from row 0 to 1 and Kai from 1 to 2. A photo remembered by its old row
    // would land one broadcast too high.
    screen->uploadBroadcastPhoto(picked);
    driver.wait(0.5);
    ASSERT_EQ(rows(), 3);
    driver.wait(5);
    EXPECT_EQ(rowPhoto(0), picked);
    struct Row {
        int row;
        const char* nick;
        double photoWidth;
    };
    for (auto [row, nick, photoWidth] : { Row { 1, "Lin", 64 }, Row { 2, "Kai", 32 } }) {
        SCOPED_TRACE(nick);
        EXPECT_THAT(rowTexts(row), Contains(nick));
        ASSERT_TRUE(rowPhoto(row));
        // Lin must have the photo 64 wide and Kai the one 32 wide; swapped or shifted photos fail
        // here.
        EXPECT_EQ(rowPhoto(row)->size().width, photoWidth);
    }
    // The move must not make the list ask for the photo a second time.
    EXPECT_EQ(fake.requestsTo("/a.png").size(), 1u) << "loaded once";
}

TEST_F(BroadcastViewControllerTest, thePhotoGrowsFromItsPlaceOnTheScreenAndLoadsTheLargeOne)
{
    pages["1"] = FakeReply::json(page(0, { item(7, "Lin", ""), item(8, "Kai", "b.png") }));
    images["/b.png"] = FakeReply::bytes(pngBytes(32, 32), "image/png");
    open();
    // The viewer is made with the screen and stays hidden until a photo is tapped.
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->view->isHidden());
    EXPECT_EQ(viewer->view->superview().get(), window.get()) << "laid on the window";

    ASSERT_TRUE(driver.tap(cellAt(0)->customView()->uploadImageView()));
    EXPECT_EQ(viewer->shown, 0) << "no photo, nothing to open";

    auto kai = cellAt(1);
    auto photo = kai->customView()->uploadImageView()->image();
    ASSERT_TRUE(photo);
    // Read after cellAt(1), which may have scrolled the table, and before the tap, so it is the
    // offset the start rectangle is worked out from.
    const double offset = screen->tableView()->contentOffset().y;
    ASSERT_TRUE(driver.tap(kai->customView()->uploadImageView()));
    EXPECT_EQ(viewer->shown, 1);
    EXPECT_FALSE(viewer->view->isHidden());
    // The start is in window coordinates and follows the scrolling: the top is 290 less the
    // offset, so 290 unscrolled and 280 after scrolling by 10.
    EXPECT_EQ(viewer->start, (kit::ui::Rect { 100, 228 - offset + 62 + 64 - 64, 146, 146 }));
    // The photo already in the row serves as the thumbnail while the large one is loaded from its
    // url.
    EXPECT_EQ(viewer->thumbnail, photo);
    EXPECT_EQ(viewer->large, "http://img.test/b.png");

    // A weak pointer does not keep the view alive. Once the screen and the recorder are released,
    // a window that still held the view would keep it from expiring.
    std::weak_ptr<kit::ui::View> mask = viewer->view;
    navigation->popViewControllerAnimated(false);
    screen.reset();
    viewer.reset();
    driver.settle();
    EXPECT_TRUE(mask.expired()) << "taken off the window with the screen";
}

} // namespace
} // namespace zelmora::testing
