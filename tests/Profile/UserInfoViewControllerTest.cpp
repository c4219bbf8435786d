/*
 * Tests the profile page of a member, from the requests sent on opening to the actions that lead
 * on from it. A test puts replies for the profile, photos, distance and recommendations into the
 * fixture's table, opens a page for a member object and reads the outcome from the queries, the
 * views or that same member, which the page fills in. Greetings are caught as recorded senders
 * whose results the test delivers by hand, as it does for purchases. Tests that open several pages
 * go back to the root between cases.
 */
#include "Profile/UserInfoViewController.h"

#include "Custom/PhotoCell.h"
#include "Custom/PhotoThumbnailView.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/PurchaseEngine.h"
#include "Modal/Photo.h"
#include "Modal/ProductInfo.h"
#include "Profile/TrustViewController.h"
#include "Profile/UserInfoActionBar.h"
#include "Profile/UserInfoLayout.h"
#include "Profile/UserInfoRecommendView.h"
#include "tests/Common/EmptyContentTestSupport.h"
#include "tests/Parent/FakePurchaseEngine.h"
#include "tests/Profile/ProfilePageTestSupport.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/ViewPainter.h"

using kit::testing::FakeReply;

namespace zelmora::testing {
namespace {

constexpr const char* kProfilePath = "/uic/infoquery.php";
constexpr const char* kPhotoPath = "/photo/http_get.php";
constexpr const char* kDistancePath = "/geo/distance.php";
constexpr const char* kRecommendPath = "/geo/MemberRecommendation.php";
constexpr const char* kMailPath = "/msg/send.php";
constexpr const char* kAppPath = "/app.php";
// The queries are compared as whole text, so both the numbers and their order count here.
constexpr const char* kTypes
    = "[2,3,4,5,6,100,101,102,103,104,105,106,107,111,112,113,114,116,117,118,119,120,121,122,123,124,125,127,128,"
      "129,130,131,132,133,134,135,136,137,145,146,147,148,149,150,151,153,154,155,156,160,163,179,180,181,182,184,"
      "185,186,187,206,221,231,232,233,234,236,237,238,239]";

// A good profile reply for a woman with the given extra fields.
std::string profileReply(const std::string& extra = {})
{
    // The extra fields bring their own leading comma, as in ,"4":10, because they are appended
    // directly behind the last fixed field.
    return R"({"retcode":1,"userinfo":{"2":"f","3":"Lina","5":"0412","6":"1995","100":"11","101":"1105","112":165,)"
           R"("206":1,"221":"","231":"Hi there","232":[2],"233":1700000000,"234":false,"239":false)"
        + extra + "}}";
}

// The overloads let a test pass a prepared reply or plain JSON text; a string literal has its own
// exact match.
FakeReply asReply(FakeReply reply) { return reply; }
FakeReply asReply(const std::string& json) { return FakeReply::json(json); }
FakeReply asReply(const char* json) { return FakeReply::json(json); }

} // namespace

// The constructor prepares four good replies, so a test states just the one it wants to differ.
// They have to be changed before the page is opened, as that is when its requests go out.
class UserInfoViewControllerTest : public ProfilePageTest {
protected:
    UserInfoViewControllerTest()
    {
        replies[kProfilePath] = FakeReply::json(profileReply());
        // The album is JSON inside a JSON string, hence the doubled escapes: "msg" has to be
        // parsed a second time to get the list of addresses.
        replies[kPhotoPath] = FakeReply::json(R"({"retcode":1,"msg":"[\"http://p/1/abc_iphone.jpg\"]"})");
        replies[kDistancePath] = FakeReply::json(R"({"code":0,"dis":3.5})");
        replies[kRecommendPath]
            = FakeReply::json(R"({"retcode":1,"data":[{"uid":91,"posid":"p91","info":{"2":"f","221":""}}]})");
    }

    // The second argument is the entrance the page was opened from. It decides the source number
    // sent to the server and some of the tips and buttons.
    std::shared_ptr<UserInfoViewController> openThem(uint32_t comeFrom = 2)
    {
        return std::dynamic_pointer_cast<UserInfoViewController>(open(them, comeFrom));
    }
    // The button of the action bar tagged `tag` (301 gift, 302 mail, 303 greeting, 304 more).
    std::shared_ptr<kit::ui::Button> actionButton(int tag) const
    {
        // Null if no view has the tag or if the tagged view is not a button.
        return std::dynamic_pointer_cast<kit::ui::Button>(driver.findByTag(tag));
    }
    static bool refreshShown(const UserInfoViewController& page)
    {
        // The cast is there because navigationItem() is not a const method; nothing is changed
        // through it.
        auto item = const_cast<UserInfoViewController&>(page).navigationItem()->rightBarButtonItem();
        // The same place holds the spinner while requests are out, so the presence of an item is
        // not enough: it has to be the system refresh item.
        return item && item->systemItem() == kit::ui::BarButtonSystemItem::Refresh;
    }
    // The page's table (the recommendation strip in its footer is a table too, found after it).
    std::shared_ptr<kit::ui::TableView> table() const { return driver.findByType<kit::ui::TableView>(); }
    // Whether the photo strip says the member has no photos.
    bool showsNoPhotos() const { return driver.findByImage("no_photo_list") != nullptr; }

