/*
 * Runs the map search screen and its centred variant from start to finish on a simulated network,
 * location service and geocoder. The fixture answers area searches, group greetings and avatar
 * downloads, and `open` pushes a screen and lets the run loop deliver the results. Tests then
 * compare the sent queries with the visible map, and the pins with the rows in `entries()`. A
 * position has to be set with `locate` before `open`, or the map starts at the home city. Location
 * services, the geocoder, inline dispatch and alerts are shared by the whole process, so the
 * fixture and tests reset them.
 */
#include "Search/MapViewController.h"
#include "Search/CenterMapViewController.h"
#include "Search/MapPhotoCache.h"
#include "Search/MapPinAvatarView.h"

#include "Common/EmptyContentView.h"
#include "Common/ZelmoraLocalData.h"
#include "Custom/UserInfoCell.h"
#include "Modal/DeviceInfo.h"
#include "Modal/ProductInfo.h"
#include "tests/Search/SearchTestSupport.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Format.h"
#include "kit/media/ImageEncoder.h"
#include "kit/net/UrlEscaping.h"
#include "kit/services/Geocoder.h"
#include "kit/services/LocationService.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/MapView.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/ViewPainter.h"

#include <cmath>

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;
using kit::testing::FakeRequest;
using kit::ui::MapAnnotationKind;

constexpr const char* kAreaPath = "/geo/geoSearchRectangle.php";
constexpr const char* kGroupPath = "/msg/dosend_more.php";

// Two members: a woman with an avatar and a place, and a man without either, nor an age.
constexpr const char* kTwoMembers = R"({"code":0,"node":{
    "31":{"nickname":"Ann","sex":"f","age":"27","avatar":"http://img.test/31.png","loc":{"lat":39.91,"lng":116.41}},
    "17":{"nickname":"Bo","sex":"m"}}})";

std::string pngBytes(int side = 8)
{
    kit::ui::Image picture(side, side, 1);
    return kit::media::ImageEncoder::pngRepresentation(picture);
}

class MapViewControllerTest : public SearchScreensTest {
protected:
    MapViewControllerTest()
    {
        kit::DispatchQueue::setInlineMode(true); // Avatars decode at once; they still arrive through the run loop.
        kit::services::LocationService::shared().setServicesEnabled(true);
        kit::services::Geocoder::setSimulatedFailure(std::nullopt);
        // The handler reads `areaReply` and `groupReply` when a request arrives, so a test can
        // change either one between actions without installing a new handler. Anything unexpected
        // gets a 404.
        fake.respondWith([this](const FakeRequest& request) {
            if (request.path == "/31.png")
                return FakeReply::bytes(pngBytes(), "image/png");
            if (request.path == kAreaPath)
                return FakeReply::json(areaReply);
            if (request.path == kGroupPath)
                return FakeReply::json(groupReply);
            return FakeReply::bytes("", "text/html", 404);
        });
    }
    ~MapViewControllerTest() override
    {
        // Inline mode and the services switch are process-wide and would otherwise carry over into
        // other tests.
        kit::DispatchQueue::setInlineMode(false);
        kit::services::LocationService::shared().setServicesEnabled(true);
    }

    // The screen takes its start position from the shared device info, so this must run before
    // `open`. `locationed` is what marks the two numbers as usable.
    static void locate(double latitude, double longitude)
    {
        auto device = ShareData::sharedInstance().deviceInfo();
        device->locationed = true;
        device->latitude = latitude;
        device->longitude = longitude;
    }

    template<typename Screen = MapViewController>
    std::shared_ptr<Screen> open(std::shared_ptr<Screen> screen = Screen::create())
    {
        // The map is pushed above an empty root screen, so it is not the bottom of the navigation
        // stack. The final `run` lets the search reply and the avatars arrive before the test
        // looks.
        show(kit::ui::ViewController::create());
        navigation->pushViewController(screen, false);
        run();
        return screen;
    }

    std::vector<std::string> queries(const char* path) const
    {
        std::vector<std::string> sent;
        for (const auto& request : fake.requestsTo(path))
            sent.push_back(kit::url::unescape(request.query.value_or("")).value_or("?"));
        return sent;
    }

