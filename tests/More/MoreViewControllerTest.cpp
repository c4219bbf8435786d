/*
 * Drives the member's own page against scripted replies: its photo list, its rows, the upload of
 * avatars and life photos, and the deletion of photos. The fixture stores what the page asks of
 * the photo picker, and a recording viewer takes the place of the photo viewer, so a test can
 * finish or cancel a pick and press delete itself. A typical case scripts a reply, opens the page
 * or acts on it, runs the loop, and then compares the strip, the notice and the last request.
 * Factories and registries are process-wide and are cleared after use.
 */
#include "MoreTestSupport.h"

#include "Handoff/OwnProfileHeader.h"
#include "Handoff/PhotoPicker.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/Photo.h"
#include "More/MorePhotoStrip.h"
#include "More/MoreSetViewController.h"
#include "More/MoreViewController.h"
#include "Profile/MyProfileHeaderView.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/services/UsageStatistics.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora::testing {
namespace {

// The photo list is a JSON array held as a string inside the JSON reply, hence the second layer of
// escaping. The flags go with the photos by position: "0,1,0" puts the second photo under review,
// and that photo is the strip's third cell, because the add slot takes cell 0.
constexpr const char* kThreePhotos =
    R"({"retcode":1,"msg":"[\"http://i.x/p/1a_640.jpg\",\"http://i.x/p/2b.jpg\",\"http://i.x/p/3c.jpg\"]","flag":"0,1,0"})";

class MoreViewControllerTest : public MoreScreenTest {
protected:
    MoreViewControllerTest()
    {
        ScreenRegistry::resetShared();
        kit::services::UsageStatistics::reset();
        // With an avatar set, no popup asks for one when the page opens; the test of a member
        // without photos turns this off.
        member->hasAvatar = true;
        member->avatarURL = "http://i.x/a/4242.jpg";
        member->avatarImage = std::make_shared<kit::ui::Image>(2, 2);
        // Picks are kept and not answered, so a test decides when to call finished or cancelled on
        // them. The factory captures this fixture, which is why the destructor replaces it with an
        // empty one.
        PhotoPicker::setFactory([this](PhotoPicker::Settings settings) { picks.push_back(std::move(settings)); });
    }
    ~MoreViewControllerTest() override
    {
        PhotoPicker::setFactory({});
        ScreenRegistry::resetShared();
        kit::services::UsageStatistics::reset();
    }

