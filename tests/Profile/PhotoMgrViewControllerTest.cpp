#include "Profile/PhotoMgrViewController.h"
#include "Common/EmptyContentView.h"
#include "Modal/Photo.h"
#include "Profile/MyPhotoCellViewItem.h"
#include "Profile/SlidePhotoViewController.h"
#include "tests/Profile/AlbumTestSupport.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/media/Image.h"
#include "kit/services/ImagePickerController.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/KeyframeAnimation.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/PopoverController.h"
#include "kit/ui/TableView.h"

using kit::testing::FakeReply;

namespace zelmora::testing {

class PhotoMgrViewControllerTest : public AlbumScreenTest {
protected:
    ~PhotoMgrViewControllerTest() override { kit::ui::Device::reset(); }

    std::shared_ptr<PhotoMgrViewController> openManager(const std::string& listReply)
    {
        return openAlbumScreen<PhotoMgrViewController>("PhotoMgrViewController", listReply);
    }
    static std::vector<int> states(const PhotoMgrViewController& screen)
    {
        std::vector<int> modes;
        for (const auto& photo : screen.photosArray())
            modes.push_back(photo->modeState);
        return modes;
    }
    static std::string editTitle(const PhotoMgrViewController& screen)
    {
        auto label = std::dynamic_pointer_cast<kit::ui::Label>(
            screen.editBtn()->viewWithTag(PhotoMgrViewController::kTitleLabelTag));
        return label ? label->text() : "";
    }
    // A tap on the tile of `index`, then `image` picked in the library the tap opened.
    void pickFor(PhotoMgrViewController& screen, std::size_t index, std::shared_ptr<kit::ui::Image> image)
    {
        screen.photoBtnClicked(index);
        run();
        ASSERT_TRUE(screen.imagePicker());
        screen.imagePicker()->picker()->finishPickingImage(std::move(image));
        advance(1);
    }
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
        std::vector<std::string> checkStates;
    };
    const Case cases[] = {
        { "empty", {}, "", 1, { "0" } },
        { "two", { 1, 2 }, "1,0", 1, { "1", "0", "0" } },
        { "three, flags not matching", { 1, 2, 3 }, "1,1", 2, { "0", "0", "0", "0" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = openManager(album(c.ids, c.flag));
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), c.rows);
        EXPECT_EQ(screen->checkStateArray(), c.checkStates);
        EXPECT_EQ(screen->photosArray().back()->modeState, MyPhotoCellViewItem::kAddState);
        EXPECT_EQ(shownTip(screen.get()), c.ids.empty() ? text("photo_no_tip") : "");
        EXPECT_FALSE(screen->editBtn()->isHidden());
        EXPECT_TRUE(screen->editBtn()->isEnabled());
        EXPECT_EQ(screen->footerView()->alpha(), 1);
        for (std::size_t index = 0; index < std::size_t(c.rows) * 3; ++index) {
            auto tile = screen->tileAt(index);
            ASSERT_TRUE(tile) << index;
            EXPECT_EQ(tile->isHidden(), index >= screen->photosArray().size()) << index;
            EXPECT_EQ(bool(tile->viewWithTag(PhotoMgrViewController::kCheckMarkerTag)),
                index < c.checkStates.size() && c.checkStates[index] == "1")
                << index;
        }
        navigation->popToRootViewControllerAnimated(false);
        run();
    }
    const auto query = fake.requestsTo(kListPath).back().query.value_or("");
    EXPECT_NE(query.find("&ifself=1&flag=5"), std::string::npos) << query;
}

TEST_F(PhotoMgrViewControllerTest, anUnreadableListOffersTheRefreshButton)
{
    auto screen = openManager(R"({"retcode":-3})");
    EXPECT_TRUE(screen->editBtn()->isHidden());
    EXPECT_FALSE(screen->noContentView()->isHidden());
    auto refresh = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->systemItem(), kit::ui::BarButtonSystemItem::Refresh);

    fake.respond("GET", kListPath, album({ 1 }, "0"));
    refresh->performAction();
    run();
    EXPECT_EQ(fake.requestsTo(kListPath).size(), 2u);
    EXPECT_TRUE(screen->noContentView()->isHidden());
    EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(states(*screen), (std::vector<int> { 3, 1 }));
}

TEST_F(PhotoMgrViewControllerTest, anUploadTurnsTheAddTileIntoAPhotoBehindANewAddTile)
{
    auto screen = openManager(album({ 1 }, "0"));
    fake.respond("POST", kUploadPath, FakeReply::json(R"({"retcode":1,"pid":"42"})").after(5));
    pickFor(*screen, 1, picture());
    EXPECT_EQ(states(*screen), (std::vector<int> { 3, 2 }));
    ASSERT_EQ(fake.requestsTo(kUploadPath).size(), 1u);
    screen->photoBtnClicked(1); // An uploading tile takes no taps.
    run();
    EXPECT_FALSE(screen->imagePicker());

    advance(5);
    EXPECT_EQ(states(*screen), (std::vector<int> { 3, 3, 1 }));
    EXPECT_EQ(screen->checkStateArray(), (std::vector<std::string> { "0", "1", "0" }));
    EXPECT_EQ(screen->photosArray()[1]->smallUrlStr, "/42t.jpg");
    EXPECT_EQ(shownTip(screen.get()), text("photo_upload_ok"));
    EXPECT_TRUE(screen->tileAt(1)->viewWithTag(PhotoMgrViewController::kCheckMarkerTag));
}

