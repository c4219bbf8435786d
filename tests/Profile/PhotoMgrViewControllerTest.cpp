/*
 * Tests the photo manager's grid: how an album reply turns into tiles, and how uploads, deletions,
 * edit mode and the viewer act on them. A test opens the screen with a scripted list reply,
 * scripts the next reply, acts on a tile by its index, then lets the run loop deliver the answer.
 * `tiles` boils the visible grid down to a list of words, so a whole state can be compared at
 * once. An index names a position and not a photo: the add tile follows the last photo, and a
 * deletion moves the later tiles down by one.
 */
#include "Profile/PhotoMgrViewController.h"
#include "Common/EmptyContentView.h"
#include "Modal/Photo.h"
#include "Profile/MyPhotoCellViewItem.h"
#include "Profile/SlidePhotoViewController.h"
#include "tests/Profile/AlbumTestSupport.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/services/ImagePickerController.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/KeyframeAnimation.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/PopoverController.h"
#include "kit/ui/TableView.h"

using kit::testing::FakeReply;

namespace zelmora::testing {

class PhotoMgrViewControllerTest : public AlbumScreenTest {
protected:
    // The device configuration is process-wide and the tablet test changes it. Resetting it here
    // also covers a test that stops early on a failed assertion.
    ~PhotoMgrViewControllerTest() override { kit::ui::Device::reset(); }