    // The JSON text of a parameter of the query.
    static kit::Value corner(const std::string& query, const std::string& name)
    {
        // The value starts after the name and its "=", so for "topRight" 9 characters are skipped,
        // and it ends before the next "&". Text that does not parse gives an empty value, which
        // the caller's `is_object` check catches.
        auto start = query.find(name + "=");
        auto end = query.find('&', start);
        return kit::parseJson(query.substr(start + name.size() + 1, end - start - name.size() - 1))
            .value_or(kit::Value());
    }

    static std::shared_ptr<kit::ui::MapView> mapOf(MapViewController& map)
    {
        return kit::testing::UiDriver(map.view()).findByType<kit::ui::MapView>();
    }

    // The tool bar's button that brings the map back to the member's own position.
    static std::shared_ptr<kit::ui::BarButtonItem> ownPositionItem(MapViewController& map)
    {
        auto toolbar = kit::testing::UiDriver(map.view()).findByType<kit::ui::Toolbar>();
        return toolbar && !toolbar->items().empty() ? toolbar->items().front() : nullptr;
    }

    static std::vector<std::shared_ptr<kit::ui::MapAnnotation>> annotations(MapViewController& map,
        MapAnnotationKind kind)
    {
        std::vector<std::shared_ptr<kit::ui::MapAnnotation>> found;
        for (const auto& annotation : mapOf(map)->annotations()) {
            if (annotation->kind() == kind)
                found.push_back(annotation);
        }
        return found;
    }

    // A pin is found by its annotation's title, which holds the member's key exactly as the reply
    // spelled it, not a parsed number. The result is null if no member pin has that title.
    static std::shared_ptr<kit::ui::MapAnnotationView> pin(MapViewController& map, const std::string& uid)
    {
        for (const auto& annotation : annotations(map, MapAnnotationKind::Custom)) {
            if (annotation->title() == uid)
                return mapOf(map)->viewForAnnotation(annotation);
        }
        return nullptr;
    }

    // The avatar drawn over a member's pin; none while it shows the bare pin.
    static std::shared_ptr<kit::ui::Image> avatarOf(kit::ui::MapAnnotationView& view)
    {
        auto avatar = std::dynamic_pointer_cast<MapPinAvatarView>(view.viewWithTag(MapViewController::kPinAvatarTag));
        return avatar ? avatar->avatar() : nullptr;
    }

    static bool spinning(const kit::ui::MapAnnotationView& view)
    {
        auto spinner = std::dynamic_pointer_cast<kit::ui::ActivityIndicatorView>(
            const_cast<kit::ui::MapAnnotationView&>(view).viewWithTag(MapViewController::kPinSpinnerTag));
        return spinner && spinner->isAnimating();
    }

    static std::shared_ptr<kit::ui::AlertView> alert()
    {
        // Null both when nothing is shown and when the top view is something other than an alert.
        return std::dynamic_pointer_cast<kit::ui::AlertView>(kit::ui::AlertPresenter::shared().topView());
    }

    static void dismissAlerts()
    {
        auto& alerts = kit::ui::AlertPresenter::shared();
        // Alerts can be stacked, so the loop removes the top one until none is left. One left
        // behind would be taken for the next step's alert.
        while (auto shown = alerts.topView())
            alerts.remove(*shown);
    }

    std::string areaReply = kTwoMembers;
    std::string groupReply = R"({"retcode":1,"sucnum":2})";
};

