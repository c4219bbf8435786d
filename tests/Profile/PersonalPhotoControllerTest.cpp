#include "Profile/PersonalPhotoController.h"
#include "Custom/CategoryButton.h"
#include "Modal/Photo.h"
#include "Profile/ImageProcessViewController.h"
#include "Profile/LifephotosViewController.h"
#include "Profile/PersonalPhotoEmptyView.h"
#include "Profile/SlidePhotoViewController.h"
#include "tests/Profile/AlbumTestSupport.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/services/ImagePickerController.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

using kit::testing::FakeReply;

namespace zelmora::testing {

class PersonalPhotoControllerTest : public AlbumScreenTest {
protected:
    std::shared_ptr<LifephotosViewController> openLifePhotos(const std::string& listReply)
    {
        return openAlbumScreen<LifephotosViewController>("LifephotosViewController", listReply);
    }
    static PersonalPhotoController& page(LifephotosViewController& screen) { return *screen.personalPhotoController(); }

    // The button of grid position `position`, or null when its row has no cell.
    static std::shared_ptr<CategoryButton> slot(LifephotosViewController& screen, std::size_t position)
    {
        screen.tableView()->layoutIfNeeded();
        auto cell = screen.tableView()->cellForRowAtIndexPath(
            kit::ui::IndexPath::indexPathForRow(int(position / PersonalPhotoController::kSlots), 0));
        if (!cell)
            return nullptr;
        return std::dynamic_pointer_cast<CategoryButton>(cell->contentView()->viewWithTag(
            PersonalPhotoController::kSlotTagBase + int(position % PersonalPhotoController::kSlots)));
    }
    static bool reviewLabelShown(LifephotosViewController& screen, std::size_t position)
    {
        return !slot(screen, position)->viewWithTag(PersonalPhotoController::kReviewLabelTag)->isHidden();
    }
    std::shared_ptr<kit::services::ImagePickerController> picker() const
    {
        return std::dynamic_pointer_cast<kit::services::ImagePickerController>(navigation->presentedViewController());
    }
    // Taps an add button and picks `image` in the library.
    void addPhoto(const std::shared_ptr<kit::ui::View>& addButton, std::shared_ptr<kit::ui::Image> image)
    {
        ASSERT_TRUE(driver.tap(addButton));
        run();
        ASSERT_TRUE(picker());
        auto shown = picker();
        shown->picker()->finishPickingImage(std::move(image));
        run();
        // The filter step comes inside the picker; its confirm button keeps the picture.
        auto filters = std::dynamic_pointer_cast<ImageProcessViewController>(shown->topViewController());
        ASSERT_TRUE(filters);
        filters->imagePickerFinish();
        advance(1); // The picker slides away.
    }
    std::shared_ptr<SlidePhotoViewController> viewer(LifephotosViewController& screen)
    {
        return screen.personalPhotoController()->photoViewCtrl();
    }
    // The viewer's delete button, then "ok" in the sheet that asks.
    void deleteShownPhoto(LifephotosViewController& screen)
    {
        viewer(screen)->deleteBtn()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
        run();
        ASSERT_TRUE(driver.pressAlertButton(text("ok")));
        run();
    }
    // The picture an upload carried.
    std::string uploadedFile(std::size_t index) const
    {
        const auto body = fake.requestsTo(kUploadPath).at(index).body;
        const auto start = body.find("\r\n\r\n", body.find("filename=\"image.jpg\"")) + 4;
        return body.substr(start, body.find("\r\n--", start) - start);
    }
    std::vector<std::string> deletedPids() const
    {
        std::vector<std::string> pids;
        for (const auto& request : fake.requestsTo(kDeletePath)) {
            auto query = request.query.value_or("");
            auto from = query.find("pid=") + 4;
            pids.push_back(query.substr(from, query.find('&', from) - from));
        }
        return pids;
    }
};

TEST_F(PersonalPhotoControllerTest, theGridPutsTheAddCellFirstAndFourCellsToARow)
{
    struct Case {
        std::vector<int> ids;
        int rows;
    };
    const Case cases[] = { { { 1, 2, 3 }, 1 }, { { 1, 2, 3, 4 }, 2 }, { { 1, 2, 3, 4, 5, 6, 7, 8 }, 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids.size());
        std::string flag;
        for (std::size_t index = 0; index < c.ids.size(); ++index)
            flag += std::string(index ? "," : "") + (index == 1 ? "1" : "0");
        auto screen = openLifePhotos(album(c.ids, flag));
        ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), c.rows);
        EXPECT_FALSE(page(*screen).emptyView());
        EXPECT_EQ(slot(*screen, 0)->currentBackgroundImage()->name(), "more_uploadAvatars_add");
        for (std::size_t position = 1; position < std::size_t(c.rows) * 4; ++position)
            EXPECT_EQ(slot(*screen, position)->isHidden(), position > c.ids.size()) << position;
        // The second photo is the one still under review.
        EXPECT_FALSE(reviewLabelShown(*screen, 1));
        EXPECT_TRUE(reviewLabelShown(*screen, 2));
        navigation->popViewControllerAnimated(false);
        run();
    }
    const auto query = fake.requestsTo(kListPath).back().query.value_or("");
    EXPECT_NE(query.find("looked_uid=4242&type=photo&access=1&uid=4242&token=t1&clientid=11&screenwidth="),
        std::string::npos)
        << query;
    EXPECT_NE(query.find("&ifself=1&flag=5"), std::string::npos) << query;
}