    void open(const char* listReply = kThreePhotos)
    {
        // Set before show(), because the page asks for its photos while it is being shown.
        fake.respond("GET", "/photo/http_get.php", listReply);
        hub = show(MoreViewController::create());
    }
    // Each strip cell as the member sees it: "add", "loading" (no picture yet) or "photo", with
    // " review" when the review mark is on it.
    std::vector<std::string> strip() const
    {
        std::vector<std::string> cells;
        auto shown = photoStrip();
        // The walk ends at the first index for which cellButton() gives null, so no cell count is
        // needed.
        for (std::size_t i = 0; auto button = shown->cellButton(i); ++i) {
            auto image = button->imageForState(kit::ui::ControlState::Normal);
            // Pictures are compared by pointer, which relies on imageNamed() giving the same
            // object for the same name. A picture that is neither of the two named ones counts as
            // a photo, even one that a test made itself.
            std::string cell = image == kit::ui::Image::imageNamed("more_uploadAvatars_add") ? "add"
                : image == kit::ui::Image::imageNamed("image_loading_m")                     ? "loading"
                                                                                             : "photo";
            // The search starts at the button's superview, so a mark placed beside the button is
            // found as well as one inside it.
            if (kit::testing::UiDriver(button->superview()).findByText(text("more_avatar_checkState")))
                cell += " review";
            cells.push_back(cell);
        }
        return cells;
    }
    std::shared_ptr<MorePhotoStrip> photoStrip() const
    {
        return kit::testing::UiDriver(hub->view()).findByType<MorePhotoStrip>();
    }
    // The strip's note when it has no photo to show, else the empty text.
    std::string noPhotoNote() const
    {
        for (const char* key : { "more_upload_lifePhoto", "more_getlifePhoto_failed" }) {
            // Only the strip is searched, so the same words in a notice or popup elsewhere on the
            // screen do not count.
            if (kit::testing::UiDriver(photoStrip()).findByText(text(key)))
                return text(key);
        }
        return {};
    }
    // Whether a picture of the screen shows `image`.
    bool shows(const std::shared_ptr<kit::ui::Image>& image) const
    {
        // Matches by pointer and only in image views: an equal-looking copy of the picture is not
        // found.
        return kit::testing::UiDriver(hub->view()).find([&](const kit::ui::View& view) {
            auto picture = dynamic_cast<const kit::ui::ImageView*>(&view);
            return picture && picture->image() == image;
        }) != nullptr;
    }
    // Whether the avatar in the header carries the mark of a photo under review.
    bool avatarMarkedForReview() const
    {
        auto strip = photoStrip();
        return kit::testing::UiDriver(hub->view()).find([&](const kit::ui::View& view) {
            if (kit::testing::UiDriver::textsOf(view) != std::vector<std::string> { text("more_avatar_checkState") })
                return false;
            // The strip's cells carry the same text when a photo is under review, so a match that
            // has the strip among its ancestors is passed over.
            for (auto up = view.superview(); up; up = up->superview()) {
                if (up == strip)
                    return false;
            }
            return true;
        }) != nullptr;
    }
    // The add slot is tapped and the picker answers with `image`: it goes up as a life photo.
    void pickLifePhoto(std::shared_ptr<kit::ui::Image> image)
    {
        // The tap has to come first: it adds the entry that picks.back() answers, and it makes the
        // page treat the next image as a life photo and not as an avatar.
        photoStrip()->cellButton(0)->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
        // Taken before the image is handed over, so the type is checked only if that sent a
        // request at once. Without the count, lastRequest() could be an older request.
        auto sent = fake.requests().size();
        ASSERT_FALSE(picks.empty());
        picks.back().finished(std::move(image));
        if (fake.requests().size() > sent) {
            EXPECT_EQ(field(fake.lastRequest(), "type"), "photo");
        }
    }
    // Reads one field from a multipart form body. The value starts after the blank line that
    // follows the name and ends at the next line break, so a part holding name="type", a blank
    // line and photo gives "photo". A part with a further header after the name is not matched. A
    // field that is not found gives "(none)", which differs from an empty value.
    static std::string field(const kit::testing::FakeRequest& request, const char* name)
    {
        const std::string marker = std::string("name=\"") + name + "\"\r\n\r\n";
        auto start = request.body.find(marker);
        if (start == std::string::npos)
            return "(none)";
        start += marker.size();
        return request.body.substr(start, request.body.find("\r\n", start) - start);
    }

    std::shared_ptr<MoreViewController> hub;
    std::vector<PhotoPicker::Settings> picks; // What the hub asked of the photo picker, in order.
};

TEST_F(MoreViewControllerTest, opensWithTheLifePhotoListAndItsRows)
{
    open();
    EXPECT_EQ(hub->title(), text("tabbar_title_more"));
    EXPECT_EQ(hub->adTag(), 4);
    auto lists = fake.requestsTo("/photo/http_get.php");
    ASSERT_EQ(lists.size(), 1u);
    // The query is compared as one string, so the order of the parameters counts as well as their
    // values. The member looks at their own photos here, so looked_uid and uid are both 4242.
    EXPECT_EQ(lists[0].query,
        "looked_uid=4242&type=photo&access=1&uid=4242&token=t1&clientid=11&screenwidth=640&ifself=1&flag=5");
    EXPECT_EQ(strip(), std::vector<std::string>({ "add", "loading", "loading review", "loading" }));
    EXPECT_EQ(noPhotoNote(), "");
    EXPECT_EQ(photoStrip()->contentSize().width, 322); // Always a little to pull.
    EXPECT_EQ(notice(*hub), "");
    EXPECT_EQ(shownPopup(), nullptr); // The member has an avatar: nobody asks for one.

    auto& table = *tableOf(*hub);
    ASSERT_EQ(table.numberOfSections(), 3);
    EXPECT_EQ(table.numberOfRowsInSection(0), 4);
    EXPECT_EQ(table.numberOfRowsInSection(1), 6);
    EXPECT_EQ(table.numberOfRowsInSection(2), 1);
    table.scrollToRowAtIndexPath({ 1, 3 }, kit::ui::TableViewScrollPosition::Middle, false); // Below the bars' room.
    ASSERT_TRUE(table.cellForRowAtIndexPath({ 1, 3 }));
    EXPECT_EQ(table.cellForRowAtIndexPath({ 1, 3 })->textLabel()->text(), text("square_wholookme_title"));
    EXPECT_EQ(table.tableHeaderView()->frame().height(), MoreViewController::kHeaderHeight);

    hub->navigationItem()->rightBarButtonItem()->performAction();
    // The push has to end before the top screen is read, so the loop is also moved forward and not
    // just drained.
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<MoreSetViewController>(topScreen()));
}