TEST_F(MapViewControllerTest, theVisibleAreaIsSearchedAndItsMembersBecomePinsAndRows)
{
    locate(39.9, 116.4);
    auto map = open();
    EXPECT_EQ(map->title(), text("square_map_title"));
    EXPECT_EQ(map->adTag(), 501);
    EXPECT_EQ(mapOf(*map)->region().center, (kit::ui::MapCoordinate { 39.9, 116.4 }));
    EXPECT_EQ(mapOf(*map)->region().span, (kit::ui::MapSpan { 0.05, 0.05 }));

    auto sent = queries(kAreaPath);
    ASSERT_EQ(sent.size(), 1u);
    // `rfind` with position 0 tests for a prefix: it gives 0 only if the query starts with this
    // text.
    EXPECT_EQ(sent[0].rfind("uid=4242&token=t1&topRight=", 0), 0u) << sent[0];
    EXPECT_TRUE(sent[0].ends_with("&p=1")) << sent[0];
    // The corners under the map's top-right and bottom-left points, longitude first.
    auto topRight = corner(sent[0], "topRight"), bottomLeft = corner(sent[0], "bottomLeft");
    ASSERT_TRUE(topRight.is_object() && bottomLeft.is_object()) << sent[0];
    EXPECT_EQ(topRight.begin().key(), "lng");
    auto visible = mapOf(*map)->visibleMapRect();
    // The corners travel as decimal text and come from screen points, so they are compared with a
    // small tolerance.
    EXPECT_NEAR(topRight["lat"].get<double>(), visible.north(), 1e-6);
    EXPECT_NEAR(topRight["lng"].get<double>(), visible.east(), 1e-6);
    EXPECT_NEAR(bottomLeft["lat"].get<double>(), visible.south, 1e-6);
    EXPECT_NEAR(bottomLeft["lng"].get<double>(), visible.west, 1e-6);

    ASSERT_EQ(map->entries().size(), 2u);
    const auto& ann = map->entries()[0];
    const auto& bo = map->entries()[1];
    // Uid 31 comes before 17, so the rows are not sorted by number.
    EXPECT_EQ(ann->uid, 31u) << "in the reply's order";
    EXPECT_EQ(ann->age, 27u);
    // Ann is 0.01 degrees north and east of the start, about 1.11 km and 0.85 km at this latitude,
    // which makes about 1.40 km in a straight line.
    EXPECT_NEAR(ann->distance, 1.41, 0.05) << "kilometres from the start";
    // Bo's entry has no age, and 18 takes its place.
    EXPECT_EQ(bo->age, 18u);
    EXPECT_EQ(map->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(shownTip(map.get()).empty()) << "the waiting box is closed";

    auto pins = annotations(*map, MapAnnotationKind::Custom);
    ASSERT_EQ(pins.size(), 2u);
    EXPECT_EQ(pins[1]->coordinate(), (kit::ui::MapCoordinate { 0, 0 })) << "a member without loc";
    auto boPin = pin(*map, "17");
    ASSERT_TRUE(boPin);
    EXPECT_EQ(boPin->image()->name(), "map_man");
    // Half the picture's height upwards puts its bottom edge, not its middle, on the member's
    // coordinate.
    EXPECT_EQ(boPin->centerOffset().y, -boPin->image()->size().height / 2);
    EXPECT_FALSE(spinning(*boPin)) << "nothing to wait for without an avatar";
    EXPECT_FALSE(avatarOf(*boPin));

    // Ann's avatar arrives, once, and is drawn over her pin: the pin keeps the shared pin picture
    // and draws the avatar the photo cache keeps, so that no pin holds a picture of its own.
    auto annPin = pin(*map, "31");
    ASSERT_TRUE(annPin);
    // Compares pointers, not pixels: the pin must hold the same image object that `imageNamed`
    // returns.
    EXPECT_EQ(annPin->image(), kit::ui::Image::imageNamed("map_woman"));
    EXPECT_FALSE(spinning(*annPin));
    ASSERT_TRUE(ann->avatarImage);
    // The same pointer again: the row's member and the pin share one decoded avatar, and the
    // single request below shows it was fetched once for both.
    EXPECT_EQ(avatarOf(*annPin), ann->avatarImage);
    EXPECT_EQ(fake.requestsTo("/31.png").size(), 1u);
}

TEST_F(MapViewControllerTest, aFailedAvatarStopsItsPinWaiting)
{
    locate(39.9, 116.4);
    // Only the area search succeeds here; Ann's avatar gets a 404. The spinner must stop all the
    // same, leaving the plain pin picture.
    fake.respondWith([this](const FakeRequest& request) {
        return request.path == kAreaPath ? FakeReply::json(areaReply) : FakeReply::bytes("", "text/html", 404);
    });
    auto map = open();
    auto annPin = pin(*map, "31");
    ASSERT_TRUE(annPin);
    EXPECT_EQ(annPin->image()->name(), "map_woman");
    EXPECT_FALSE(avatarOf(*annPin));
    EXPECT_FALSE(spinning(*annPin));
}

TEST_F(MapViewControllerTest, everyPinGetsItsAvatarWhateverItsUidTextLooksLike)
{
    // Keys that read as another number, or as none, once named the wrong pin.
    const std::vector<std::string> keys { "0123", "2147483648", "3000000000", "-5", " 12", "abc" };
    kit::Value node = kit::Value::object();
    // Each member gets an avatar address of its own, so every pin depends on a separate download
    // reaching it.
    for (size_t i = 0; i < keys.size(); ++i)
        node[keys[i]] = { { "sex", "f" }, { "avatar", "http://img.test/a" + std::to_string(i) + ".png" } };
    areaReply = kit::Value { { "code", 0 }, { "node", node } }.dump();
    fake.respondWith([this](const FakeRequest& request) {
        if (request.path == kAreaPath)
            return FakeReply::json(areaReply);
        return FakeReply::bytes(pngBytes(), "image/png");
    });
    locate(39.9, 116.4);
    auto map = open();

    for (const auto& key : keys) {
        SCOPED_TRACE("\"" + key + "\"");
        auto memberPin = pin(*map, key);
        ASSERT_TRUE(memberPin);
        EXPECT_FALSE(spinning(*memberPin));
        EXPECT_TRUE(avatarOf(*memberPin)) << "the avatar is drawn over the pin";
    }
    // The member objects must receive the pictures as well as the pins, since the list rows draw
    // from them.
    for (const auto& member : map->entries())
        EXPECT_TRUE(member->avatarImage) << member->uid;
}

// A result holds dozens of avatars: each is kept no larger than covering a row's 55 x 67 points
// (110 x 134 pixels here) needs, reduced by a whole factor with its shape kept.
TEST_F(MapViewControllerTest, avatarsAreKeptNoLargerThanTheMapDrawsThem)
{
    fake.respondWith([this](const FakeRequest& request) {
        if (request.path == kAreaPath)
            return FakeReply::json(areaReply);
        return FakeReply::bytes(pngBytes(320), "image/png");
    });
    locate(39.9, 116.4);
    auto map = open();
    ASSERT_FALSE(map->entries().empty());
    const auto& avatar = map->entries()[0]->avatarImage;
    ASSERT_TRUE(avatar);
    // 320 pixels halved is 160, which still covers 134. Dividing by 3 would give about 107, too
    // small, so 2 is the largest whole factor allowed.
    EXPECT_EQ(avatar->pixelWidth(), 160);
    EXPECT_EQ(avatar->pixelHeight(), 160);
}

// However large the avatar came, the pin shows it alike: the same rounded square.
TEST_F(MapViewControllerTest, everyAvatarSizeMakesTheSamePin)
{
    // A square of one opaque red shade, so scaling cannot change its colour and any difference
    // must come from the shape or the edges.
    auto solid = [](int side) {
        auto avatar = std::make_shared<kit::ui::Image>(side, side, 1);
        for (size_t i = 0; i < avatar->rgba().size(); i += 4) {
            avatar->rgba()[i] = 200;
            avatar->rgba()[i + 3] = 255;
        }
        return avatar;
    };
    auto drawnWith = [&solid](int side) {
        auto view = MapPinAvatarView::create({ 0, 0, 55, 55 }, 2.5);
        view->setAvatar(solid(side));
        // 55 points painted at scale 2 give the 110 pixels expected below.
        return kit::ui::ViewPainter::ofView(*view, 2);
    };
    auto expected = drawnWith(320);
    ASSERT_TRUE(expected);
    EXPECT_EQ(expected->pixelWidth(), 110);
    EXPECT_EQ(expected->pixelAt(0, 0)[3], 0) << "a rounded corner";
    EXPECT_EQ(expected->pixelAt(55, 55), (std::array<std::uint8_t, 4> { 200, 0, 0, 255 }));
    // 100 is smaller than the 110 pixels drawn and has to be enlarged, 220 is exactly twice as
    // large, and 160 is the size kept from a 320 pixel avatar.
    for (int side : { 100, 160, 220 }) {
        SCOPED_TRACE(side);
        auto drawn = drawnWith(side);
        ASSERT_TRUE(drawn);
        ASSERT_EQ(drawn->rgba().size(), expected->rgba().size());
        int different = 0;
        // Colour bytes may differ by up to 2, which leaves room for rounding when scaling;
        // anything more counts as a different pin.
        for (size_t i = 0; i < drawn->rgba().size(); ++i)
            different += std::abs(int(drawn->rgba()[i]) - int(expected->rgba()[i])) > 2;
        EXPECT_EQ(different, 0);
    }
}

TEST_F(MapViewControllerTest, theMapSearchesAgainOnlyOnceItHasLeftTheSearchedArea)
{
    locate(39.9, 116.4);
    auto map = open();
    ASSERT_EQ(queries(kAreaPath).size(), 1u);
    auto shownMap = mapOf(*map);
    const auto size = shownMap->bounds().size;

    // A third of the width leaves two thirds of the searched area in view, so even a long wait
    // starts no search.
    shownMap->panBy({ size.width / 3, 0 });
    advance(2);
    EXPECT_EQ(queries(kAreaPath).size(), 1u) << "still overlapping";

    // Two widths take the map right out of the searched area, which starts the wait before a new
    // search.
    shownMap->panBy({ size.width * 2, 0 });
    advance(0.6);
    shownMap->panBy({ 0, size.height * 2 });
    // By now 1.5 seconds have passed since the first move but only 0.9 since the second. The
    // following 0.2 brings that to 1.1, so the search starts between 0.9 and 1.1 seconds after the
    // last move.
    advance(0.9);
    EXPECT_EQ(queries(kAreaPath).size(), 1u) << "the second move restarted the wait";
    advance(0.2);
    ASSERT_EQ(queries(kAreaPath).size(), 2u);
    auto topRight = corner(queries(kAreaPath)[1], "topRight");
    EXPECT_NEAR(topRight["lat"].get<double>(), shownMap->visibleMapRect().north(), 1e-6) << "the area now shown";
    EXPECT_NEAR(topRight["lng"].get<double>(), shownMap->visibleMapRect().east(), 1e-6);
    EXPECT_NE(std::find(events().begin(), events().end(), "MapNext"), events().end());
    // The second reply names the same two members, so keeping the old pins would give four.
    EXPECT_EQ(annotations(*map, MapAnnotationKind::Custom).size(), 2u) << "the old pins made way for the new";
}

TEST_F(MapViewControllerTest, noMembersOrAFailedSearchLeavesNoPinsAndSaysWhy)
{
    // A null `tipText` means the tip is not checked in that case, while an empty one only requires
    // that some tip is shown.
    struct Case {
        const char* name;
        std::optional<std::string> reply; // None: the request fails.
        const char* tipText;              // Empty: the request layer's text.
        const char* placeholder;
    } cases[] = {
        { "code 1", R"({"code":1})", "square_map_noMatch", "square_map_noMatch" },
        { "no keys", R"({"code":0,"node":{}})", nullptr, "square_map_noMatch" },
        { "transport", std::nullopt, "", "connect_err_list" },
    };
    locate(39.9, 116.4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        fake.respondWith([&c](const FakeRequest&) {
            return c.reply ? FakeReply::json(*c.reply) : FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet);
        });
        auto map = open();
        // The map opens first, so the screen is switched to the list before its placeholder is
        // examined.
        map->changeToMapOrList();
        EXPECT_TRUE(annotations(*map, MapAnnotationKind::Custom).empty());
        EXPECT_TRUE(map->entries().empty());
        if (c.tipText && *c.tipText) {
            EXPECT_EQ(shownTip(map.get()), text(c.tipText));
        } else if (c.tipText) {
            EXPECT_FALSE(shownTip(map.get()).empty());
        }
        EXPECT_FALSE(map->tableView()->isHidden()) << "the list shows";
        EXPECT_EQ(placeholderText(*map), text(c.placeholder));
        // The button names the view it leads to, so it offers the map while the list is showing.
        EXPECT_EQ(map->navigationItem()->rightBarButtonItem()->title(), text("square_map_mapModel"));
        // The alert presenter is shared, so a tip left open would be seen by the next case.
        dismissAlerts();
    }
}