    // Shared with the page that openThem() opens, so whatever the page writes into its member is
    // visible here without asking the page.
    std::shared_ptr<UserInfo> them = [] {
        auto member = std::make_shared<UserInfo>();
        member->uid = kThem;
        return member;
    }();
};

TEST_F(UserInfoViewControllerTest, openingSendsTheRequestsOfEachKindOfPage)
{
    struct Case {
        const char* name;
        bool signedIn;
        bool self;
        bool located;
        float knownDistance;
        bool knownPhotos;
        const char* posid;
        uint32_t comeFrom;
        std::string profile;
        std::vector<std::string> photos;
        std::vector<std::string> distance;
        std::string recommend;
    };
    // The common start of the queries about member 77 by the signed-in member 4242.
    const std::string other = std::string("q_uid=77&userinfotypes=") + kTypes + "&token=t1&uid=4242";
    // Known photos spare the request on another member's page but not on the own one. The distance
    // is asked for when the device has a position and no distance is known, so neither the
    // unlocated own page nor the member at 2.5 sends it. The visitor has uid 0 and an empty token.
    // The tracking text "p 9&x" has to be escaped to p%209%26x, or its ampersand would start a new
    // parameter.
    const Case cases[] = {
        { "visitor", false, false, true, 0, false, "", 6,
            std::string("q_uid=77&userinfotypes=") + kTypes + "&token=&uid=0&src=0&clientid=11&popup=1&ifself=0",
            { "looked_uid=77&type=photo&access=0&clientid=11&screenwidth=640" },
            { "uid=77&loc=%7B%22lng%22:116.400000,%22lat%22:39.900000%7D" },
            "uid=0&clientid=11&channelid=1&ver=2.0&infos=[2,7,6,221]&location=1&count=9&token=" },
        { "own page with known photos", true, true, false, 0, true, "", 6,
            std::string("q_uid=4242&userinfotypes=") + kTypes + "&token=t1&uid=4242&src=0&clientid=11&popup=0&ifself=1",
            { "looked_uid=4242&type=photo&access=1&uid=4242&token=t1&clientid=11&screenwidth=640" }, {},
            "uid=4242&clientid=11&channelid=1&ver=2.0&infos=[2,7,6,221]&location=1&count=9&token=t1" },
        { "another member from a recommendation, photos and distance known", true, false, true, 2.5, true, "p 9&x", 2,
            other + "&src=2&clientid=11&popup=1&ifself=0&posid=p%209%26x", {}, {},
            "uid=4242&clientid=11&channelid=1&ver=2.0&infos=[2,7,6,221]&location=1&count=9&token=t1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.signedIn)
            signOut();
        // The position is device-wide and set anew for each case. The visitor's query writes it
        // with six decimals, so 116.4 is sent as 116.400000.
        auto device = share().deviceInfo();
        device->appVer = "2.0";
        device->locationed = c.located;
        device->longitude = 116.4;
        device->latitude = 39.9;
        fake.clear();
        auto member = std::make_shared<UserInfo>();
        member->uid = c.self ? kMe : kThem;
        member->distance = c.knownDistance;
        member->trackInfoForServer = c.posid;
        if (c.knownPhotos)
            member->arrayPhotos = { std::make_shared<Photo>() };
        open(member, c.comeFrom);
        EXPECT_EQ(queriesTo(kProfilePath), std::vector<std::string> { c.profile });
        EXPECT_EQ(queriesTo(kPhotoPath), c.photos);
        EXPECT_EQ(queriesTo(kDistancePath), c.distance);
        EXPECT_EQ(queriesTo(kRecommendPath), std::vector<std::string> { c.recommend });
        navigation->popToRootViewControllerAnimated(false);
        // Undoes the signing out of the visitor case, as the later cases expect a signed-in
        // member.
        signInOverlayMember(me, kMe);
    }
}

TEST_F(UserInfoViewControllerTest, profileSourceFollowsTheEntrance)
{
    // Both 6 and 202 give source 0, while entrance 0 itself gives 1, so the two numbers must not
    // be mixed up.
    for (auto [comeFrom, src] : std::vector<std::pair<uint32_t, uint32_t>> { { 10, 4 }, { 2, 2 }, { 0, 1 }, { 1, 3 },
             { 6, 0 }, { 202, 0 } })
        EXPECT_EQ(ProfileRequests::profileSrc(comeFrom), src) << comeFrom;
}

TEST_F(UserInfoViewControllerTest, theReplyIsWrittenIntoTheOpenersMember)
{
    // Each of these fields already stands in the standard reply. The later one wins, which is how
    // the avatar address replaces the empty text and the status becomes 0.
    replies[kProfilePath] = FakeReply::json(
        profileReply(R"(,"221":"http://a/x.jpg","234":true,"239":true,"232":[999,2],"206":0,"233":-1)"));
    // The greeted flag is not part of the reply; it comes from the shared list of greeted members.
    share().addFateUser(kThem);
    // Without a position no distance is requested and the 3.5 below would not arrive.
    share().deviceInfo()->locationed = true;
    auto page = openThem();
    EXPECT_EQ(them->sex, "f");
    EXPECT_EQ(them->nickName, "Lina");
    EXPECT_EQ(page->title(), "Lina");
    EXPECT_EQ(them->birthday_year, "1995");
    // The age depends on today's date, so no exact number is expected.
    EXPECT_GT(them->age, 0u);
    EXPECT_EQ(them->location, "11");
    EXPECT_EQ(them->subLocation, "1105");
    EXPECT_EQ(them->height, 165u);
    EXPECT_EQ(them->avatarURL, "http://a/x.jpg");
    EXPECT_EQ(them->status, 0u);
    EXPECT_EQ(them->arrayService, (*kit::parseJson("[999,2]")));
    EXPECT_TRUE(them->isFriend);
    EXPECT_TRUE(them->isInMyReminderForSignin);
    EXPECT_TRUE(them->hasSendFate);
    EXPECT_EQ(them->lastLogin, text("user_info_header_tip_2"));
    EXPECT_FLOAT_EQ(them->distance, 3.5f);
    ASSERT_EQ(them->arrayPhotos.size(), 1u);
    // Both addresses are made from the one in the album: "_iphone" is dropped and the last letter
    // of the name replaced, so abc_iphone.jpg gives abt.jpg for the thumbnail and abd.jpg for the
    // large picture.
    EXPECT_EQ(them->arrayPhotos[0]->smallUrlStr, "http://p/1/abt.jpg");
    EXPECT_EQ(them->arrayPhotos[0]->largeUrlStr, "http://p/1/abd.jpg");
    auto strip = driver.findByType<UserInfoRecommendView>();
    ASSERT_TRUE(strip);
    // Asked through the table base class, to get the count the table itself works with.
    EXPECT_EQ(static_cast<kit::ui::TableView&>(*strip).numberOfRowsInSection(0), 1);
    EXPECT_FALSE(refreshShown(*page));
}

TEST_F(UserInfoViewControllerTest, lastLoginText)
{
    auto at = [](const char* json) { return kit::Value::parse(json); };
    // The number -1 is the one value for which the second argument matters here. The text "-1"
    // does not count as that number and falls back to the first tip, as a missing field does.
    EXPECT_EQ(UserInfoLayout::lastLoginText(at(R"({"233":-1})"), true), text("user_info_header_tip_2"));
    EXPECT_EQ(UserInfoLayout::lastLoginText(at(R"({"233":-1})"), false), text("user_info_header_tip_1"));
    EXPECT_EQ(UserInfoLayout::lastLoginText(at(R"({"233":"-1"})"), true), text("user_info_header_tip_1"));
    EXPECT_EQ(UserInfoLayout::lastLoginText(at(R"({})"), true), text("user_info_header_tip_1"));
    // The length of the written time is compared, not its digits, so the result does not depend on
    // the machine's time zone.
    EXPECT_EQ(UserInfoLayout::lastLoginText(at(R"({"233":0})"), true).size(), std::string("1970-01-01 00:00").size());
}

TEST_F(UserInfoViewControllerTest, tipsForMissingBlockedAndClosedMembers)
{
    struct Case {
        const char* name;
        uint32_t comeFrom;
        std::optional<std::string> reply; // None: the network fails.
        std::string tip;
    };
    // Entrance 202 is the search by member number, where a null or missing sex means that nobody
    // was found; from elsewhere the same reply gives no tip. Field 4 comes first: a null sex
    // together with 10 is reported as blacklisted. The values 10, 20 and -1 mean blacklisted, also
    // when written as text, while -2 and -3 mean closed.
    const Case cases[] = {
        { "no such member number", 202, R"({"retcode":1,"userinfo":{"2":null}})", text("search_uid_null") },
        { "no sex at all for a member number", 202, R"({"retcode":1,"userinfo":{"3":"Lina"}})",
            text("search_uid_null") },
        { "a blacklisted member number", 202, R"({"retcode":1,"userinfo":{"2":null,"4":10}})", text("blacklist_tip") },
        { "a closed member number", 202, R"({"retcode":1,"userinfo":{"4":-2}})", text("closelist_tip") },
        { "a null sex elsewhere is no tip", 2, R"({"retcode":1,"userinfo":{"2":null}})", "(hidden)" },
        { "no sex elsewhere is no tip", 2, R"({"retcode":1,"userinfo":{"3":"Lina"}})", "(hidden)" },
        { "blacklisted 10", 2, profileReply(R"(,"4":10)"), text("blacklist_tip") },
        { "blacklisted 20", 2, profileReply(R"(,"4":"20")"), text("blacklist_tip") },
        { "blacklisted -1", 2, profileReply(R"(,"4":-1)"), text("blacklist_tip") },
        { "closed -3", 2, profileReply(R"(,"4":-3)"), text("closelist_tip") },
        { "closed -2", 2, profileReply(R"(,"4":-2)"), text("closelist_tip") },
        { "refused", 2, R"({"retcode":0})", "(hidden)" },
        { "network", 2, std::nullopt, text("connect_err_list") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        replies[kProfilePath]
            = c.reply ? FakeReply::json(*c.reply) : FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet);
        // A new page for each case, because the placeholder belongs to the page and would
        // otherwise keep the text of the case before.
        auto page = openThem(c.comeFrom);
        EXPECT_EQ(placeholderText(*page), c.tip);
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(UserInfoViewControllerTest, theRequestThatFinishesLastDecidesTheRefreshButton)
{
    struct Case {
        const char* name;
        FakeReply profile;
        FakeReply photos;
        bool refresh;
        bool hasPhotos; // The strip does not say there are none.
    };
    // The two-second delay fixes which reply comes last. A late refusal of the photos brings the
    // refresh button although the profile was good, and so does a late network failure. An empty
    // album counts as a good answer and brings none, though the strip then says that there are no
    // photos.
    const Case cases[] = {
        { "profile fails last", FakeReply::json(R"({"retcode":-5})").after(2), FakeReply::json(R"({"retcode":1,"msg":""})"),
            true, false },
        { "photos fail after a good profile", FakeReply::json(profileReply()),
            FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet).after(2), true, true },
        { "photo refusal after a good profile", FakeReply::json(profileReply()),
            FakeReply::json(R"({"retcode":0})").after(2), true, false },
        { "empty album last", FakeReply::json(profileReply()), FakeReply::json(R"({"retcode":1,"msg":""})").after(2),
            false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        replies[kProfilePath] = asReply(c.profile);
        replies[kPhotoPath] = asReply(c.photos);
        auto page = openThem();
        EXPECT_NE(page->navigationItem()->rightBarButtonItem(), nullptr) << "the spinner while one is out";
        EXPECT_FALSE(refreshShown(*page));
        // Long enough for the reply held back for two seconds to have arrived.
        advance(2.5);
        EXPECT_EQ(refreshShown(*page), c.refresh);
        EXPECT_EQ(!showsNoPhotos(), c.hasPhotos) << "kept over a network failure";
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(UserInfoViewControllerTest, theRefreshButtonRunsTheQueryAgainWithoutThePhotoRequest)
{
    // The profile itself succeeds; a recommendation request that fails one second later is enough
    // to bring the refresh button this test needs.
    replies[kRecommendPath] = asReply(FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet).after(1));
    auto page = openThem();
    advance(1);
    ASSERT_TRUE(refreshShown(*page));
    page->navigationItem()->rightBarButtonItem()->performAction();
    run();
    // One query from the opening and one from the button. The refresh follows the same rule as
    // opening: another member's known photos are not asked for again.
    EXPECT_EQ(queriesTo(kProfilePath).size(), 2u);
    EXPECT_EQ(queriesTo(kPhotoPath).size(), 1u) << "the photos known from the first reply are laid out again";
    auto photos = driver.findByType<PhotoThumbnailView>();
    ASSERT_TRUE(photos);
    EXPECT_EQ(photos->thumbnailsArray().size(), 1u);
}

// A refresh of the own page brings new photo objects: the thumbnails already loaded stay shown
// without a second download, and only a photo not loaded yet is fetched.
TEST_F(UserInfoViewControllerTest, aRefreshOfTheOwnPageKeepsItsThumbnailsAndFetchesOnlyNewOnes)
{
    // A guard object rather than two plain calls, because a failing ASSERT leaves the test at once
    // and the process-wide mode still has to be reset.
    struct InlineWork {
        InlineWork() { kit::DispatchQueue::setInlineMode(true); }
        ~InlineWork() { kit::DispatchQueue::setInlineMode(false); }
    } inlineWork;
    const auto picture =
        FakeReply::bytes(kit::media::ImageEncoder::pngRepresentation(kit::ui::Image(60, 60, 1)), "image/png");
    // These are the thumbnail addresses: aac_iphone.jpg in the album is fetched as aat.jpg.
    replies["/1/aat.jpg"] = picture;
    replies["/1/bbt.jpg"] = picture;
    replies["/1/cct.jpg"] = picture;
    replies[kPhotoPath] = FakeReply::json(
        R"({"retcode":1,"msg":"[\"http://p/1/aac_iphone.jpg\",\"http://p/1/bbc_iphone.jpg\"]"})");
    // Fails late on purpose, so that the page offers its refresh button.
    replies[kRecommendPath] = FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet).after(1);
    auto own = std::make_shared<UserInfo>();
    own->uid = kMe;
    auto page = std::dynamic_pointer_cast<UserInfoViewController>(open(own, 6));
    advance(1);
    const auto thumbnails = [this] {
        std::vector<bool> shown;
        // One entry per cell, in strip order, telling whether its button holds a picture; it is
        // looked up anew on each call because the refresh lays the strip out again.
        for (const auto& cell : driver.findByType<PhotoThumbnailView>()->thumbnailsArray())
            shown.push_back(cell->contactButton()->imageForState(kit::ui::ControlState::Normal) != nullptr);
        return shown;
    };
    ASSERT_EQ(thumbnails(), (std::vector<bool> { true, true }));

    // The first photo is gone; the second moves up and a third comes in behind it.
    fake.respond("*", kPhotoPath,
        FakeReply::json(R"({"retcode":1,"msg":"[\"http://p/1/bbc_iphone.jpg\",\"http://p/1/ccc_iphone.jpg\"]"})"));
    ASSERT_TRUE(refreshShown(*page));
    page->navigationItem()->rightBarButtonItem()->performAction();
    run();
    advance(1); // The rows are laid out again once the last request is done.
    // The own page does ask for its album again on a refresh, unlike the page of another member.
    EXPECT_EQ(queriesTo(kPhotoPath).size(), 2u);
    EXPECT_EQ(thumbnails(), (std::vector<bool> { true, true }));
    // One request each: the first photo is not asked for after it has gone, the second keeps its
    // picture although it moved from place 1 to 0, and the third is loaded by the refresh.
    for (const char* path : { "/1/aat.jpg", "/1/bbt.jpg", "/1/cct.jpg" })
        EXPECT_EQ(fake.requestsTo(path).size(), 1u) << path;
}

TEST_F(UserInfoViewControllerTest, theNoteFoldsAbove54Points)
{
    // 54 points of text is the last height that stays unfolded and gives 64, ten points more; a
    // single point above it folds the note.
    EXPECT_EQ(UserInfoLayout::noteFold(54), (UserInfoLayout::NoteFold { 64, false }));
    EXPECT_EQ(UserInfoLayout::noteFold(55), (UserInfoLayout::NoteFold { 80, true }));

    replies[kProfilePath] = asReply(profileReply(R"(,"231":")" + std::string(600, 'x') + "\""));
    auto page = openThem();
    auto& table = *this->table();
    // Section 3 is the self-introduction. Folded, its row keeps to 64 points however long the text
    // is, and the footer of 29 is there while the note has more to show.
    EXPECT_EQ(page->heightForRowAtIndexPath(table, { 3, 0 }), 64);
    EXPECT_EQ(page->heightForFooterInSection(table, 3), 29);
    // The same call unfolds and folds, so the second one has to bring back exactly the height from
    // before.
    page->clickNoteMore();
    EXPECT_GT(page->heightForRowAtIndexPath(table, { 3, 0 }), 64);
    page->clickNoteMore();
    EXPECT_EQ(page->heightForRowAtIndexPath(table, { 3, 0 }), 64);
}

TEST_F(UserInfoViewControllerTest, aNoteFoldsByTheLinesItsWordsFill)
{
    // Three lines when cut between letters, four between words, as the row draws it.
    const std::string note =
        "I love photography, mountaineering, conversations, architecture, philosophy, literature and "
        "extraordinary adventures abroad.";
    // A measure that cut lines between letters would count one line too few and miss the fold,
    // leaving the last line hidden with nothing to open it. The measuring has to break lines the
    // way the drawing does.
    EXPECT_TRUE(UserInfoLayout::noteFoldFor(note, 320).hasMoreNote);
}

TEST_F(UserInfoViewControllerTest, fieldRowsShowTheMemberNumberAndTheSectionsOfTheLayoutFile)
{
    auto page = openThem();
    auto& table = *this->table();
    // Header, photos, honour and self-introduction, then the four groups of fields.
    EXPECT_EQ(page->numberOfSectionsInTableView(table), 8);
    auto cell = page->cellForRowAtIndexPath(table, { 4, 0 });
    // The member number shown is the internal one plus 1000000, so 77 reads 1000077; the five
    // spaces behind it are part of the text.
    EXPECT_EQ(cell->detailTextLabel()->text(), "1000077     ");
    // Searching backwards from position 0 can match just at the start, so this checks that the
    // caption begins with six spaces.
    EXPECT_EQ(cell->textLabel()->text().rfind("      ", 0), 0u);
    auto header = page->viewForHeaderInSection(table, 4);
    // Section 4 is the first group of fields, which is why its header is number 1.
    EXPECT_TRUE(kit::testing::UiDriver(header).findByText(text("user_info_section_1")));
    EXPECT_EQ(UserInfoLayout::fieldValue("1", std::nullopt, *them), std::nullopt) << "no values before a reply";
}

// The dotted line under a field row runs the row's whole width, not only its two ends.
TEST_F(UserInfoViewControllerTest, aFieldRowsSeparatorRunsItsWholeWidth)
{
    auto page = openThem();
    auto& table = *this->table();
    auto cell = page->cellForRowAtIndexPath(table, { 4, 0 });
    ASSERT_TRUE(cell->backgroundView());
    auto line = cell->backgroundView();
    // The row was fetched directly and not laid out by the table, so its background needs a size
    // before it can be painted.
    line->setFrame({ 0, 0, 320, 44 });
    // Painted at two pixels per point, 320 by 44 points become 640 by 88 pixels. The line is
    // looked for in the lowest row, 87, and the point 160 is read at pixel 320; the fourth value
    // of a pixel is its alpha.
    auto picture = kit::ui::ViewPainter::ofView(*line, 2);
    ASSERT_TRUE(picture);
    const int y = picture->pixelHeight() - 1;
    for (double x : { 10.0, 100.0, 160.0, 220.0, 310.0 })
        EXPECT_GT(picture->pixelAt(int(x * 2), y)[3], 0) << "at " << x;
}

TEST_F(UserInfoViewControllerTest, actionBarLayoutAndEnabling)
{
    auto bar = UserInfoActionBar::create({ 0, 0, 320, 44 });
    EXPECT_EQ(UserInfoActionBar::gap(320), 27);
    // The first and last buttons start 213 points apart, which makes 71 for each of the three
    // steps between four evenly spaced buttons.
    EXPECT_EQ(bar->button(UserInfoActionBar::kGiftTag)->frame().origin.x, 32);
    EXPECT_EQ(bar->button(UserInfoActionBar::kMoreTag)->frame().origin.x, 245);
    // Each picture stands over its caption, and the caption, descenders included, inside the bar with
    // room below it.
    for (int tag : { 301, 302, 303, 304 }) {
        SCOPED_TRACE(tag);
        auto button = bar->button(tag);
        button->layoutIfNeeded();
        // Both frames are given in the button's own coordinates, so the button's top is added to
        // compare them with the bar's height of 44.
        kit::ui::Rect picture = button->imageView()->frame().offsetBy(0, button->frame().y());
        kit::ui::Rect caption = button->titleLabel()->frame().offsetBy(0, button->frame().y());
        // Measured without any limit on size, this is the height the whole text needs; a lower
        // label would cut off descenders.
        EXPECT_GE(caption.height(), button->titleLabel()->sizeThatFits({ 1e6, 1e6 }).height);
        EXPECT_LE(picture.maxY(), caption.minY());
        EXPECT_GE(picture.minY(), 0);
        EXPECT_LE(caption.maxY(), 44 - 2);
    }

    struct Case {
        const char* name;
        std::string mySex;
        bool greeted;
        bool mail, fate, more;
    };
    // The member looked at is a woman. The same sex closes mail, greeting and the further actions,
    // an earlier greeting closes just the greeting, and the gift button stays open in all three
    // cases.
    const Case cases[] = {
        { "other sex", "m", false, true, true, true },
        { "already greeted", "m", true, true, false, true },
        { "same sex", "f", false, false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        me->sex = c.mySex;
        // Set before the page opens, because the bar takes its state from the member; the standard
        // reply does not touch this flag.
        them->hasSendFate = c.greeted;
        openThem();
        EXPECT_TRUE(actionButton(301)->isEnabled());
        EXPECT_EQ(actionButton(302)->isEnabled(), c.mail);
        EXPECT_EQ(actionButton(303)->isEnabled(), c.fate);
        EXPECT_EQ(actionButton(304)->isEnabled(), c.more);
        navigation->popToRootViewControllerAnimated(false);
    }
}

// Each caption stands whole under its picture, though the picture leaves only half the button beside it.
TEST_F(UserInfoViewControllerTest, actionBarCaptionsStandWholeUnderTheirPictures)
{
    auto bar = UserInfoActionBar::create({ 0, 0, 320, 44 });
    bar->layoutIfNeeded();
    for (int tag : { UserInfoActionBar::kGiftTag, UserInfoActionBar::kMailTag, UserInfoActionBar::kFateTag,
             UserInfoActionBar::kMoreTag }) {
        SCOPED_TRACE(tag);
        auto button = bar->button(tag);
        button->layoutIfNeeded();
        auto caption = button->titleLabel();
        // Equal to the unlimited width, so the caption is neither shortened nor wrapped; the lines
        // below place it in the middle under the picture, within half a point.
        EXPECT_DOUBLE_EQ(caption->frame().width(), caption->sizeThatFits({ 1e6, 1e6 }).width);
        EXPECT_NEAR(caption->frame().center().x, button->imageView()->frame().center().x, 0.5);
        EXPECT_GT(caption->frame().minY(), button->imageView()->frame().center().y);
    }
}

TEST_F(UserInfoViewControllerTest, aVisitorsActionsLeadToTheLoginScreen)
{
    signOut();
    auto page = openThem(2);
    // Drops the requests that opening the page made, so the empty list below speaks for the
    // actions alone: a visitor's tap reaches neither the server nor a greeting sender.
    fake.clear();
    for (int tag : { 301, 302, 303, 304 })
        ASSERT_FALSE(driver.tapTag(tag).isError()) << tag;
    page->clickCharmBtn();
    page->clickTrustBtn();
    page->btnLong();
    EXPECT_EQ(frame->logins, std::vector<unsigned>(6, 2u));
    EXPECT_TRUE(fake.requests().empty());
    EXPECT_TRUE(senders.empty());
}

TEST_F(UserInfoViewControllerTest, mailPermissionVariants)
{
    struct Case {
        const char* name;
        std::string reply;
        bool afterGreeting;
        std::vector<ComposeRequest> composes;
        std::string alert;
    };
    // A code of 0, 1 or 2 opens the composer with that number of stamps, along with the member and
    // entrance 2. A negative code or none opens nothing and shows the server's message, or a
    // standard text if there is none.
    const Case cases[] = {
        { "free", R"({"retcode":0})", false, { { kThem, 0, 2 } }, "" },
        { "one stamp", R"({"retcode":1})", false, { { kThem, 1, 2 } }, "" },
        { "two stamps", R"({"retcode":2})", false, { { kThem, 2, 2 } }, "" },
        { "refused with a message", R"({"retcode":-1,"msg":"No mail today"})", false, {}, "No mail today" },
        { "refused without one", R"({})", false, {}, text("send_mail_err") },
        { "a greeting was tapped since", R"({"retcode":1})", true, {}, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame->composes.clear();
        // The answer is held back for a second so that the last case can tap the greeting while
        // the question is still out. The late answer must then open no composer on top of the
        // greeting.
        replies[kMailPath] = asReply(FakeReply::json(c.reply).after(1));
        auto page = openThem(2);
        ASSERT_FALSE(driver.tapTag(302).isError());
        if (c.afterGreeting)
            page->clickSendFateBtn();
        advance(1);
        EXPECT_EQ(queriesTo(kMailPath),
            std::vector<std::string> { "from=4242&to=77&token=t1&clientid=11&lang=en&src=2&lang=en" });
        EXPECT_EQ(frame->composes, c.composes);
        EXPECT_EQ(shownTip(page.get()), c.alert);
        advance(2);
        navigation->popToRootViewControllerAnimated(false);
    }
    const auto logged = events();
    // The event is logged on the tap and not on the answer, so the refused cases count as well:
    // six cases, six entries.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "ProfileMail"), 6);
}

TEST_F(UserInfoViewControllerTest, followAndReminderReplies)
{
    struct Case {
        const char* name;
        // A pointer to the page's method lets each row of the table name the action it runs.
        void (UserInfoViewController::*action)();
        bool flagBefore;
        int retcode;
        std::string path; // Parameters expected.
        std::string alert;
        bool flagAfter;
    };
    const std::string add = "action=attention&uid=4242&token=t1&fun=add&add_uid=77";
    const std::string del = "action=attention&uid=4242&token=t1&fun=del&friend_uid=77";
    const std::string remind = "action=onlinetellme&fun=addonline&uid=4242&token=t1&touid=77";
    const std::string unremind = "action=onlinetellme&fun=discardonline&uid=4242&token=t1&discarduid=77";
    using Page = UserInfoViewController;
    // Code 1 flips the flag and the others leave it as it was. The same code means different
    // things by direction: -2 says that the list is full when following and shows nothing when
    // unfollowing, so the two must not share one table of texts. An unknown code such as -9
    // changes nothing and stays silent.
    const Case cases[] = {
        { "follow", &Page::clickFocusBtn, false, 1, add, text("focus_successful"), true },
        { "follow, bad parameters", &Page::clickFocusBtn, false, 0, add, text("focus_parameter_error"), false },
        { "follow, already", &Page::clickFocusBtn, false, -1, add, text("focus_friends_exist"), false },
        { "follow, list full", &Page::clickFocusBtn, false, -2, add, text("focus_organization_exist"), false },
        { "follow, same sex", &Page::clickFocusBtn, false, -3, add, text("focus_same_sex"), false },
        { "follow, other code", &Page::clickFocusBtn, false, -9, add, "", false },
        { "unfollow", &Page::clickFocusBtn, true, 1, del, text("focus_cancel_successful"), false },
        { "unfollow, not followed", &Page::clickFocusBtn, true, -1, del, text("focus_friends_no_exist"), true },
        { "unfollow, -2 says nothing", &Page::clickFocusBtn, true, -2, del, "", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Field 234 in the profile reply sets the state to start from, which decides whether the
        // tap follows or unfollows.
        replies[kProfilePath] = asReply(profileReply(c.flagBefore ? R"(,"234":true)" : ""));
        auto page = openThem();
        // Forgets the opening's requests; the reply for the action is then registered anew, since
        // the page is already open.
        fake.clear();
        fake.respond("GET", kAppPath, "{\"retcode\":" + std::to_string(c.retcode) + "}");
        ((*page).*c.action)();
        run();
        EXPECT_EQ(queriesTo(kAppPath), std::vector<std::string> { c.path });
        EXPECT_EQ(shownTip(page.get()), c.alert);
        EXPECT_EQ(them->isFriend, c.flagAfter);
        advance(2);
        navigation->popToRootViewControllerAnimated(false);
    }

    struct ReminderCase {
        const char* name;
        bool before;
        std::string reply;
        std::string query;
        std::string alert;
        bool after;
    };
    // Unlike following, a refused reminder shows the server's own words if there are any, here
    // "Too many", and a standard text otherwise. The flag changes on code 1 alone.
    const ReminderCase reminders[] = {
        { "remind", false, R"({"retcode":1})", remind, text("online_reminder_sucess"), true },
        { "remind refused", false, R"({"retcode":-4,"msg":"Too many"})", remind, "Too many", false },
        { "stop reminding", true, R"({"retcode":1})", unremind, text("cancel_online_reminder_sucess"), false },
        { "stop refused without text", true, R"({})", unremind, text("operate_err"), true },
    };
    for (const auto& c : reminders) {
        SCOPED_TRACE(c.name);
        replies[kProfilePath] = asReply(profileReply(c.before ? R"(,"239":true)" : ""));
        auto page = openThem();
        fake.clear();
        fake.respond("GET", kAppPath, c.reply);
        ASSERT_FALSE(driver.tapTag(304).isError());
        // Index 2 on the sheet of further actions is the online reminder, so a change in the order
        // of its buttons shows up here.
        ASSERT_FALSE(driver.pressAlertButton(2).isError());
        run();
        EXPECT_EQ(queriesTo(kAppPath), std::vector<std::string> { c.query });
        EXPECT_EQ(shownTip(page.get()), c.alert);
        EXPECT_EQ(them->isInMyReminderForSignin, c.after);
        advance(2);
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(UserInfoViewControllerTest, theSheetsCaptionsFollowTheFlags)
{
    // Starts with a followed member, so the first sheet offers to stop following.
    replies[kProfilePath] = asReply(profileReply(R"(,"234":true)"));
    replies[kAppPath] = asReply(R"({"retcode":1})");
    auto page = openThem();
    ASSERT_FALSE(driver.tapTag(304).isError());
    EXPECT_TRUE(driver.findByText(text("profile_unfollow")));
    EXPECT_TRUE(driver.findByText(text("profile_remind_online")));
    ASSERT_FALSE(driver.pressAlertButton(text("profile_unfollow")).isError());
    run();
    advance(2);
    EXPECT_FALSE(them->isFriend);
    // The sheet is opened a second time to show that its captions are taken from the flags at that
    // moment and not kept from the first one.
    ASSERT_FALSE(driver.tapTag(304).isError());
    EXPECT_TRUE(driver.findByText(text("profile_follow")));
    EXPECT_FALSE(driver.findByText(text("profile_unfollow")));
    ASSERT_FALSE(driver.pressAlertButton(text("cancel")).isError());
    // Opening the sheet and cancelling it log nothing; the single entry comes from the
    // unfollowing.
    EXPECT_EQ(events(), std::vector<std::string> { "ProfileFocus" });
}

TEST_F(UserInfoViewControllerTest, aTwoSecondPressOnMailOpensTheChat)
{
    std::vector<uint32_t> chats;
    // Puts a plain screen in place of the chat and notes whom it was asked for; 0 would mean that
    // the request carried no member.
    ScreenRegistry::shared().registerScreen("ChatViewController", [&chats](const ScreenRequest& request) {
        chats.push_back(request.member ? request.member->uid : 0);
        return kit::ui::ViewController::create();
    });
    // Refused, so that the short press opens no composer and the page stays on top for the second
    // press.
    replies[kMailPath] = asReply(R"({"retcode":-1,"msg":"no"})");
    openThem();
    // Just under two seconds still ends as a tap, so the mail question is sent and no chat opens;
    // at 2.0 the chat opens.
    ASSERT_FALSE(driver.longPress(actionButton(302), 1.9).isError());
    run();
    EXPECT_TRUE(chats.empty());
    EXPECT_EQ(queriesTo(kMailPath).size(), 1u) << "a shorter press is a tap";
    advance(2);

    ASSERT_FALSE(driver.longPress(actionButton(302), 2.0).isError());
    run();
    EXPECT_EQ(chats, std::vector<uint32_t> { kThem });
    // The root, the profile page and the chat.
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    EXPECT_TRUE(navigation->topViewController()->hidesBottomBarWhenPushed());
}

TEST_F(UserInfoViewControllerTest, aRefusedGreetingOffersProductsAndPurchasesResendOrReload)
{
    them->trackInfoForServer = "p5";
    auto page = openThem(2);
    ASSERT_FALSE(driver.tapTag(303).isError());
    ASSERT_EQ(senders.size(), 1u);
    // The tracking text of the member goes along with the first greeting; the resends further down
    // carry the purchase parameters instead.
    EXPECT_EQ(senders[0]->settings.additionalParams.text(), "&posid=p5");
    EXPECT_FALSE(senders[0]->settings.withoutAlert);
    EXPECT_EQ(senders[0]->settings.toSayHiCatalog, 0u);
    EXPECT_EQ(senders[0]->settings.src, 2u);
    page->sendFateFailed(*senders[0], kThem, 0, "no stamps", -1);
    run();
    EXPECT_EQ(events(), (std::vector<std::string> { "ProfileFate", "ProfileBuyAlert" }));

    struct Case {
        const char* name;
        int tag;
        const char* type;
        std::optional<std::string> error; // None: the purchase succeeded.
        std::optional<std::string> resend; // None: no greeting again.
        bool reload;
    };
    // A successful purchase greets again with parameters by product type, except tags 201 and 202,
    // which reload the profile instead. The error "-91" greets again with delay=1 added, for 202
    // too but not for 201, and any other error does nothing. Tag 0 with "preferential" and "-91"
    // thus gives self_pay, fxbc and delay.
    const Case cases[] = {
        { "stamp bought", 0, "stamp", std::nullopt, "&self_pay=1", false },
        { "golden bought", 0, "golden", std::nullopt, "&self_pay=1&fxbc=1", false },
        { "other bought", 0, "mail", std::nullopt, "", false },
        { "preferential package", 201, "preferential", std::nullopt, std::nullopt, true },
        { "diamonds", 202, "diamond", std::nullopt, std::nullopt, true },
        { "stamp delayed", 0, "stamp", "-91", "&self_pay=1&delay=1", false },
        { "preferential delayed", 0, "preferential", "-91", "&self_pay=1&fxbc=1&delay=1", false },
        { "diamonds delayed", 202, "diamond", "-91", "&delay=1", false },
        { "preferential package delayed", 201, "preferential", "-91", std::nullopt, false },
        { "other failure", 0, "stamp", "-1", std::nullopt, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are emptied, so senders and profile queries count for this purchase alone
        // while all cases share one page.
        senders.clear();
        fake.clear();
        FakePurchaseEngine engine(c.tag);
        if (c.error)
            page->purchaseFailed(engine, productOfType(c.type), *c.error);
        else
            page->purchaseSuccessed(engine, productOfType(c.type));
        run();
        if (c.resend) {
            ASSERT_EQ(senders.size(), 1u);
            EXPECT_EQ(senders[0]->settings.additionalParams.text(), *c.resend) << "no posid on a resend";
            // A greeting after a purchase goes out without the alert, unlike the first one above.
            EXPECT_TRUE(senders[0]->settings.withoutAlert);
            // Ends the greeting just started, so that the next case begins with none under way.
            page->sendFateFailed(*senders[0], kThem, 0, "", 0);
        } else {
            EXPECT_TRUE(senders.empty());
        }
        EXPECT_EQ(queriesTo(kProfilePath).size(), c.reload ? 1u : 0u);
        advance(3);
    }
}

TEST_F(UserInfoViewControllerTest, aSuccessfulGreetingClosesTheButtonsAndRefusesASecond)
{
    // Needed for the tap on a thumbnail to bring up the real viewer, whose greeting button is
    // checked here.
    registerProfileScreens(ScreenRegistry::shared());
    auto page = openThem(2);
    page->thumbnailClicked(0);
    run();
    auto viewer = shownViewer();
    ASSERT_TRUE(viewer);
    // Tag 10 is the viewer's greeting button, which has to follow the page's state while both are
    // on screen.
    auto viewerButton = std::dynamic_pointer_cast<kit::ui::Button>(viewer->view()->viewWithTag(10));
    ASSERT_TRUE(viewerButton);
    EXPECT_EQ(viewerButton->titleForState(kit::ui::ControlState::Normal), text("match_send_fate"));
    EXPECT_TRUE(viewerButton->isEnabled());
    page->clickSendFateBtn();
    ASSERT_EQ(senders.size(), 1u);
    page->sendFateSuccessed(*senders[0], kThem, 0);
    EXPECT_TRUE(them->hasSendFate);
    // Looked up in the page's own view, because the viewer is presented over it.
    auto fate = std::dynamic_pointer_cast<kit::ui::Button>(kit::testing::UiDriver(page->view()).findByTag(303));
    ASSERT_TRUE(fate);
    EXPECT_FALSE(fate->isEnabled());
    EXPECT_FALSE(viewerButton->isEnabled());
    // The flag in the member stops the second greeting before a sender is made; the tip is all
    // that happens.
    page->clickSendFateBtn();
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_EQ(shownTip(page.get()), text("match_send_fate_has_before"));
}

TEST_F(UserInfoViewControllerTest, theViewersGreetingButtonShowsOnlyForAnotherSex)
{
    struct Case {
        const char* name;
        bool signedIn;
        std::string mySex;
        uint32_t member;
        uint32_t comeFrom;
        bool button;   // The viewer carries the button at all.
        bool visible;  // With a caption and a size.
    };
    // Two different ways of having no greeting: for the same sex, a visitor or the own page the
    // button exists but cannot be seen, while a page opened by entrance 10 gives the viewer no
    // button at all.
    const Case cases[] = {
        { "other sex", true, "m", kThem, 2, true, true },
        { "same sex", true, "f", kThem, 2, true, false },
        { "visitor", false, "", kThem, 2, true, false },
        { "own page", true, "f", kMe, 2, true, false },
        { "opened by a jump", true, "m", kThem, 10, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.signedIn)
            signOut();
        me->sex = c.mySex;
        auto member = std::make_shared<UserInfo>();
        member->uid = c.member;
        auto page = std::dynamic_pointer_cast<UserInfoViewController>(open(member, c.comeFrom));
        page->thumbnailClicked(0);
        run();
        auto viewer = shownViewer();
        ASSERT_TRUE(viewer) << "the viewer is presented in every case";
        auto button = viewer->view()->viewWithTag(10);
        EXPECT_EQ(button != nullptr, c.button);
        if (button) {
            auto fate = std::static_pointer_cast<kit::ui::Button>(button);
            // Visible takes all three together: not hidden, a caption and a width. Failing any one
            // of them counts as not shown.
            EXPECT_EQ(!fate->isHidden() && !fate->titleForState(kit::ui::ControlState::Normal).empty() && fate->frame().size.width > 0, c.visible);
        }
        // The viewer has to be dismissed before the page beneath it can be popped, and the visitor
        // case needs its member signed in again.
        navigation->dismissViewControllerAnimated(false);
        run();
        navigation->popToRootViewControllerAnimated(false);
        signInOverlayMember(me, kMe);
    }
}

TEST_F(UserInfoViewControllerTest, aPhotoBecomesTheAvatar)
{
    int posted = 0;
    // The returned observer is held in a variable for the whole test, as the notification comes
    // late in it.
    auto observer = kit::NotificationCenter::defaultCenter().addObserver(NSNotification_Update_Avatar,
        [&posted](const kit::Notification& notification) {
            EXPECT_FALSE(notification.userInfo.is_object() && !notification.userInfo.empty());
            ++posted;
        });
    // The viewer loads the large picture of the one photo and decodes it at once.
    struct InlineWork {
        InlineWork() { kit::DispatchQueue::setInlineMode(true); }
        ~InlineWork() { kit::DispatchQueue::setInlineMode(false); }
    } inlineWork;
    // The viewer fetches the large address of the one photo in the standard album, abd.jpg, so
    // that is where the picture has to be served.
    replies["/1/abd.jpg"] =
        FakeReply::bytes(kit::media::ImageEncoder::pngRepresentation(kit::ui::Image(1280, 800, 1)), "image/png");
    auto own = std::make_shared<UserInfo>();
    own->uid = kMe;
    auto page = std::dynamic_pointer_cast<UserInfoViewController>(open(own, 6));
    // The large picture has to be open and loaded before it can be made the avatar.
    page->thumbnailClicked(0);
    run();
    fake.respond("POST", "/photo/http_upload.php", R"({"retcode":1})");
    page->setPhotoToAvtar();
    run();
    auto uploads = fake.requestsTo("/photo/http_upload.php");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].body.find("avatar"), std::string::npos);
    EXPECT_EQ(posted, 1);
    // The result goes to the signed-in member, a different object from the one this page was
    // opened with, though both have the same number.
    EXPECT_TRUE(me->hasAvatar);
    ASSERT_TRUE(me->avatarImage);
    // The picture of 1280 by 800 comes out at 640 by 800: the height is kept and the width halved,
    // so it is not a plain scaling to 640 wide. The old address is emptied because the member now
    // holds the picture itself.
    EXPECT_EQ(me->avatarImage->size().width, 640);
    EXPECT_EQ(me->avatarImage->size().height, 800);
    EXPECT_TRUE(me->avatarURL.empty());
    EXPECT_EQ(events().back(), "PhotoUpload");
}

} // namespace zelmora::testing

namespace zelmora::testing {

TEST_F(UserInfoViewControllerTest, theHonourRowsTrustButtonAndARecommendedMemberOpenFurtherPages)
{
    struct Case {
        const char* name;
        std::string score; // The "237" field; empty leaves it out.
        bool opens;
    };
    // A score of 80 opens the trust page. Both -1 and a missing field count as hidden and bring up
    // an alert, which has to be closed before the page can be left.
    const Case cases[] = { { "shown score", R"(,"237":80)", true }, { "hidden score", R"(,"237":-1)", false },
        { "no score", "", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        replies[kProfilePath] = FakeReply::json(profileReply(c.score));
        auto page = openThem();
        page->clickTrustBtn();
        run();
        auto trust = std::dynamic_pointer_cast<TrustViewController>(navigation->topViewController());
        EXPECT_EQ(trust != nullptr, c.opens);
        if (trust) {
            EXPECT_EQ(trust->title(), kit::format(text("trust_title").c_str(), "Lina"));
        } else {
            EXPECT_TRUE(driver.isAlertShown()) << "the score is offered for sale instead";
            ASSERT_FALSE(driver.pressAlertButton(1).isError());
        }
        navigation->popToRootViewControllerAnimated(false);
        advance(3);
    }

    // Entrance 512 is used because the page reached from the strip has to pass it on, which the
    // source number at the end shows.
    auto page = openThem(512);
    auto strip = driver.findByType<UserInfoRecommendView>();
    ASSERT_TRUE(strip);
    EXPECT_EQ(static_cast<kit::ui::TableView&>(*strip).numberOfRowsInSection(0), 1);
    auto pageTable = table();
    ASSERT_TRUE(pageTable->tableFooterView());
    EXPECT_EQ(strip->superview(), pageTable->tableFooterView());
    // The strip is a table turned by a quarter, so its frame as seen from outside has the page's
    // width and a height of 80.
    EXPECT_EQ(strip->frame().width(), pageTable->bounds().width()) << "turned to run left to right";
    EXPECT_EQ(strip->frame().height(), 80);
    // The row is chosen directly on the strip; its member, number 91 with the tracking text p91,
    // comes from the fixture's recommendation reply.
    strip->didSelectRowAtIndexPath(*strip, kit::ui::IndexPath { 0, 0 });
    run();
    auto next = std::dynamic_pointer_cast<UserInfoViewController>(navigation->topViewController());
    ASSERT_TRUE(next);
    EXPECT_NE(next, page);
    // A position of 0 means that the query starts with the new member's number; the tracking text
    // then follows further on.
    EXPECT_EQ(queriesTo(kProfilePath).back().find("q_uid=91&"), 0u);
    EXPECT_NE(queriesTo(kProfilePath).back().find("&posid=p91"), std::string::npos);
    // The further page keeps the entrance: its greeting names it.
    advance(1); // The push slides in.
    ASSERT_FALSE(driver.tapTag(303).isError());
    ASSERT_FALSE(senders.empty());
    EXPECT_EQ(senders.back()->settings.src, 5u) << "the source of entrances 512 to 514";
}

} // namespace zelmora::testing