TEST_F(PersonalPhotoControllerTest, aFailedListOffersARetryAndAnEmptyAlbumTheAddButton)
{
    // A refused list is a failure, not an empty album.
    auto screen = openLifePhotos(R"({"retcode":-1,"msg":"[]"})");
    auto& photos = page(*screen);
    ASSERT_TRUE(photos.emptyView());
    EXPECT_EQ(photos.emptyView()->emptyState(), PersonalPhotoEmptyView::kUnreadableAlbum);
    EXPECT_EQ(photos.emptyView()->hintLable()->text(), text("photo_no_tip"));
    EXPECT_FALSE(photos.emptyView()->addBtn());
    EXPECT_EQ(shownTip(screen.get()), text("photo_get_list_err"));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);

    fake.respond("GET", kListPath, album({}, ""));
    advance(ATViewController::kAlertCloseTime); // The tip box covers the middle of the screen.
    ASSERT_TRUE(driver.tap(photos.emptyView()));
    run();
    EXPECT_EQ(fake.requestsTo(kListPath).size(), 2u);
    ASSERT_TRUE(photos.emptyView());
    EXPECT_EQ(photos.emptyView()->emptyState(), PersonalPhotoEmptyView::kEmptyAlbum);
    EXPECT_EQ(photos.emptyView()->hintLable()->text(), text("personal_nophotohint"));
    ASSERT_TRUE(photos.emptyView()->addBtn());
    ASSERT_TRUE(driver.tap(photos.emptyView()->addBtn()));
    run();
    EXPECT_EQ(fake.requestsTo(kListPath).size(), 2u); // The retry tap went with the failure.
    ASSERT_TRUE(picker());
    picker()->picker()->cancel();
    run();
}