TEST_F(MapViewControllerTest, aDroppedPinIsLabelledWithItsAddressAndTheMapSearchesAroundIt)
{
    locate(39.9, 116.4);
    auto map = open();
    map->geocoderStart({ 39.93, 116.5 });
    // Both calls come before `run`, so the second pin replaces the first while its address lookup
    // may still be pending, and only the later address may appear.
    map->geocoderStart({ 39.9289, 116.416 }); // A second pin replaces the first.
    run();
    auto dropped = annotations(*map, MapAnnotationKind::Point);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0]->title(), "Pin dropped at this place");
    EXPECT_EQ(dropped[0]->subtitle(), "Dongcheng, Beijing, China");
    EXPECT_EQ(mapOf(*map)->centerCoordinate(), (kit::ui::MapCoordinate { 39.9289, 116.416 }));

    advance(1.0);
    // At least two, because the number of searches the two pins cause is not fixed here.
    EXPECT_GE(queries(kAreaPath).size(), 2u) << "the area around the pin is searched";
    ASSERT_FALSE(map->entries().empty());
    // Measured from the dropped pin Ann would be about 2.2 km away, so 1.41 shows that distances
    // still count from the starting position.
    EXPECT_NEAR(map->entries()[0]->distance, 1.41, 0.05) << "distances keep their origin";
    EXPECT_EQ(annotations(*map, MapAnnotationKind::Point).size(), 1u) << "a new search keeps the pin";

    // Tapping the pin opens nothing; tapping a member opens the profile.
    ASSERT_TRUE(driver.tap(mapOf(*map)->viewForAnnotation(dropped[0])));
    run();
    EXPECT_TRUE(opened.empty());
    // The member's pin is looked up again here because the new search has replaced the earlier
    // ones.
    ASSERT_TRUE(driver.tap(pin(*map, "31")));
    run();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->request.screen, "UserInfoViewController");
    // The profile is told the same number that the map uses as its `adTag`.
    EXPECT_EQ(opened[0]->request.comeFrom, 501u);
    EXPECT_EQ(events().back(), "MapProfile");
}