TEST_F(MoreViewControllerTest, rowsOpenTheScreensOtherFeaturesRegister)
{
    std::vector<ScreenRequest> asked;
    for (const char* name : { "FocusViewController", "ZMAdMobWebViewController" }) {
        // Each factory notes the request and returns a blank controller, so the test sees what the
        // page asks for without building the real screens.
        ScreenRegistry::shared().registerScreen(name, [&asked](const ScreenRequest& request) {
            asked.push_back(request);
            return kit::ui::ViewController::create();
        });
    }
    // These two values appear in the activity page's address as ver=4.2 and lang=zh-Hans.
    device().appVer = "4.2";
    device().appLang = "zh-Hans";
    open();
    tapRow(*tableOf(*hub), 1, 1);
    tapRow(*tableOf(*hub), 0, 3);
    tapRow(*tableOf(*hub), 1, 2); // Not built yet: nothing opens.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].screen, "FocusViewController");
    EXPECT_EQ(asked[1].title, text("more_activity"));
    EXPECT_EQ(asked[1].url, ServiceHosts::shared().webHost
            + "/w/appm15/iphone/hdzq.jsp?uid=4242&sex=f&clientid=11&channelid=1&ver=4.2&lang=zh-Hans");
    // The page itself and two opened screens make three. The taps go straight to the page's table,
    // so they work although an opened screen already covers it.
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
}

TEST_F(MoreViewControllerTest, theGiftStoreAndBothPickersOpenFromTheHub)
{
    std::vector<ScreenRequest> asked;
    ScreenRegistry::shared().registerScreen("GiftStoreViewController", [&asked](const ScreenRequest& request) {
        asked.push_back(request);
        return kit::ui::ViewController::create();
    });
    open();

    tapRow(*tableOf(*hub), 0, 1);
    ASSERT_EQ(asked.size(), 1u);
    // A request without a member id and one with id 0 both pass; what is ruled out is that the
    // store opens for a particular member.
    EXPECT_EQ(asked[0].memberId.value_or(0), 0u);

    // The avatar button is found by its type and exact frame, so a change to its place or size in
    // the layout makes this lookup fail.
    auto avatarButton = kit::testing::UiDriver(hub->view()).find([](const kit::ui::View& view) {
        return dynamic_cast<const kit::ui::Button*>(&view) && view.frame() == kit::ui::Rect { 10, 6, 55, 55 };
    });
    ASSERT_TRUE(avatarButton);
    std::static_pointer_cast<kit::ui::Button>(avatarButton)
        ->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    photoStrip()->cellButton(0)->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    // The avatar was tapped first, so picks[0] is its pick and picks[1] is the strip's; the titles
    // and the upload below depend on that order.
    ASSERT_EQ(picks.size(), 2u);
    for (const auto& pick : picks) {
        EXPECT_EQ(pick.sourceType, PhotoPicker::kSourceAsk);
        EXPECT_TRUE(pick.useFilter);
    }
    EXPECT_EQ(picks[0].actionSheetTitle, text("upload_avatar_title"));
    EXPECT_EQ(picks[1].actionSheetTitle, text("upload_lifePhoto_title"));

    // The image of the last pick goes where that pick was for.
    fake.respond("POST", "/photo/http_upload.php", R"({"retcode":1,"pid":"88"})");
    picks[1].finished(std::make_shared<kit::ui::Image>(8, 8));
    EXPECT_EQ(field(fake.lastRequest(), "type"), "photo");
    // Lets the upload be answered before the add slot is tapped again.
    run();
    // A cancelled life-photo pick leaves the next picked image to the avatar.
    photoStrip()->cellButton(0)->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    picks.back().cancelled();
    hub->finishPickImage(std::make_shared<kit::ui::Image>(8, 8));
    // If the cancelled pick were still remembered, this image would go up with the type "photo".
    EXPECT_EQ(field(fake.lastRequest(), "type"), "avatar");
}