TEST_F(PhotoMgrViewControllerTest, aFailedUploadTurnsTheTileBackIntoTheAddTile)
{
    struct Case {
        const char* name;
        FakeReply reply;
        const char* tip;
    };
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
        EXPECT_EQ(states(*screen), (std::vector<int> { 3, 1 }));
        EXPECT_FALSE(screen->photosArray()[1]->photoImage);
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
    pickFor(*screen, 2, picture());
    fake.respond("GET", kDeletePath, R"({"retcode":1})");
    screen->editSelector();
    confirmDelete(*screen, 0);
    ASSERT_EQ(states(*screen), (std::vector<int> { 3, 2 }));
    advance(5);
    EXPECT_EQ(states(*screen), (std::vector<int> { 3, 3, 1 }));
    EXPECT_EQ(screen->photosArray()[1]->smallUrlStr, "/42t.jpg");
    const auto deleted = fake.requestsTo(kDeletePath).at(0).query.value_or("");
    EXPECT_NE(deleted.find("pid=1&"), std::string::npos) << deleted;
}

TEST_F(PhotoMgrViewControllerTest, deletingTheLastPhotoLeavesOnlyTheAddTile)
{
    auto screen = openManager(album({ 7 }, "0"));
    screen->editSelector();
    fake.respond("GET", kDeletePath, R"({"retcode":0})");
    confirmDelete(*screen, 0);
    EXPECT_EQ(shownTip(screen.get()), text("photo_delete_err"));
    EXPECT_EQ(states(*screen), (std::vector<int> { 3, 1 }));

    fake.respond("GET", kDeletePath, R"({"retcode":1})");
    confirmDelete(*screen, 0);
    EXPECT_EQ(states(*screen), (std::vector<int> { 1 }));
    EXPECT_EQ(screen->checkStateArray(), std::vector<std::string> { "0" });
    confirmDelete(*screen, 0); // The add tile has no id to delete by.
    EXPECT_EQ(fake.requestsTo(kDeletePath).size(), 2u);
}

TEST_F(PhotoMgrViewControllerTest, editModeWigglesTheTilesAndEndsInTheBackground)
{
    auto screen = openManager(album({ 1, 2 }, "0,0"));
    EXPECT_EQ(editTitle(*screen), text("myphoto_rightBarButtonItem"));
    screen->editBtn()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    run();
    ASSERT_TRUE(screen->isEdit());
    EXPECT_EQ(editTitle(*screen), text("myphoto_rightBarButtonItem_done"));
    auto tile = screen->tileAt(1);
    auto rotation = tile->layer().animationForKey(MyPhotoCellViewItem::kRotationKey);
    ASSERT_TRUE(rotation);
    EXPECT_DOUBLE_EQ(rotation->duration(), 0.1);
    ASSERT_TRUE(tile->layer().animationForKey(MyPhotoCellViewItem::kTranslationKey));
    EXPECT_DOUBLE_EQ(tile->layer().animationForKey(MyPhotoCellViewItem::kTranslationKey)->duration(), 0.08);
    EXPECT_FALSE(tile->deleteButton()->isHidden());
    EXPECT_TRUE(screen->tileAt(2)->deleteButton()->isHidden()); // The add tile.
    EXPECT_FALSE(tile->contactButton()->isUserInteractionEnabled());

    for (bool wasEditing : { true, false }) {
        SCOPED_TRACE(wasEditing);
        kit::NotificationCenter::defaultCenter().post(kit::ui::ApplicationDidEnterBackgroundNotification);
        run();
        EXPECT_FALSE(screen->isEdit());
        EXPECT_EQ(editTitle(*screen), text("myphoto_rightBarButtonItem"));
        EXPECT_FALSE(screen->tileAt(1)->layer().animationForKey(MyPhotoCellViewItem::kRotationKey));
        EXPECT_TRUE(screen->tileAt(1)->deleteButton()->isHidden());
    }
}

TEST_F(PhotoMgrViewControllerTest, aTabletPicksInAPopoverAndLaysTallerRows)
{
    kit::ui::Device::configure(kit::ui::DeviceConfiguration::tablet());
    auto screen = openManager(album({ 1 }, "0"));
    EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath({ 0, 0 }).height(), 220);
    screen->photoBtnClicked(1);
    run();
    ASSERT_TRUE(screen->ipadImagePopController());
    EXPECT_EQ(screen->ipadImagePopController()->contentViewController(), screen->imagePicker());
    screen->imagePicker()->picker()->cancel();
    run();
    EXPECT_TRUE(fake.requestsTo(kUploadPath).empty());
}

TEST_F(PhotoMgrViewControllerTest, theViewerShowsThePhotosThatHaveTheirPictures)
{
    auto screen = openManager(album({ 1, 2, 3 }, "0,1,0"));
    screen->photosArray()[0]->photoImage = picture();
    screen->photosArray()[2]->photoImage = picture();
    screen->photoBtnClicked(1); // Not loaded yet: the viewer starts on the photo before it.
    run();
    ASSERT_TRUE(screen->slidePhotoViewCtrl());
    EXPECT_EQ(screen->newPhotosArray().size(), 2u);
    EXPECT_EQ(screen->slidePhotoViewCtrl()->currentPage(), 0u);
    EXPECT_TRUE(screen->slidePhotoViewCtrl()->deleteBtn());
}

} // namespace zelmora::testing