TEST_F(MapViewControllerTest, aLongPressDropsOnePin)
{
    locate(39.9, 116.4);
    auto map = open();
    // The press goes through the map view itself, whereas the test above calls `geocoderStart`
    // directly.
    ASSERT_TRUE(driver.longPress(mapOf(*map), 2));
    run();
    EXPECT_EQ(annotations(*map, MapAnnotationKind::Point).size(), 1u);
}

TEST_F(MapViewControllerTest, theGroupGreetingSkipsRecentOnesCapsAtFiftyAndRemembers)
{
    std::string node;
    for (int uid = 1001; uid <= 1080; ++uid)
        node += (node.empty() ? "" : ",") + kit::format(R"("%d":{"sex":"f"})", uid);
    areaReply = R"({"code":0,"node":{)" + node + "}}";
    // Two of the 80 members were already greeted by user 4242, which leaves 78 to choose from.
    ZelmoraLocalData::saveSentUsers({ "1001", "1002" }, "4242");
    locate(39.9, 116.4);
    auto map = open();
    ASSERT_EQ(map->entries().size(), 80u);

    groupReply = R"({"retcode":0})";
    map->salutationPressed();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), text("intimate_qunfa"));
    // 78 are left, but one greeting reaches at most 50, and the question names that capped number.
    EXPECT_EQ(alert()->message(), kit::format(text("mail_more_tip_f").c_str(), 50));
    ASSERT_TRUE(driver.pressAlertButton(text("ok")));
    run();
    auto sent = queries(kGroupPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind("from=4242&to={0:'1003',1:'1004',", 0), 0u) << sent[0];
    // The indexes start at 0, so the fiftieth recipient has index 49 and uid 1003 + 49 = 1052.
    EXPECT_NE(sent[0].find(",49:'1052'}&token=t1&clientid=11&src=3"), std::string::npos) << sent[0];
    EXPECT_EQ(shownTip(map.get()), text("mail_more_sending_failed"));
    EXPECT_NE(std::find(events().begin(), events().end(), "SendGroupMap"), events().end());

    groupReply = R"({"retcode":1,"sucnum":50})";
    // The failed attempt must not mark anyone as greeted: the same 50 are sent again, and only
    // this success is remembered. Otherwise fewer than 28 would be left below.
    map->salutationPressed();
    ASSERT_TRUE(driver.pressAlertButton(text("ok")));
    run();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), kit::format(text("mail_more_send_result_format").c_str(), 50));
    dismissAlerts();

    // The next 28 are still new; once they are greeted too nobody is left.
    map->salutationPressed();
    EXPECT_EQ(alert()->message(), kit::format(text("mail_more_tip_f").c_str(), 28));
    ASSERT_TRUE(driver.pressAlertButton(text("cancel")));
    // The two requests are the failed and the successful attempt from before.
    EXPECT_EQ(queries(kGroupPath).size(), 2u) << "cancel sends nothing";
    std::vector<std::string> rest;
    for (int uid = 1053; uid <= 1080; ++uid)
        rest.push_back(std::to_string(uid));
    // Stored directly instead of sent, which empties the remaining 28 and brings up the message
    // that nobody is left.
    ZelmoraLocalData::saveSentUsers(rest, "4242");
    map->salutationPressed();
    EXPECT_EQ(alert()->message(), text("mail_more_send_none"));
}

