/*
 * Tests the profile manager, the screen that tells how complete the member's own profile is, opens
 * an editor for each row, and uploads a new avatar. The tests set up the fixture's member `me`
 * first, then build the screen through the registry and push it. Results are read from the
 * header's drawing, from labels found by text and from the marks on the rows. Where an editor or
 * an upload is involved, they also check what was sent and what changed on `me`.
 */
#include "Profile/ProfileManagerViewController.h"
#include "Profile/NoteManagerViewController.h"
#include "Profile/ProfileManagerBasicInfoViewController.h"
#include "Profile/ProfileManagerDetailViewController.h"
#include "Profile/ProfileManagerHeaderView.h"
#include "Profile/StatusManagerViewController.h"
#include "Profile/UserInfoViewController.h"
#include "tests/Profile/ProfilePageTestSupport.h"

#include "Common/WaitingAlertViewController.h"
#include "tests/Common/WaitingAlertTestSupport.h"

#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

using kit::testing::FakeReply;

namespace zelmora::testing {
namespace {

constexpr const char* kManagerUploadPath = "/photo/http_upload.php";

// These 34 field codes each count one point towards completeness. The test below fills the first
// `filled` of them, so that number must not exceed the length of this list.
const char* const kCompletenessCodes[] = { "114", "121", "122", "124", "149", "148", "123", "146", "147", "113", "181",
    "145", "185", "102", "111", "116", "117", "118", "119", "163", "156", "150", "151", "153", "179", "184", "107",
    "180", "182", "120", "187", "154", "155", "106" };

// A flat shadedPicture of one grey, told apart from another by its shade.
std::shared_ptr<kit::ui::Image> shadedPicture(std::uint8_t shade)
{
    // Every byte gets the shade, alpha included: 8 x 8 pixels of 4 bytes make 256. Shade 100 is
    // therefore also more transparent than shade 200.
    std::vector<std::uint8_t> rgba(8 * 8 * 4, shade);
    return std::make_shared<kit::ui::Image>(8, 8, 1, rgba);
}

// The shade of the avatar the header draws in its photo frame; -1 when it draws none there. The
// shaded pictures are as transparent as they are dark: drawn through 8-bit premultiplied pixels,
// a shade may come back a level off.
int avatarShade(const kit::ui::View& header)
{
    // There is no drawing to read until the header has been drawn once, and that case ends in -1
    // too.
    if (const auto* drawn = header.lastDrawing()) {
        for (const auto& command : drawn->commands()) {
            auto* image = std::get_if<kit::ui::draw::DrawImage>(&command);
            // The position singles out the avatar from other images the header may draw. One
            // channel is enough to read, as all of them hold the same shade.
            if (image && image->rect.origin == kit::ui::Point { 12, 8 })
                return image->image->pixelAt(1, 1)[0];
        }
    }
    return -1;
}

} // namespace

class ProfileManagerViewControllerTest : public ProfilePageTest {
protected:
    // As the jump code 405 asks for it.
    static ScreenRequest managerRequest()
    {
        ScreenRequest request("ProfileManagerViewController");
        request.groupedStyle = true;
        return request;
    }
    std::shared_ptr<ProfileManagerViewController> openManager()
    {
        auto screen = std::dynamic_pointer_cast<ProfileManagerViewController>(
            ScreenRegistry::shared().makeScreen(managerRequest()));
        navigation->pushViewController(screen, false);
        run();
        return screen;
    }
    static std::string mark(ProfileManagerViewController& screen, kit::ui::IndexPath indexPath)
    {
        // This asks the screen to build a cell for the row, so it shows what the mark would be
        // now, whether or not the table has been refreshed.
        return screen.cellForRowAtIndexPath(*screen.tableView(), indexPath)->detailTextLabel()->text();
    }
    static std::string tip(ProfileManagerViewController& screen)
    {
        auto box = tipBoxIn(screen.view());
        return box && !box->view()->isHidden() ? tipText(*box) : std::string();
    }
    std::shared_ptr<ProfileManagerHeaderView> header() const { return driver.findByType<ProfileManagerHeaderView>(); }
    // The label that tells the avatar waits for review, when one is shown.
    std::shared_ptr<kit::ui::View> inReview() const { return driver.findByText(text("more_avatar_checkState")); }
};

TEST_F(ProfileManagerViewControllerTest, completenessStartsAtSevenOfFiftyOneAndTruncates)
{
    struct Case {
        const char* name;
        int filled;
        bool avatar;
        std::string label;
        double progress;
    };
    // The total of 51 is made up of 7 points to start with, 34 fields and 10 for the avatar. 41 /
    // 51 is 80.39 % and 7 / 51 is 13.7 %; the label cuts the fraction off, giving "80%" and "13%",
    // while the bar keeps the exact ratio.
    const Case cases[] = {
        { "nothing", 0, false, "13%", 7.0 / 51 },
        { "everything", 34, true, "100%", 1 },
        { "everything but the avatar", 34, false, "80%", 41.0 / 51 },
        { "the avatar only", 0, true, "33%", 17.0 / 51 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The member is shared by all the cases, so the fields of the previous one have to be
        // cleared first.
        me->infoDic = kit::Value::object();
        for (int i = 0; i < c.filled; ++i)
            me->infoDic[kCompletenessCodes[i]] = "2";
        me->hasAvatar = c.avatar;
        openManager();
        auto bar = driver.findByType<kit::ui::ProgressView>();
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->superview(), header());
        EXPECT_FLOAT_EQ(float(bar->progress()), float(c.progress));
        auto label = driver.findByText(c.label);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->superview(), header());
    }
    me->infoDic = { { "114", "0" }, { "121", "abc" }, { "122", 3 }, { "124", "12x" } };
    // Two of the five count, which fits a rule that the value must begin with a non-zero number: 3
    // and "12x" pass, while "0", "abc" and the absent "999" do not.
    EXPECT_EQ(ProfileManagerViewController::getProfileCompleteProcessFor({ "114", "121", "122", "124", "999" }), 2u);
}