    std::shared_ptr<PhotoMgrViewController> openManager(const std::string& listReply)
    {
        return openAlbumScreen<PhotoMgrViewController>("PhotoMgrViewController", listReply);
    }
    // What the tiles on show hold, in order: "add" for the add tile, "photo" for the others, with
    // " checking" when the tile is marked as waiting for the service's check.
    static std::vector<std::string> tiles(const PhotoMgrViewController& screen)
    {
        std::vector<std::string> shown;
        // The walk stops at the first index without a tile. Hidden tiles fill the unused places of
        // the last row and are skipped, so the result can be shorter than three per row.
        for (std::size_t index = 0; auto tile = screen.tileAt(index); ++index) {
            if (tile->isHidden())
                continue;
            kit::testing::UiDriver inTile(tile);
            // While editing, the add tile shows not even its frame.
            shown.push_back(inTile.findByImage("myPhoto_addBg") || !inTile.findByImage("myPhoto_Bg") ? "add" : "photo");
            if (inTile.findByText(text("more_avatar_checkState")))
                shown.back() += " checking";
        }
        return shown;
    }
    // The picture a tile shows (its photo, fitted to fill; the tile's frame is another image view).
    static std::shared_ptr<kit::ui::Image> pictureOn(const std::shared_ptr<MyPhotoCellViewItem>& tile)
    {
        auto picture = kit::testing::UiDriver(tile).find([](const kit::ui::View& view) {
            return dynamic_cast<const kit::ui::ImageView*>(&view)
                && view.contentMode() == kit::ui::ContentMode::ScaleAspectFill;
        });
        // Null means either that no such image view was found or that it holds no image. The
        // static cast is sound because the predicate accepted nothing but image views.
        return picture ? std::static_pointer_cast<kit::ui::ImageView>(picture)->image() : nullptr;
    }
    // The bar's edit button, found by its title, while it shows.
    std::shared_ptr<kit::ui::Button> editButton(const char* titleKey = "myphoto_rightBarButtonItem") const
    {
        // The title is a label inside the button, so the button is the label's parent. Text found
        // inside anything else gives null through the cast.
        auto title = driver.findByText(text(titleKey));
        return title ? std::dynamic_pointer_cast<kit::ui::Button>(title->superview()) : nullptr;
    }
    // The image picker on screen: presented over the manager, or in a popover on a tablet.
    std::shared_ptr<kit::services::ImagePickerController> shownPicker() const
    {
        return driver.findController<kit::services::ImagePickerController>();
    }
    // A tap on the tile of `index`, then `image` picked in the library the tap opened.
    void pickFor(PhotoMgrViewController& screen, std::size_t index, std::shared_ptr<kit::ui::Image> image)
    {
        screen.photoBtnClicked(index);
        run();
        auto picker = shownPicker();
        // A failed assertion here leaves this helper but not the test that called it, so later
        // failures in the same test may merely follow from this one.
        ASSERT_TRUE(picker);
        picker->picker()->finishPickingImage(std::move(image));
        // One second is enough for a reply without a delay to come in, yet shorter than the 5 s
        // some tests put on an upload. Those tests can therefore still look at the uploading state
        // afterwards.
        advance(1);
    }
    // The `pid` the delete request for the tile of `index` names.
    std::string deletedId(PhotoMgrViewController& screen, std::size_t index)
    {
        // The scripted success makes the screen really drop the photo, so asking for the id also
        // changes the grid.
        fake.respond("GET", kDeletePath, R"({"retcode":1})");
        confirmDelete(screen, index);
        // The newest request is read, so earlier deletions in the same test do not disturb the
        // answer.
        const auto query = fake.requestsTo(kDeletePath).back().query.value_or("");
        const auto at = query.find("pid=");
        // For "a=1&pid=42&b=2", `at` is 4 and the next '&' is at 10, so 10 - 4 - 4 = 2 characters
        // are taken from position 8, giving "42". If `pid` comes last, `find` returns npos, the
        // length becomes huge and `substr` stops at the end of the string.
        return at == std::string::npos ? "none" : query.substr(at + 4, query.find('&', at) - at - 4);
    }
    // The delete reply has to be scripted before this is called. The first run brings up the
    // confirmation and the second delivers the reply once OK is pressed; a missing confirmation
    // fails the test.
    void confirmDelete(PhotoMgrViewController& screen, std::size_t index)
    {
        screen.deleteBtnClicked(index);
        run();
        ASSERT_TRUE(driver.pressAlertButton(text("ok")));
        run();
    }
};

TEST_F(PhotoMgrViewControllerTest, theGridEndsWithOneAddTileThreeToARow)
{
    struct Case {
        const char* name;
        std::vector<int> ids;
        std::string flag;
        int rows;
        std::vector<std::string> tiles;
    };
    // The row count is the number of photos plus the add tile, divided by three and rounded up: 2
    // + 1 tiles fill one row, 3 + 1 need a second. Flags pair with ids by position, so "1,0" marks
    // the first of two photos. Two flags for three photos do not pair up, and then no tile is
    // marked.
    const Case cases[] = {
        { "empty", {}, "", 1, { "add" } },
        { "two", { 1, 2 }, "1,0", 1, { "photo checking", "photo", "add" } },
        { "three, flags not matching", { 1, 2, 3 }, "1,1", 2, { "photo", "photo", "photo", "add" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = openManager(album(c.ids, c.flag));
        EXPECT_EQ(driver.findByType<kit::ui::TableView>()->numberOfRowsInSection(0), c.rows);
        // Every place in a row has a tile object, shown or not. Three photos make two rows and so
        // six tiles, of which `tiles` reports four.
        for (std::size_t index = 0; index < std::size_t(c.rows) * 3; ++index)
            ASSERT_TRUE(screen->tileAt(index)) << index;
        EXPECT_EQ(tiles(*screen), c.tiles);
        // The hint about having no photos belongs to the empty album; the other cases expect no
        // tip at all.
        EXPECT_EQ(shownTip(screen.get()), c.ids.empty() ? text("photo_no_tip") : "");
        auto edit = editButton();
        ASSERT_TRUE(edit);
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_TRUE(driver.findByText(text("how_to_upload_image")));
        // Going back to the root takes this screen off the stack, so that the next case's searches
        // meet its own table and buttons.
        navigation->popToRootViewControllerAnimated(false);
        run();
    }
    const auto query = fake.requestsTo(kListPath).back().query.value_or("");
    EXPECT_NE(query.find("&ifself=1&flag=5"), std::string::npos) << query;
}

// The tiles' frames stand apart from row to row as from column to column, and the marker of a photo
// being checked lies along the photo's foot, not above a strip of it.
TEST_F(PhotoMgrViewControllerTest, tilesStandApartAndTheMarkerLiesAlongThePhotosFoot)
{
    // With three tiles to a row, the fourth photo lies directly under the first, which is why
    // tiles 0 and 3 are compared below.
    auto screen = openManager(album({ 1, 2, 3, 4 }, "1,1,1,1"));
    auto frameOf = [](const std::shared_ptr<MyPhotoCellViewItem>& tile) {
        auto picture = kit::testing::UiDriver(tile).findByImage("myPhoto_Bg");
        // Each tile's frame picture is converted into a space common to both tiles, since raw
        // frames of different parents could not be compared. A missing picture yields an empty
        // rectangle, which the assertions below catch.
        return picture ? picture->convertRectToView(picture->bounds(), nullptr) : kit::ui::Rect {};
    };
    auto above = frameOf(screen->tileAt(0)), below = frameOf(screen->tileAt(3));
    ASSERT_FALSE(above.isEmpty());
    ASSERT_FALSE(below.isEmpty());
    EXPECT_GE(below.minY() - above.maxY(), 10) << "a gap between the rows";
    EXPECT_EQ(below.width(), 80);
    EXPECT_EQ(below.height(), 98) << "the frame picture's own shape";
    auto tile = screen->tileAt(0);
    auto marker = kit::testing::UiDriver(tile).findByText(text("more_avatar_checkState"));
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->frame().maxY(), tile->pictureFrame().maxY());
    EXPECT_EQ(marker->frame().width(), tile->pictureFrame().width());
}

TEST_F(PhotoMgrViewControllerTest, anUnreadableListOffersTheRefreshButton)
{
    auto screen = openManager(R"({"retcode":-3})");
    EXPECT_FALSE(editButton());
    EXPECT_TRUE(driver.findByText(text("photo_get_list_err")));
    // The refresh button stands in for the edit button: while the list is unreadable there is
    // nothing to edit, and a readable reply swaps them back.
    auto refresh = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->systemItem(), kit::ui::BarButtonSystemItem::Refresh);

    // The good reply must be in place before the button is pressed, because the press requests the
    // list again. The two requests counted below are the opening one and this one.
    fake.respond("GET", kListPath, album({ 1 }, "0"));
    refresh->performAction();
    run();
    EXPECT_EQ(fake.requestsTo(kListPath).size(), 2u);
    EXPECT_FALSE(driver.findByText(text("photo_get_list_err")));
    EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(tiles(*screen), (std::vector<std::string> { "photo", "add" }));
}

TEST_F(PhotoMgrViewControllerTest, anUploadTurnsTheAddTileIntoAPhotoBehindANewAddTile)
{
    auto screen = openManager(album({ 1 }, "0"));
    fake.respond("POST", kUploadPath, FakeReply::json(R"({"retcode":1,"pid":"42"})").after(5));
    // With one photo in the album, index 1 is the add tile. The reply is held back for 5 s so that
    // the state during the upload can be checked first.
    pickFor(*screen, 1, picture());
    EXPECT_EQ(tiles(*screen), (std::vector<std::string> { "photo", "photo" })); // No add tile while it uploads.
    EXPECT_TRUE(pictureOn(screen->tileAt(1)));
    ASSERT_EQ(fake.requestsTo(kUploadPath).size(), 1u);
    screen->photoBtnClicked(1); // An uploading tile takes no taps.
    run();
    EXPECT_FALSE(shownPicker());
    EXPECT_FALSE(navigation->presentedViewController());

    // `pickFor` has already let one second pass, so these five carry the clock beyond the reply's
    // delay.
    advance(5);
    EXPECT_EQ(tiles(*screen), (std::vector<std::string> { "photo", "photo checking", "add" }));
    EXPECT_EQ(shownTip(screen.get()), text("photo_upload_ok"));
    screen->editSelector();
    // The album had no photo 42. The id came with the upload's reply, so the new tile must have
    // kept it for a later deletion.
    EXPECT_EQ(deletedId(*screen, 1), "42");
}

TEST_F(PhotoMgrViewControllerTest, aFailedUploadTurnsTheTileBackIntoTheAddTile)
{
    struct Case {
        const char* name;
        FakeReply reply;
        const char* tip;
    };
    // The first two replies share the same retcode, and `msg` alone decides between the
    // album-limit tip and the general one. A request that fails on the network has a tip of its
    // own.
    const Case cases[] = {
        { "album limit", FakeReply::json(R"({"retcode":-1026,"msg":"-3"})"), "photo_upload_err_limit" },
        { "refused", FakeReply::json(R"({"retcode":-1026,"msg":"-1"})"), "photo_upload_err" },
        { "network", FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet), "upload_photo_err" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = openManager(album({ 1 }, "0"));
        fake.respond("POST", kUploadPath, c.reply);
        pickFor(*screen, 1, picture());
        EXPECT_EQ(tiles(*screen), (std::vector<std::string> { "photo", "add" }));
        // The picked picture was already on the tile during the upload, so a failure has to take
        // it off again.
        EXPECT_FALSE(pictureOn(screen->tileAt(1)));
        EXPECT_EQ(shownTip(screen.get()), text(c.tip));
        navigation->popToRootViewControllerAnimated(false);
        run();
    }
}

// The member deletes a photo while a new one uploads: the grid shifts under the upload, whose
// reply still reaches the tile it was sent for.
TEST_F(PhotoMgrViewControllerTest, repliesFindTheirTileAfterTheGridShifted)
{
    auto screen = openManager(album({ 1, 2 }, "0,0"));
    fake.respond("POST", kUploadPath, FakeReply::json(R"({"retcode":1,"pid":"42"})").after(5));
    // The upload starts at index 2, behind the two photos. Deleting photo 0 moves it to index 1
    // while its reply is still pending, so a screen that remembered the index would update the
    // wrong place.
    pickFor(*screen, 2, picture());
    fake.respond("GET", kDeletePath, R"({"retcode":1})");
    screen->editSelector();
    confirmDelete(*screen, 0);
    // These are the remaining photo and the one still uploading. The add tile stays away until the
    // upload has ended.
    ASSERT_EQ(tiles(*screen), (std::vector<std::string> { "photo", "photo" }));
    advance(5);
    EXPECT_EQ(tiles(*screen), (std::vector<std::string> { "photo", "photo checking", "add" }));
    const auto deleted = fake.requestsTo(kDeletePath).at(0).query.value_or("");
    // The trailing '&' keeps the search from accepting a longer id that merely starts with 1.
    EXPECT_NE(deleted.find("pid=1&"), std::string::npos) << deleted;
    EXPECT_EQ(deletedId(*screen, 1), "42"); // The upload's reply named the tile it was sent for.
}

TEST_F(PhotoMgrViewControllerTest, deletingTheLastPhotoLeavesOnlyTheAddTile)
{
    auto screen = openManager(album({ 7 }, "0"));
    screen->editSelector();
    // A retcode of 0 is a refusal, so the photo stays and an error tip shows. Scripting the same
    // path again further down replaces this reply.
    fake.respond("GET", kDeletePath, R"({"retcode":0})");
    confirmDelete(*screen, 0);
    EXPECT_EQ(shownTip(screen.get()), text("photo_delete_err"));
    EXPECT_EQ(tiles(*screen), (std::vector<std::string> { "photo", "add" }));

    fake.respond("GET", kDeletePath, R"({"retcode":1})");
    confirmDelete(*screen, 0);
    EXPECT_EQ(tiles(*screen), std::vector<std::string> { "add" });
    confirmDelete(*screen, 0); // The add tile has no id to delete by.
    // Three confirmations led to two requests: the refused one and the successful one. The third
    // stops after its confirmation.
    EXPECT_EQ(fake.requestsTo(kDeletePath).size(), 2u);
}

TEST_F(PhotoMgrViewControllerTest, editModeWigglesTheTilesAndEndsInTheBackground)
{
    auto screen = openManager(album({ 1, 2 }, "0,0"));
    auto edit = editButton();
    ASSERT_TRUE(edit);
    ASSERT_FALSE(driver.tap(edit).isError());
    run();
    // The pointers are compared, so it must be the same button with a new title and not a
    // replacement.
    EXPECT_EQ(editButton("myphoto_rightBarButtonItem_done"), edit);
    auto tile = screen->tileAt(1);
    auto rotation = tile->layer().animationForKey("wiggleRotation");
    ASSERT_TRUE(rotation);
    EXPECT_DOUBLE_EQ(rotation->duration(), 0.1);
    ASSERT_TRUE(tile->layer().animationForKey("wiggleTranslationY"));
    EXPECT_DOUBLE_EQ(tile->layer().animationForKey("wiggleTranslationY")->duration(), 0.08);
    EXPECT_FALSE(tile->deleteButton()->isHidden());
    EXPECT_TRUE(screen->tileAt(2)->deleteButton()->isHidden()); // The add tile.
    EXPECT_FALSE(tile->contactButton()->isUserInteractionEnabled());

    // The first round leaves edit mode. The second sends the same notification while nothing is
    // being edited, and would fail if the screen toggled the mode instead of ending it.
    for (bool wasEditing : { true, false }) {
        SCOPED_TRACE(wasEditing);
        kit::NotificationCenter::defaultCenter().post(kit::ui::ApplicationDidEnterBackgroundNotification);
        run();
        EXPECT_EQ(editButton(), edit);
        EXPECT_FALSE(screen->tileAt(1)->layer().animationForKey("wiggleRotation"));
        EXPECT_TRUE(screen->tileAt(1)->deleteButton()->isHidden());
    }
}

TEST_F(PhotoMgrViewControllerTest, aTabletPicksInAPopoverAndLaysTallerRows)
{
    // The tablet configuration has to be set before the screen opens, so that the grid is laid out
    // for it from the start.
    kit::ui::Device::configure(kit::ui::DeviceConfiguration::tablet());
    auto screen = openManager(album({ 1 }, "0"));
    EXPECT_EQ(driver.findByType<kit::ui::TableView>()->rectForRowAtIndexPath({ 0, 0 }).height(), 220);
    screen->photoBtnClicked(1);
    run();
    auto picker = shownPicker();
    ASSERT_TRUE(picker);
    EXPECT_FALSE(navigation->presentedViewController()); // In a popover over the window.
    picker->picker()->cancel();
    run();
    EXPECT_FALSE(shownPicker());
    // Cancelling closes the popover and must not start an upload.
    EXPECT_TRUE(fake.requestsTo(kUploadPath).empty());
}

TEST_F(PhotoMgrViewControllerTest, theViewerShowsThePhotosThatHaveTheirPictures)
{
    const auto png = kit::media::ImageEncoder::pngRepresentation(*picture());
    // Photos 1 and 3 get pictures and photo 2 gets no reply, so its tile stays without one. The
    // assertions after opening confirm this starting point.
    fake.respond("GET", "/1t.jpg", FakeReply::bytes(png, "image/png"));
    fake.respond("GET", "/3t.jpg", FakeReply::bytes(png, "image/png"));
    auto screen = openManager(album({ 1, 2, 3 }, "0,1,0"));
    ASSERT_TRUE(pictureOn(screen->tileAt(0)));
    ASSERT_FALSE(pictureOn(screen->tileAt(1)));
    screen->photoBtnClicked(1); // Not loaded yet: the viewer starts on the photo before it.
    run();
    auto viewer = shownViewer();
    ASSERT_TRUE(viewer);
    // The viewer counts photos 1 and 3, hence "2" as the total. Tapping photo 2 falls back to
    // photo 1, the first of them, hence "1/2".
    EXPECT_EQ(viewer->title(), "1/2");
    EXPECT_TRUE(kit::testing::UiDriver(viewer->view()).findByText(text("Delete")));
}

} // namespace zelmora::testing