TEST_F(MapViewControllerTest, aRowGreetsItsMemberAndAPurchaseSendsTheGreetingAgain)
{
    locate(39.9, 116.4);
    auto map = open();
    map->changeToMapOrList();
    run();
    // Row 1 is Bo, uid 17, the second member of the reply.
    auto cell = std::dynamic_pointer_cast<UserInfoCell>(map->tableView()->cellForRowAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver.tap(cell->sendFate()));
    run();
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0]->settings.toSayHiUid, 17u);
    EXPECT_EQ(senders[0]->settings.toSayHiCatalog, 101u);
    // The fake sender sends nothing by itself, so the test reports the success through the
    // screen's callback.
    map->sendFateSuccessed(*senders[0], 17, 101);
    EXPECT_TRUE(map->entries()[1]->hasSendFate);
    // The cell is fetched again so that the check sees the row as it is after the update, not the
    // object held from before.
    cell = std::dynamic_pointer_cast<UserInfoCell>(map->tableView()->cellForRowAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->sendFate()->isEnabled());
    auto other = std::dynamic_pointer_cast<UserInfoCell>(map->tableView()->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->sendFate()->isEnabled()) << "only the greeted row";

    // `error` chooses the callback: none means the purchase succeeded. `resend` is the parameter
    // text expected on the repeated greeting, or none if no greeting may follow.
    struct Case {
        const char* type;
        std::optional<std::string> error;
        std::optional<std::string> resend;
    } cases[] = {
        { "stamp", std::nullopt, "&self_pay=1" },
        { "preferential", "-91", "&self_pay=1&fxbc=1&delay=1" },
        { "golden", "-2", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Emptied for each case so that the count below covers only the greeting this purchase
        // caused.
        senders.clear();
        FakePurchaseEngine engine(0);
        auto product = std::make_shared<ProductInfo>();
        product->type = c.type;
        if (c.error)
            map->purchaseFailed(engine, product, *c.error);
        else
            map->purchaseSuccessed(engine, product);
        run();
        ASSERT_EQ(senders.size(), c.resend ? 1u : 0u);
        if (c.resend) {
            EXPECT_EQ(senders[0]->settings.additionalParams.text(), *c.resend);
            // The screen still knows the last uid and catalogue although that greeting had already
            // succeeded, so a purchase needs no new tap on the row.
            EXPECT_EQ(senders[0]->settings.toSayHiUid, 17u);
            EXPECT_EQ(senders[0]->settings.toSayHiCatalog, 101u);
            // Ends the repeated greeting with a failure before the next case. The following case
            // still expects uid 17, so a failure does not forget the member either.
            map->sendFateFailed(*senders[0], 17, 101, "", 0);
        }
    }
}