// With the profile feature built, the head of the page is its drawn header: the member's name and
// number beside the avatar, whose button still picks a new avatar.
TEST_F(MoreViewControllerTest, theHeadShowsTheMembersNameAndNumberBesideTheAvatar)
{
    // Set before open(), because the page builds its head while it loads, and cleared right after,
    // so that pages made later do not get this header.
    OwnProfileHeader::setFactory([](kit::ui::Rect frame) { return MyProfileHeaderView::initWithFrame(frame); });
    member->nickName = "Mila";
    open();
    OwnProfileHeader::setFactory({});
    kit::testing::UiDriver page(hub->view());
    auto header = page.findByType<MyProfileHeaderView>();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().height(), MoreViewController::kProfileHeaderHeight);
    EXPECT_TRUE(page.findByText("Mila"));
    // The number shown is the uid plus 1000000, so member 4242 reads as 1004242.
    EXPECT_TRUE(page.findByText(kit::format(text("user_UID_f").c_str(), int64_t(4242) + 1000000)));
    header->photoBtn()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].actionSheetTitle, text("upload_avatar_title"));
}

// Each listed photo's small picture is fetched once and takes its cell's loading picture; one that
// cannot be fetched leaves the loading picture, and the strip laid out anew shows what came without
// fetching it again.
TEST_F(MoreViewControllerTest, theStripFetchesEachPhotosSmallPicture)
{
    kit::DispatchQueue::setInlineMode(true);
    // The destructor turns inline mode off even when an ASSERT leaves the test early; the mode
    // would otherwise carry over into later tests.
    struct Restore {
        ~Restore() { kit::DispatchQueue::setInlineMode(false); }
    } restore;
    const auto png = kit::media::ImageEncoder::pngRepresentation(kit::ui::Image(30, 30, 1));
    // The small picture's address comes from the listed one: 1a_640.jpg is fetched as 1t.jpg,
    // 2b.jpg as 2t.jpg and 3c.jpg as 3t.jpg.
    fake.respond("GET", "/p/1t.jpg", kit::testing::FakeReply::bytes(png, "image/png"));
    fake.respond("GET", "/p/3t.jpg", kit::testing::FakeReply::bytes(png, "image/png"));
    fake.respond("GET", "/p/2t.jpg", kit::testing::FakeReply::bytes("gone", "text/plain", 404));
    open();
    settle();
    EXPECT_EQ(strip(), std::vector<std::string>({ "add", "photo", "loading review", "photo" }));
    auto picture = photoStrip()->cellButton(1)->imageForState(kit::ui::ControlState::Normal);
    ASSERT_TRUE(picture);
    // The picture served is 30 by 30 and the cell's is 56 by 69, so the strip makes a picture of
    // its cell's size and does not use the fetched one as it came.
    EXPECT_EQ(picture->size(), (kit::ui::Size { 56, 69 }));

    fake.respond("POST", "/photo/http_upload.php", R"({"retcode":1,"pid":"88"})");
    pickLifePhoto(std::make_shared<kit::ui::Image>(4, 4));
    settle();
    // The new photo takes cell 1 and moves the listed ones along by one, so the photo that could
    // not be fetched goes from cell 2 to cell 3 and still shows the loading picture.
    EXPECT_EQ(strip(), std::vector<std::string>({ "add", "photo review", "photo", "loading review", "photo" }));
    // The strip has been laid out twice by now. One request for each path, the 404 included, shows
    // that a failed fetch is not repeated by the second layout either.
    for (const char* path : { "/p/1t.jpg", "/p/2t.jpg", "/p/3t.jpg" })
        EXPECT_EQ(fake.requestsTo(path).size(), 1u) << path;
}