TEST_F(ProfileManagerViewControllerTest, marksFollowTheRowsFieldsAndComeBackRefreshed)
{
    me->infoDic = { { "231", "hi" }, { "206", "2" } };
    auto screen = openManager();
    auto& table = *screen->tableView();
    ASSERT_EQ(screen->numberOfSectionsInTableView(table), 4);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem()->title(), text("preview"));
    EXPECT_EQ(screen->title(), text("more_modify_profile"));
    // A field counts as filled by a number, so a written self-introduction is still to fill in.
    EXPECT_EQ(mark(*screen, { 0, 0 }), text("unfinished"));
    EXPECT_EQ(mark(*screen, { 0, 1 }), ""); // The match conditions carry no mark.
    EXPECT_EQ(mark(*screen, { 1, 0 }), text("unfinished"));
    // The status row shows the chosen status in words instead of a mark. The next line makes sure
    // those words are not simply the finished mark.
    EXPECT_EQ(mark(*screen, { 3, 0 }), share().getDesForProperty("206", me->infoDic));
    EXPECT_NE(mark(*screen, { 3, 0 }), text("finished"));

    screen->didSelectRowAtIndexPath(table, { 1, 0 });
    run();
    // The data changes while the editor covers the manager. It now holds a number for each of the
    // five codes the basic editor lists, 100, 114, 111, 124 and 113, so row { 1, 0 } is complete
    // on the way back.
    me->infoDic = { { "231", "hi" }, { "206", "2" }, { "100", "11" }, { "114", "3" }, { "111", "2" }, { "124", "1" },
        { "113", "60" } };
    navigation->popViewControllerAnimated(false);
    run();
    // Here the table's own cell is read, unlike in `mark`, so the check passes only if returning
    // to the screen refreshed the row.
    EXPECT_EQ(table.cellForRowAtIndexPath({ 1, 0 })->detailTextLabel()->text(), text("finished"));
}