TEST_F(MapViewControllerTest, aVisitorIsSentToSignInInsteadOfWaitingForEver)
{
    signOut();
    locate(39.9, 116.4);
    auto map = open();
    // A visitor with a known position still sends no search. The sign-in screen is requested
    // exactly once, and no waiting box is left open.
    EXPECT_TRUE(queries(kAreaPath).empty());
    EXPECT_EQ(frame->logins, (std::vector<unsigned> { 501 }));
    EXPECT_TRUE(shownTip(map.get()).empty());
}

TEST_F(MapViewControllerTest, withoutAPositionTheMapStartsAtTheHomeCity)
{
    // `locate` is not called here, so the start has to be worked out from the member's stored
    // region and city codes.
    me->location = "44";
    me->subLocation = "4401";
    ShareData::sharedInstance().deviceInfo()->appLang = "en";
    auto map = open();
    auto sent = queries(kAreaPath);
    // Exactly one request means that no search went out for a provisional area before the city's
    // position was known.
    ASSERT_EQ(sent.size(), 1u) << "searched once the city is found";
    EXPECT_NEAR(mapOf(*map)->region().center.latitude, 23.1, 0.3);
    // A city is a far coarser start than a measured position, so the span is 10 degrees instead of
    // 0.05.
    EXPECT_EQ(mapOf(*map)->region().span, (kit::ui::MapSpan { 10, 10 }));
}