TEST_F(MoreViewControllerTest, aMemberWithoutPhotosOrAvatarIsAskedForThem)
{
    // Changed before open(), since the page decides while it opens whether to ask for an avatar.
    member->hasAvatar = false;
    open(R"({"retcode":1,"msg":"[]","flag":""})");
    EXPECT_EQ(strip(), std::vector<std::string>({ "add" }));
    EXPECT_EQ(notice(*hub), text("photo_no_tip"));
    EXPECT_EQ(noPhotoNote(), text("more_upload_lifePhoto"));
    auto alert = std::dynamic_pointer_cast<kit::ui::AlertView>(shownPopup());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), text("photo_empty_avatar"));
    // The order of the buttons is checked too: cancel is at index 0 and ok at index 1.
    EXPECT_EQ(buttonTitles(*alert),
        std::vector<std::string>({ text("photo_empty_avatar_cancel"), text("photo_empty_avatar_ok") }));
}

TEST_F(MoreViewControllerTest, aFailedListLoadSaysSoInTheEmptyStrip)
{
    // Written out here because open() takes the text of a reply and cannot script a failed
    // connection.
    fake.respond("GET", "/photo/http_get.php", kit::testing::FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost));
    hub = show(MoreViewController::create());
    // The wording of the error is left open: some notice must be up, and it must no longer be the
    // one for loading.
    EXPECT_NE(notice(*hub), "");
    EXPECT_NE(notice(*hub), text("connect_loading"));
    EXPECT_EQ(noPhotoNote(), text("more_getlifePhoto_failed"));

    // This reply takes the place of the failure for the same path, so the reload succeeds. It must
    // clear the failure note as well as fill the cells.
    fake.respond("GET", "/photo/http_get.php", kThreePhotos);
    hub->reloadLifePhotos();
    run();
    EXPECT_EQ(strip(), std::vector<std::string>({ "add", "loading", "loading review", "loading" }));
    EXPECT_EQ(noPhotoNote(), "");
}

TEST_F(MoreViewControllerTest, anUploadedLifePhotoJoinsTheStripUnderReview)
{
    open();
    auto image = std::make_shared<kit::ui::Image>(8, 8);
    fake.respond("POST", "/photo/http_upload.php", R"({"retcode":1,"pid":"88"})");
    pickLifePhoto(image);
    // The loop has not run yet, so the upload is still unanswered: the add slot holds the picked
    // image itself and the notice says that it is uploading. After run() cell 0 is the add picture
    // again and the photo stands in cell 1.
    EXPECT_EQ(photoStrip()->cellButton(0)->imageForState(kit::ui::ControlState::Normal), image);
    EXPECT_EQ(notice(*hub), text("photo_uploading"));
    run();

    auto upload = fake.lastRequest();
    EXPECT_EQ(upload.path, "/photo/http_upload.php");
    EXPECT_EQ(field(upload, "uid"), "4242");
    EXPECT_EQ(field(upload, "type"), "photo");
    EXPECT_EQ(field(upload, "token"), "t1");
    EXPECT_EQ(strip(), std::vector<std::string>({ "add", "photo review", "loading", "loading review", "loading" }));
    EXPECT_EQ(notice(*hub), text("photo_upload_ok"));
}

TEST_F(MoreViewControllerTest, aRefusedOrFailedLifePhotoUploadEmptiesTheAddSlot)
{
    struct Case { kit::testing::FakeReply reply; const char* shown; };
    // The reply chooses the notice: retcode -1026 with msg -3 gives the limit text, a plain -1 the
    // general one, and a lost connection a text of its own.
    const Case cases[] = {
        { kit::testing::FakeReply::json(R"({"retcode":-1026,"msg":-3})"), "photo_upload_err_limit" },
        { kit::testing::FakeReply::json(R"({"retcode":-1})"), "photo_upload_err" },
        { kit::testing::FakeReply::failure(kit::UrlErrorCode::NetworkConnectionLost), "upload_photo_err" },
    };
    open();
    // One page serves all three cases, so each also shows that the failure before it left the add
    // slot ready for another pick. The strip must be the same after each.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        fake.respond("POST", "/photo/http_upload.php", c.reply);
        pickLifePhoto(std::make_shared<kit::ui::Image>(8, 8));
        run();
        EXPECT_EQ(notice(*hub), text(c.shown));
        EXPECT_EQ(strip(), std::vector<std::string>({ "add", "loading", "loading review", "loading" }));
    }
}