TEST_F(ProfileManagerViewControllerTest, eachRowOpensItsEditor)
{
    auto screen = openManager();
    auto& table = *screen->tableView();
    auto open = [&](kit::ui::IndexPath indexPath) {
        screen->didSelectRowAtIndexPath(table, indexPath);
        run();
        // The editor is taken before the pop, and the shared pointer keeps it alive afterwards, so
        // the checks can examine it although it has left the stack.
        auto top = navigation->topViewController();
        navigation->popViewControllerAnimated(false);
        run();
        return top;
    };
    auto note = std::dynamic_pointer_cast<NoteManagerViewController>(open({ 0, 0 }));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->title(), text("user_info_section_0"));

    auto match = std::dynamic_pointer_cast<ProfileManagerDetailViewController>(open({ 0, 1 }));
    ASSERT_TRUE(match);
    EXPECT_EQ(match->title(), text("more_choosen_condition"));
    EXPECT_EQ(match->profilesArray(), (std::vector<std::string> { "127", "129", "132", "133", "136", "135", "131" }));
    EXPECT_FALSE(match->navigationItem()->leftBarButtonItem()); // Not a sign-up step: nothing to skip.
    // The match conditions are saved to a service of their own. The second check below makes sure
    // that the general profile update is not sent as well.
    match->navigationItem()->rightBarButtonItem()->performAction();
    run();
    EXPECT_EQ(fake.requestsTo("/reg/register_match.php").size(), 1u);
    EXPECT_TRUE(fake.requestsTo("/uic/infoupdate.php").empty());

    auto basic = std::dynamic_pointer_cast<ProfileManagerBasicInfoViewController>(open({ 1, 0 }));
    ASSERT_TRUE(basic);
    EXPECT_EQ(basic->profilesArray(), (std::vector<std::string> { "100", "114", "111", "124", "113" }));

    auto group = open({ 2, 1 });
    // Both casts are needed to pin the editor down: it has to be a detail screen, but not the
    // basic-info one that row { 1, 0 } opens.
    EXPECT_TRUE(std::dynamic_pointer_cast<ProfileManagerDetailViewController>(group));
    EXPECT_FALSE(std::dynamic_pointer_cast<ProfileManagerBasicInfoViewController>(group));
    EXPECT_EQ(group->title(), text("user_info_section_3"));

    auto status = std::dynamic_pointer_cast<StatusManagerViewController>(open({ 3, 0 }));
    ASSERT_TRUE(status);
    // It edits the status field: its first choice is the first status.
    EXPECT_TRUE(
        kit::testing::UiDriver(status->view()).findByText(share().quickGetUserinfoDesFor(kit::Value("1"), "206", "")));
    EXPECT_EQ(status->title(), text("user_info_section_9"));

    screen->previewProfile();
    run();
    auto preview = std::dynamic_pointer_cast<UserInfoViewController>(navigation->topViewController());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->curUser()->uid, kMe);
    // The preview shows the same member through a separate object, so the uid matches while the
    // pointers differ.
    EXPECT_NE(preview->curUser(), me);
    // The preview carries the manager's entrance on to what it opens.
    std::vector<PhotoViewer::Settings> viewed;
    // The factory records what the viewer would have been opened with and returns null in its
    // place. It holds a reference to the local `viewed`, so no viewer may be requested once this
    // body has ended; the fixture's destructor then clears the factory.
    PhotoViewer::setFactory([&viewed](PhotoViewer::Settings settings) -> std::shared_ptr<PhotoViewer> {
        viewed.push_back(std::move(settings));
        return nullptr;
    });
    preview->thumbnailClicked(0);
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(viewed[0].comeFrom, 405u);
}

TEST_F(ProfileManagerViewControllerTest, aNewAvatarIsUploadedAndShownAsInReview)
{
    me->avatarURL = "http://img/a.jpg";
    auto screen = openManager();
    EXPECT_FALSE(inReview());
    auto old = shadedPicture(100);
    // The old picture gives the header something to fall back on. Its shade, 100, is far enough
    // from the new one's 200 that the tolerance of 1 cannot confuse them.
    me->avatarImage = old;

    fake.respond("POST", kManagerUploadPath, FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    auto photo = shadedPicture(200);
    screen->didPickAvatar(photo);
    // Checked before the loop runs: the header shows the picked photo at once, without waiting for
    // the service.
    EXPECT_NEAR(avatarShade(*header()), 200, 1);
    run();
    auto upload = fake.requestsTo(kManagerUploadPath).at(0);
    EXPECT_NE(upload.body.find("name=\"type\"\r\n\r\navatar\r\n"), std::string::npos);
    // When the request does not get through, the header goes back to the old avatar.
    EXPECT_NEAR(avatarShade(*header()), 100, 1);
    EXPECT_FALSE(inReview());

    fake.respond("POST", kManagerUploadPath, R"({"retcode":-2})");
    screen->didPickAvatar(photo);
    run();
    EXPECT_EQ(tip(*screen), text("photo_upload_err"));
    // A refusal by the service is handled differently from a network failure: the header keeps the
    // picked photo, while the member's stored avatar stays the old one.
    EXPECT_NEAR(avatarShade(*header()), 200, 1);
    EXPECT_EQ(me->avatarImage, old);

    fake.respond("POST", kManagerUploadPath, R"({"retcode":1})");
    screen->didPickAvatar(photo);
    run();
    EXPECT_EQ(tip(*screen), text("photo_upload_ok"));
    EXPECT_EQ(me->avatarImage, photo);
    EXPECT_TRUE(me->hasAvatar);
    // The accepted photo becomes the member's avatar and the old URL is emptied. An empty URL is
    // also one of the two states that show the review label on opening, as the next test checks.
    EXPECT_EQ(me->avatarURL, "");
    auto label = inReview();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->superview(), header());
}

TEST_F(ProfileManagerViewControllerTest, anAvatarInReviewOrMissingShowsTheLabelOnOpening)
{
    // Each URL gets a newly opened screen, because the label is checked as it stands on opening.
    // The test above is the counterpart, where an ordinary picture URL opens without the label.
    for (const char* url : { "", "http://img/xxzgxz.jpg" }) {
        me->avatarURL = url;
        openManager();
        EXPECT_TRUE(inReview()) << url;
    }
}

} // namespace zelmora::testing