TEST_F(PersonalPhotoControllerTest, aFailedListKeepsTheAlbumShown)
{
    auto screen = openLifePhotos(album({ 1, 2 }, "0,0"));
    fake.respond("GET", kListPath, FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    page(*screen).startRefreshData();
    run();
    EXPECT_EQ(page(*screen).lifePhotos().size(), 2u);
    EXPECT_FALSE(page(*screen).emptyView());
    EXPECT_FALSE(shownTip(screen.get()).empty());
}

TEST_F(PersonalPhotoControllerTest, anUploadedPhotoComesFirstUnderReviewAndCanBeDeletedAtOnce)
{
    auto screen = openLifePhotos(album({}, ""));
    fake.respond("POST", kUploadPath, R"({"retcode":1,"pid":"555"})");
    ASSERT_TRUE(page(*screen).emptyView());
    addPhoto(page(*screen).emptyView()->addBtn(), picture());
    ASSERT_EQ(fake.requestsTo(kUploadPath).size(), 1u);
    const auto body = fake.requestsTo(kUploadPath)[0].body;
    EXPECT_NE(body.find("name=\"type\"\r\n\r\nphoto"), std::string::npos);
    EXPECT_NE(body.find("name=\"upload_file\"; filename=\"image.jpg\""), std::string::npos);

    auto& photos = page(*screen);
    ASSERT_EQ(photos.lifePhotos().size(), 1u);
    EXPECT_EQ(photos.lifePhotos()[0]->smallUrlStr, "/555t.jpg");
    EXPECT_EQ(photos.lifePhotos()[0]->photoIdStr, "555");
    EXPECT_TRUE(photos.lifePhotos()[0]->largeUrlStr.empty());
    EXPECT_FALSE(photos.emptyView());
    EXPECT_EQ(shownTip(screen.get()), text("photo_upload_ok"));
    EXPECT_TRUE(reviewLabelShown(*screen, 1));
    EXPECT_EQ(slot(*screen, 1)->currentBackgroundImage(), photos.lifePhotos()[0]->photoImage);

    fake.respond("GET", kDeletePath, R"({"retcode":1})");
    advance(ATViewController::kAlertCloseTime);
    ASSERT_TRUE(driver.tap(slot(*screen, 1)));
    run();
    ASSERT_TRUE(viewer(*screen));
    deleteShownPhoto(*screen);
    EXPECT_EQ(deletedPids(), std::vector<std::string> { "555" });
    // The last photo went: the viewer closes and the empty album shows its add button.
    EXPECT_TRUE(photos.lifePhotos().empty());
    EXPECT_FALSE(viewer(*screen));
    ASSERT_TRUE(photos.emptyView());
    EXPECT_EQ(photos.emptyView()->emptyState(), PersonalPhotoEmptyView::kEmptyAlbum);
}

TEST_F(PersonalPhotoControllerTest, aRefusedUploadRedrawsTheAddCellAndSaysWhy)
{
    struct Case {
        const char* name;
        FakeReply reply;
        std::string tip;
        bool waitsForPurchase;
    };
    const Case cases[] = {
        { "album limit", FakeReply::json(R"({"retcode":-1026,"msg":-3})"), "", true },
        { "limit code with another msg", FakeReply::json(R"({"retcode":-1026,"msg":-2})"), text("photo_upload_err"),
            false },
        { "refused", FakeReply::json(R"({"retcode":-5})"), text("photo_upload_err"), false },
        { "network", FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet), text("upload_photo_err"), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = openLifePhotos(album({ 1 }, "0"));
        fake.respond("POST", kUploadPath, c.reply);
        addPhoto(slot(*screen, 0), picture());
        EXPECT_EQ(page(*screen).lifePhotos().size(), 1u);
        EXPECT_EQ(slot(*screen, 0)->currentBackgroundImage()->name(), "more_uploadAvatars_add");
        EXPECT_EQ(page(*screen).hasPhotoService(), c.waitsForPurchase);
        if (c.waitsForPurchase) {
            // No message of its own: the offer (here the question whether to visit the buy centre).
            EXPECT_EQ(shownTip(screen.get()), "");
            EXPECT_TRUE(driver.isAlertShown());
            ASSERT_TRUE(driver.pressAlertButton(1));
        } else {
            EXPECT_EQ(shownTip(screen.get()), c.tip);
        }
        navigation->popToRootViewControllerAnimated(false);
        run();
    }
}

TEST_F(PersonalPhotoControllerTest, aPurchaseAfterTheAlbumLimitSendsTheSamePictureAgain)
{
    auto screen = openLifePhotos(album({ 1 }, "0"));
    fake.respond("POST", kUploadPath, R"({"retcode":-1026,"msg":"-3"})");
    addPhoto(slot(*screen, 0), picture(4));
    ASSERT_TRUE(page(*screen).hasPhotoService());
    fake.respond("POST", kUploadPath, R"({"retcode":1,"pid":"77"})");
    page(*screen).purchaseingSucess();
    run();
    ASSERT_EQ(fake.requestsTo(kUploadPath).size(), 2u);
    EXPECT_EQ(uploadedFile(0), uploadedFile(1));
    EXPECT_FALSE(page(*screen).hasPhotoService());
    EXPECT_EQ(page(*screen).lifePhotos().size(), 2u);

    page(*screen).purchaseingSucess(); // Nothing waits any more.
    page(*screen).purchaseingFail();
    run();
    EXPECT_EQ(fake.requestsTo(kUploadPath).size(), 2u);
}

TEST_F(PersonalPhotoControllerTest, cancellingThePickerUploadsNothing)
{
    auto screen = openLifePhotos(album({ 1 }, "0"));
    ASSERT_TRUE(driver.tap(slot(*screen, 0)));
    run();
    ASSERT_TRUE(page(*screen).isAddingLifePhoto());
    picker()->picker()->cancel();
    run();
    EXPECT_FALSE(page(*screen).isAddingLifePhoto());
    EXPECT_TRUE(fake.requestsTo(kUploadPath).empty());
}

TEST_F(PersonalPhotoControllerTest, deletingTheLastPhotoOfALongerAlbumLeavesTheViewerOnThePhotoBefore)
{
    auto screen = openLifePhotos(album({ 1, 2, 3 }, "0,0,0"));
    fake.respond("GET", kDeletePath, R"({"retcode":1})");
    ASSERT_TRUE(driver.tap(slot(*screen, 3)));
    run();
    ASSERT_TRUE(viewer(*screen));
    EXPECT_EQ(viewer(*screen)->currentPage(), 2u);
    deleteShownPhoto(*screen);
    EXPECT_EQ(deletedPids(), std::vector<std::string> { "3" });
    ASSERT_EQ(page(*screen).lifePhotos().size(), 2u);
    ASSERT_TRUE(viewer(*screen));
    EXPECT_EQ(viewer(*screen)->currentPage(), 1u);
    EXPECT_EQ(viewer(*screen)->photosArray().size(), 2u);
    EXPECT_TRUE(slot(*screen, 3)->isHidden());

    fake.respond("GET", kDeletePath, R"({"retcode":0})");
    deleteShownPhoto(*screen);
    EXPECT_EQ(shownTip(viewer(*screen).get()), text("photo_delete_err"));
    EXPECT_EQ(page(*screen).lifePhotos().size(), 2u);
}

// The member uploads while a delete is under way: the upload shifts the album, and the reply still
// removes the photo the delete was sent for.
TEST_F(PersonalPhotoControllerTest, aDeleteReplyRemovesTheRequestedPhotoAfterTheAlbumShifted)
{
    auto screen = openLifePhotos(album({ 1, 2 }, "0,0"));
    fake.respond("GET", kDeletePath, FakeReply::json(R"({"retcode":1})").after(5));
    ASSERT_TRUE(driver.tap(slot(*screen, 1)));
    run();
    viewer(*screen)->deleteBtn()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    run();
    ASSERT_TRUE(driver.pressAlertButton(text("ok")));
    run();
    viewer(*screen)->toggleReturn();
    advance(1);
    fake.respond("POST", kUploadPath, R"({"retcode":1,"pid":"9"})");
    addPhoto(slot(*screen, 0), picture());
    ASSERT_EQ(page(*screen).lifePhotos().size(), 3u);
    advance(5);
    run();
    std::vector<std::string> left;
    for (const auto& photo : page(*screen).lifePhotos())
        left.push_back(photo->photoIdStr);
    EXPECT_EQ(left, (std::vector<std::string> { "9", "2d.jpg" }));
}

TEST_F(PersonalPhotoControllerTest, aThumbnailLandsOnThePhotoItWasFetchedFor)
{
    const auto png = kit::media::ImageEncoder::pngRepresentation(kit::ui::Image(30, 30, 1));
    fake.respond("GET", "/1t.jpg", FakeReply::bytes(png, "image/png").after(5));
    auto screen = openLifePhotos(album({ 1 }, "0"));
    auto& photos = page(*screen);
    ASSERT_TRUE(photos.isDownloading(*photos.lifePhotos()[0]));
    fake.respond("POST", kUploadPath, R"({"retcode":1,"pid":"9"})");
    auto uploaded = picture();
    addPhoto(slot(*screen, 0), uploaded);
    advance(5);
    run();
    ASSERT_EQ(photos.lifePhotos().size(), 2u);
    ASSERT_TRUE(photos.lifePhotos()[1]->photoImage);
    EXPECT_EQ(photos.lifePhotos()[1]->photoImage->size(), (kit::ui::Size { 60, 73 }));
    EXPECT_EQ(slot(*screen, 2)->currentBackgroundImage(), photos.lifePhotos()[1]->photoImage);
    EXPECT_EQ(slot(*screen, 1)->currentBackgroundImage(), photos.lifePhotos()[0]->photoImage);
    EXPECT_NE(photos.lifePhotos()[0]->photoImage, photos.lifePhotos()[1]->photoImage);
}

} // namespace zelmora::testing