TEST_F(MoreViewControllerTest, anAcceptedAvatarWaitsForReviewAndTheTipComesTwiceAtMost)
{
    open();
    fake.respond("POST", "/photo/http_upload.php", R"({"retcode":1})");
    // Three rounds are needed to see the limit: the tip follows uploads 1 and 2, and upload 3
    // passes without it.
    for (int upload = 1; upload <= 3; ++upload) {
        SCOPED_TRACE(upload);
        auto image = std::make_shared<kit::ui::Image>(8, 8);
        hub->finishPickImage(image);
        EXPECT_EQ(field(fake.lastRequest(), "type"), "avatar");
        run();
        EXPECT_TRUE(member->hasAvatar);
        EXPECT_EQ(member->avatarImage, image);
        // The address is emptied when the picture is replaced; the old one would still name the
        // former avatar.
        EXPECT_EQ(member->avatarURL, "");
        EXPECT_TRUE(shows(image));
        EXPECT_TRUE(avatarMarkedForReview());
        EXPECT_EQ(notice(*hub), text("photo_upload_ok"));
        // Counted once the ok notice is up and before the tip is due. Two seconds later the window
        // has one more subview after uploads 1 and 2, and the same number after upload 3.
        const auto before = window->subviews().size();
        kit::RunLoop::main().advance(2.0);
        EXPECT_EQ(window->subviews().size(), upload <= 2 ? before + 1 : before);
    }
    int events = 0;
    // The fixture cleared the log at the start, so the count covers this test alone. It reaches 3
    // because an upload is logged whether or not its tip is shown.
    for (const auto& entry : kit::services::UsageStatistics::shared().log())
        events += entry.name == "PhotoUpload" ? 1 : 0;
    EXPECT_EQ(events, 3);
}

TEST_F(MoreViewControllerTest, aFailedAvatarUploadPutsTheCurrentAvatarBack)
{
    open();
    // Kept from before the upload, so the checks can tell the old picture from the picked one by
    // pointer.
    const auto current = member->avatarImage;
    fake.respond("POST", "/photo/http_upload.php", kit::testing::FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost));
    auto picked = std::make_shared<kit::ui::Image>(8, 8);
    hub->finishPickImage(picked);
    run();
    EXPECT_TRUE(shows(current));
    EXPECT_FALSE(shows(picked));
    // The address is dropped only for an accepted avatar, so after a failure it must still be the
    // one the fixture set.
    EXPECT_EQ(member->avatarURL, "http://i.x/a/4242.jpg");
}

// The viewer as the hub sees it through the hand-off, recording what the hub asks of it.
class RecordingViewer final : public PhotoViewer {
public:
    explicit RecordingViewer(Settings given)
        : settings(std::move(given))
    {
    }
    // No controller is needed, because presentFrom() only notes the call and puts nothing on the
    // screen.
    std::shared_ptr<kit::ui::ViewController> viewController() override { return nullptr; }
    uint32_t currentPage() const override { return page; }
    std::shared_ptr<kit::ui::Button> slideBtn() const override { return nullptr; }
    std::shared_ptr<kit::ui::Button> deleteBtn() const override { return button; }
    // Notes the number of photos and the page to show, so three photos less the last one give
    // "reload 2 at 1". The page follows beginIndex, which keeps currentPage() right for the next
    // press of the delete button.
    void reloadDataWithPhotoList(std::vector<std::shared_ptr<Photo>> photos, uint32_t beginIndex) override
    {
        calls.push_back("reload " + std::to_string(photos.size()) + " at " + std::to_string(beginIndex));
        page = beginIndex;
    }
    void presentFrom(kit::ui::ViewController&) override { calls.push_back("present"); }
    void toggleReturn() override { calls.push_back("close"); }

    Settings settings;
    uint32_t page = 0;
    // A real button, because the page attaches its delete action to it and a test then fires that
    // action.
    std::shared_ptr<kit::ui::Button> button = kit::ui::Button::create();
    std::vector<std::string> calls;
};