TEST_F(MapViewControllerTest, withLocationServicesOffTheOwnPositionButtonStaysOff)
{
    kit::services::LocationService::shared().setServicesEnabled(false);
    // A position is known here, so the disabled button follows from the services being off and not
    // from a missing location.
    locate(39.9, 116.4);
    auto map = open();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), text("open_location"));
    ASSERT_TRUE(ownPositionItem(*map));
    EXPECT_FALSE(ownPositionItem(*map)->isEnabled());
    // Turning the services on later, with the screen already open, does not enable the button.
    kit::services::LocationService::shared().setServicesEnabled(true);
    dismissAlerts();
    run();
    EXPECT_FALSE(ownPositionItem(*map)->isEnabled());
}

// The centred map still runs an area search, then makes sure its own member is present. Member 31
// is in the reply and must not be added twice, giving 2 pins; member 99 is not, so it is added as
// the third.
TEST_F(MapViewControllerTest, theCentredMapShowsItsMemberOnceAtTheCentre)
{
    struct Case {
        const char* name;
        uint32_t member;
        size_t pins;
        bool inMap;
    } cases[] = {
        { "among the results", 31, 2, true },
        { "not among them", 99, 3, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also forgets the recorded requests, which is why each case can expect exactly one
        // search.
        fake.clear();
        // Every request gets the area reply, even those for avatars, which this test does not look
        // at.
        fake.respondWith([this](const FakeRequest&) { return FakeReply::json(areaReply); });
        auto member = std::make_shared<UserInfo>();
        member->uid = c.member;
        member->sex = "f";
        // Any value other than 0 will do; it must be reset for a member that is added at the
        // centre.
        member->distance = 5;
        auto centred = CenterMapViewController::create();
        centred->setCurrentUser(member);
        centred->setCenterLocation({ 31.2, 121.5 });
        open(centred);
        EXPECT_EQ(mapOf(*centred)->region().center, (kit::ui::MapCoordinate { 31.2, 121.5 }));
        EXPECT_EQ(queries(kAreaPath).size(), 1u);
        EXPECT_EQ(annotations(*centred, MapAnnotationKind::Custom).size(), c.pins);
        EXPECT_EQ(centred->entries().size(), c.pins);
        if (!c.inMap) {
            // The added member comes last and is the very object passed in, not a copy built from
            // a reply.
            EXPECT_EQ(centred->entries().back(), member);
            EXPECT_EQ(member->distance, 0);
            EXPECT_EQ(annotations(*centred, MapAnnotationKind::Custom).back()->coordinate(),
                (kit::ui::MapCoordinate { 31.2, 121.5 }));
        }
        EXPECT_TRUE(centred->tableView()->isHidden());
    }

    fake.clear();
    // With neither a member nor a centre set there is no area to search, so the screen reports the
    // missing location and sends no request.
    auto nowhere = CenterMapViewController::create();
    open(nowhere);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), text("get_location_failed"));
    EXPECT_TRUE(queries(kAreaPath).empty());
}

} // namespace
} // namespace zelmora::testing