TEST_F(MoreViewControllerTest, deletingPhotosOneByOneUntilTheViewerCloses)
{
    std::shared_ptr<RecordingViewer> viewer;
    // The viewer is made when a thumbnail is clicked; the lambda keeps it here so the test can
    // read its calls.
    PhotoViewer::setFactory([&viewer](PhotoViewer::Settings settings) {
        viewer = std::make_shared<RecordingViewer>(std::move(settings));
        return viewer;
    });
    open();
    hub->thumbnailClicked(3);
    ASSERT_TRUE(viewer);
    // A retcode of 0 counts as a refusal: the error notice appears and the strip keeps its three
    // photos.
    fake.respond("GET", "/photo/http_delete.php", R"({"retcode":0})");
    // Pages count the photos from 0 and leave out the add slot, so page 2 is 3c.jpg and the
    // request carries pid=3.
    hub->deletePhotoAtPage(2);
    run();
    EXPECT_EQ(fake.lastRequest().query, "uid=4242&type=photo&pid=3&token=t1");
    EXPECT_EQ(notice(*hub), text("photo_delete_err"));
    EXPECT_EQ(strip(), std::vector<std::string>({ "add", "loading", "loading review", "loading" }));

    fake.respond("GET", "/photo/http_delete.php", R"({"retcode":1})");
    hub->deletePhotoAtPage(2); // The last page: the viewer goes one page back.
    run();
    EXPECT_EQ(viewer->calls.back(), "reload 2 at 1");
    // Page 0 is 1a_640.jpg, so pid=1 is sent, and the photo under review is the only one left
    // beside the add slot.
    hub->deletePhotoAtPage(0);
    run();
    EXPECT_EQ(fake.lastRequest().query, "uid=4242&type=photo&pid=1&token=t1");
    EXPECT_EQ(viewer->calls.back(), "reload 1 at 0");
    EXPECT_EQ(strip(), std::vector<std::string>({ "add", "loading review" }));
    hub->deletePhotoAtPage(0);
    run();
    EXPECT_EQ(viewer->calls.back(), "close"); // Only the add slot is left.
    EXPECT_EQ(noPhotoNote(), text("more_upload_lifePhoto"));
    // The refused request and the three accepted ones make four; closing the viewer sends none.
    EXPECT_EQ(fake.requestsTo("/photo/http_delete.php").size(), 4u);
    PhotoViewer::setFactory({});
}

TEST_F(MoreViewControllerTest, aThumbnailOpensTheViewerWhoseDeleteButtonDeletesItsPage)
{
    std::shared_ptr<RecordingViewer> viewer;
    PhotoViewer::setFactory([&viewer](PhotoViewer::Settings settings) {
        viewer = std::make_shared<RecordingViewer>(std::move(settings));
        return viewer;
    });
    open();
    hub->thumbnailClicked(3);
    ASSERT_TRUE(viewer);
    // The viewer gets three photos for four cells, as the add slot is not a photo. Cell 3
    // therefore opens at index 2.
    EXPECT_EQ(viewer->settings.photos.size(), 3u);
    EXPECT_EQ(viewer->settings.beginIndex, 2u);
    EXPECT_EQ(viewer->settings.btnType, PhotoViewer::kDeleteButton);
    fake.respond("GET", "/photo/http_delete.php", R"({"retcode":1})");
    // The recorder starts at page 0 whatever beginIndex it was given, so the page is set by hand.
    // The page is read when the button is pressed; left at 0, the request would carry pid=1.
    viewer->page = 2;
    viewer->button->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    run();
    EXPECT_EQ(fake.lastRequest().query, "uid=4242&type=photo&pid=3&token=t1");
    hub->deletePhotoAtPage(0);
    run();
    hub->deletePhotoAtPage(0);
    run();
    // Opening gives the first entry and each accepted delete one more. The last delete closes the
    // viewer and does not reload it with an empty list.
    EXPECT_EQ(viewer->calls, (std::vector<std::string> { "present", "reload 2 at 1", "reload 1 at 0", "close" }));
    PhotoViewer::setFactory({});
}

} // namespace
} // namespace zelmora::testing
