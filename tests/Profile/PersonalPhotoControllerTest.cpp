/*
 * Drives the life-photo screen from outside: a canned list reply opens it, simulated taps and time
 * steps move it on, and the checks read back what is drawn and what was requested. The fixture
 * turns a grid position into a table row and a tagged button, so the tests speak in positions: 0
 * is the add cell and the nth photo sits at position n. A reply has to be registered before the
 * step that triggers its request. Replies given a delay hold a request open while the album
 * changes, which shows whether late answers still find their photo.
 */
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
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

using kit::testing::FakeReply;

namespace zelmora::testing {

// The helpers read `driver`, `fake` and `navigation` anew on each call and the fixture adds no
// fields, so what they return depends on what is on screen at that moment.
class PersonalPhotoControllerTest : public AlbumScreenTest {
protected:
    std::shared_ptr<LifephotosViewController> openLifePhotos(const std::string& listReply)
    {
        return openAlbumScreen<LifephotosViewController>("LifephotosViewController", listReply);
    }
    // The life-photo page, which feeds the screen's table.
    static PersonalPhotoController& page(LifephotosViewController& screen)
    {
        // The cast is to a reference, so a data source of another type throws std::bad_cast here
        // instead of handing the test a null page.
        return dynamic_cast<PersonalPhotoController&>(*screen.tableView()->dataSource());
    }
    // The view an empty or unreadable album shows, while it shows.
    std::shared_ptr<PersonalPhotoEmptyView> emptyView() const { return driver.findByType<PersonalPhotoEmptyView>(); }
    // Whether the empty view shows the hint `key`.
    bool emptyViewSays(const char* key) const
    {
        // An absent empty view gives false as well. The search starts at the empty view, so the
        // same text elsewhere on the screen does not count.
        auto empty = emptyView();
        return empty && kit::testing::UiDriver(empty).findByText(text(key));
    }

    // The button of grid position `position` (four to a row, tagged from 1000), or null when its row
    // has no cell.
    static std::shared_ptr<CategoryButton> slot(LifephotosViewController& screen, std::size_t position)
    {
        // Layout is forced first, so that a reload still waiting for its layout pass reaches the
        // cells before one is looked up.
        screen.tableView()->layoutIfNeeded();
        auto cell = screen.tableView()->cellForRowAtIndexPath(
            kit::ui::IndexPath::indexPathForRow(int(position / 4), 0));
        if (!cell)
            return nullptr;
        // Tags start again at 1000 in each row, so the lookup goes through the row's own content
        // view: position 6 is row 1, tag 1002.
        return std::dynamic_pointer_cast<CategoryButton>(cell->contentView()->viewWithTag(1000 + int(position % 4)));
    }
    static bool reviewLabelShown(LifephotosViewController& screen, std::size_t position)
    {
        // The label has tag 100 inside the slot's button. Nothing is checked for null, so ask only
        // for positions in a row that exists.
        return !slot(screen, position)->viewWithTag(100)->isHidden();
    }
    std::shared_ptr<kit::services::ImagePickerController> picker() const
    {
        // Null when nothing is presented and also when something other than a picker is, so tests
        // use it to check that the picker is up.
        return std::dynamic_pointer_cast<kit::services::ImagePickerController>(navigation->presentedViewController());
    }
    // Taps an add button and picks `image` in the library.
    void addPhoto(const std::shared_ptr<kit::ui::View>& addButton, std::shared_ptr<kit::ui::Image> image)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so callers check the
        // upload or the grid themselves afterwards.
        ASSERT_TRUE(driver.tap(addButton));
        run();
        ASSERT_TRUE(picker());
        // Kept in a local so the steps below work on this same picker; `picker()` would ask the
        // navigation controller again.
        auto shown = picker();
        shown->picker()->finishPickingImage(std::move(image));
        run();
        // The filter step comes inside the picker; its confirm button keeps the picture.
        auto filters = std::dynamic_pointer_cast<ImageProcessViewController>(shown->topViewController());
        ASSERT_TRUE(filters);
        filters->imagePickerFinish();
        advance(1); // The picker slides away.
    }
    // The viewer's delete button, then "ok" in the sheet that asks.
    void deleteShownPhoto()
    {
        // The event goes straight to the button without a hit test, so nothing drawn over it can
        // catch the tap.
        shownViewer()->deleteBtn()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
        run();
        ASSERT_TRUE(driver.pressAlertButton(text("ok")));
        run();
    }
    // The picture an upload carried.
    std::string uploadedFile(std::size_t index) const
    {
        // In the multipart body the file part's headers end at the first blank line after the file
        // name. The 4 skips that CR LF CR LF, and the picture runs up to the CR LF and two dashes
        // that open the next boundary. `at` throws when fewer uploads were sent.
        const auto body = fake.requestsTo(kUploadPath).at(index).body;
        const auto start = body.find("\r\n\r\n", body.find("filename=\"image.jpg\"")) + 4;
        return body.substr(start, body.find("\r\n--", start) - start);
    }
    std::vector<std::string> deletedPids() const
    {
        // Listed in the order the requests were sent. When `pid` is the last parameter, `find`
        // gives npos and `substr` stops at the end of the query, so both positions work.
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
    // Rows are the photos plus one add cell, divided by four and rounded up: 3 photos make 4 cells
    // and 1 row, 4 make 5 cells and 2 rows, 8 make 9 cells and 3 rows.
    const Case cases[] = { { { 1, 2, 3 }, 1 }, { { 1, 2, 3, 4 }, 2 }, { { 1, 2, 3, 4, 5, 6, 7, 8 }, 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids.size());
        std::string flag;
        // Builds one flag per photo, with a 1 for the second only: three photos give "0,1,0".
        for (std::size_t index = 0; index < c.ids.size(); ++index)
            flag += std::string(index ? "," : "") + (index == 1 ? "1" : "0");
        auto screen = openLifePhotos(album(c.ids, flag));
        ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), c.rows);
        EXPECT_FALSE(emptyView());
        EXPECT_EQ(slot(*screen, 0)->currentBackgroundImage()->name(), "more_uploadAvatars_add");
        // Runs to the end of the last row, past the photos. With 4 photos there are 2 rows, so
        // positions 1 to 4 must show and 5 to 7 must be hidden.
        for (std::size_t position = 1; position < std::size_t(c.rows) * 4; ++position)
            EXPECT_EQ(slot(*screen, position)->isHidden(), position > c.ids.size()) << position;
        // The second photo is the one still under review.
        EXPECT_FALSE(reviewLabelShown(*screen, 1));
        EXPECT_TRUE(reviewLabelShown(*screen, 2));
        navigation->popViewControllerAnimated(false);
        run();
    }
    // The value after `screenwidth=` is left open; the parameters behind it are matched separately
    // below.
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
    ASSERT_TRUE(emptyView());
    EXPECT_TRUE(emptyViewSays("photo_no_tip"));
    // An add button here would invite uploads into an album whose content is unknown; the tap on
    // the view itself is the retry.
    EXPECT_FALSE(emptyView()->addBtn());
    EXPECT_EQ(shownTip(screen.get()), text("photo_get_list_err"));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);

    // Replaced before the tap, since the retry sends its request at once and must meet the new
    // answer: a valid list with no photos.
    fake.respond("GET", kListPath, album({}, ""));
    advance(ATViewController::kAlertCloseTime); // The tip box covers the middle of the screen.
    ASSERT_TRUE(driver.tap(emptyView()));
    run();
    EXPECT_EQ(fake.requestsTo(kListPath).size(), 2u);
    ASSERT_TRUE(emptyView());
    EXPECT_TRUE(emptyViewSays("personal_nophotohint"));
    ASSERT_TRUE(emptyView()->addBtn());
    ASSERT_TRUE(driver.tap(emptyView()->addBtn()));
    run();
    EXPECT_EQ(fake.requestsTo(kListPath).size(), 2u); // The retry tap went with the failure.
    ASSERT_TRUE(picker());
    picker()->picker()->cancel();
    run();
}

TEST_F(PersonalPhotoControllerTest, aFailedListKeepsTheAlbumShown)
{
    auto screen = openLifePhotos(album({ 1, 2 }, "0,0"));
    // Only the refresh fails; the first list has already filled positions 1 and 2, and these must
    // survive.
    fake.respond("GET", kListPath, FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    page(*screen).startRefreshData();
    run();
    EXPECT_FALSE(slot(*screen, 2)->isHidden());
    EXPECT_TRUE(slot(*screen, 3)->isHidden());
    EXPECT_FALSE(emptyView());
    EXPECT_FALSE(shownTip(screen.get()).empty());
}

TEST_F(PersonalPhotoControllerTest, anUploadedPhotoComesFirstUnderReviewAndCanBeDeletedAtOnce)
{
    auto screen = openLifePhotos(album({}, ""));
    // Registered before the picture is picked, because the upload leaves inside `addPhoto`. The
    // pid arrives as a string and is the only source of the new photo's id.
    fake.respond("POST", kUploadPath, R"({"retcode":1,"pid":"555"})");
    ASSERT_TRUE(emptyView());
    addPhoto(emptyView()->addBtn(), picture());
    ASSERT_EQ(fake.requestsTo(kUploadPath).size(), 1u);
    const auto body = fake.requestsTo(kUploadPath)[0].body;
    EXPECT_NE(body.find("name=\"type\"\r\n\r\nphoto"), std::string::npos);
    EXPECT_NE(body.find("name=\"upload_file\"; filename=\"image.jpg\""), std::string::npos);

    EXPECT_FALSE(emptyView());
    EXPECT_EQ(shownTip(screen.get()), text("photo_upload_ok"));
    EXPECT_TRUE(reviewLabelShown(*screen, 1));
    // The picked picture has to be on the button without another list request, so any image other
    // than the add icon will do.
    auto shown = slot(*screen, 1)->currentBackgroundImage();
    ASSERT_TRUE(shown);
    EXPECT_NE(shown->name(), "more_uploadAvatars_add");
    EXPECT_TRUE(slot(*screen, 2)->isHidden());

    fake.respond("GET", kDeletePath, R"({"retcode":1})");
    advance(ATViewController::kAlertCloseTime);
    ASSERT_TRUE(driver.tap(slot(*screen, 1)));
    run();
    ASSERT_TRUE(shownViewer());
    deleteShownPhoto();
    // The id comes from the upload reply, so this shows that the fresh photo was stored with it
    // and needs no new list before a delete.
    EXPECT_EQ(deletedPids(), std::vector<std::string> { "555" });
    // The last photo went: the viewer closes and the empty album shows its add button.
    advance(1);
    EXPECT_FALSE(shownViewer());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(emptyViewSays("personal_nophotohint"));
    EXPECT_TRUE(emptyView()->addBtn());
}

TEST_F(PersonalPhotoControllerTest, aRefusedUploadRedrawsTheAddCellAndSaysWhy)
{
    // `tip` is the message expected on the screen, and `waitsForPurchase` tells whether the
    // refused picture is kept for a second try.
    struct Case {
        const char* name;
        FakeReply reply;
        std::string tip;
        bool waitsForPurchase;
    };
    // The limit needs both the code -1026 and the msg -3; the same code with -2 counts as an
    // ordinary refusal. A network failure has a tip of its own.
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
        EXPECT_FALSE(slot(*screen, 1)->isHidden());
        EXPECT_TRUE(slot(*screen, 2)->isHidden());
        EXPECT_EQ(slot(*screen, 0)->currentBackgroundImage()->name(), "more_uploadAvatars_add");
        if (c.waitsForPurchase) {
            // No message of its own: the offer (here the question whether to visit the buy centre).
            EXPECT_EQ(shownTip(screen.get()), "");
            EXPECT_TRUE(driver.isAlertShown());
            ASSERT_TRUE(driver.pressAlertButton(1));
        } else {
            EXPECT_EQ(shownTip(screen.get()), c.tip);
        }
        // Only a refusal for the album limit waits for a purchase to send the picture again.
        const auto sent = fake.requestsTo(kUploadPath).size();
        if (c.waitsForPurchase)
            fake.respond("POST", kUploadPath, R"({"retcode":1,"pid":"8"})");
        page(*screen).purchaseingSucess();
        run();
        EXPECT_EQ(fake.requestsTo(kUploadPath).size(), sent + (c.waitsForPurchase ? 1 : 0));
        advance(ATViewController::kAlertCloseTime);
        navigation->popToRootViewControllerAnimated(false);
        run();
    }
}

TEST_F(PersonalPhotoControllerTest, aPurchaseAfterTheAlbumLimitSendsTheSamePictureAgain)
{
    auto screen = openLifePhotos(album({ 1 }, "0"));
    // Here the msg is the string "-3", while the table of refusals above has the number -3; both
    // forms must be taken as the album limit.
    fake.respond("POST", kUploadPath, R"({"retcode":-1026,"msg":"-3"})");
    addPhoto(slot(*screen, 0), picture(4));
    fake.respond("POST", kUploadPath, R"({"retcode":1,"pid":"77"})");
    page(*screen).purchaseingSucess();
    run();
    ASSERT_EQ(fake.requestsTo(kUploadPath).size(), 2u);
    // Compares the picture bytes alone, so the rest of the two request bodies may differ.
    EXPECT_EQ(uploadedFile(0), uploadedFile(1));
    EXPECT_FALSE(slot(*screen, 2)->isHidden());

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
    ASSERT_TRUE(picker());
    picker()->picker()->cancel();
    // Time has to pass for the picker to slide away before `picker()` can be null.
    advance(1);
    EXPECT_FALSE(picker());
    EXPECT_TRUE(fake.requestsTo(kUploadPath).empty());
}

TEST_F(PersonalPhotoControllerTest, deletingTheLastPhotoOfALongerAlbumLeavesTheViewerOnThePhotoBefore)
{
    auto screen = openLifePhotos(album({ 1, 2, 3 }, "0,0,0"));
    fake.respond("GET", kDeletePath, R"({"retcode":1})");
    ASSERT_TRUE(driver.tap(slot(*screen, 3)));
    run();
    ASSERT_TRUE(shownViewer());
    // Viewer pages count from 0 and leave out the add cell, so grid position 3 is page 2.
    EXPECT_EQ(shownViewer()->currentPage(), 2u);
    deleteShownPhoto();
    EXPECT_EQ(deletedPids(), std::vector<std::string> { "3" });
    ASSERT_TRUE(shownViewer());
    // Page 2 went with its photo, so the viewer falls back to page 1, which the title, counting
    // from one, shows as "2/2".
    EXPECT_EQ(shownViewer()->currentPage(), 1u);
    EXPECT_EQ(shownViewer()->title(), "2/2");
    EXPECT_FALSE(slot(*screen, 2)->isHidden());
    EXPECT_TRUE(slot(*screen, 3)->isHidden());

    // A retcode of 0 is a refusal: the tip appears on the viewer and the photo stays in the grid.
    fake.respond("GET", kDeletePath, R"({"retcode":0})");
    deleteShownPhoto();
    EXPECT_EQ(shownTip(shownViewer().get()), text("photo_delete_err"));
    EXPECT_FALSE(slot(*screen, 2)->isHidden());
}

// The member uploads while a delete is under way: the upload shifts the album, and the reply still
// removes the photo the delete was sent for.
TEST_F(PersonalPhotoControllerTest, aDeleteReplyRemovesTheRequestedPhotoAfterTheAlbumShifted)
{
    auto screen = openLifePhotos(album({ 1, 2 }, "0,0"));
    // The delay of 5 keeps the delete open while the viewer closes and the upload runs; these take
    // two steps of 1.
    fake.respond("GET", kDeletePath, FakeReply::json(R"({"retcode":1})").after(5));
    ASSERT_TRUE(driver.tap(slot(*screen, 1)));
    run();
    shownViewer()->deleteBtn()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    run();
    ASSERT_TRUE(driver.pressAlertButton(text("ok")));
    run();
    shownViewer()->toggleReturn();
    advance(1);
    fake.respond("POST", kUploadPath, R"({"retcode":1,"pid":"9"})");
    addPhoto(slot(*screen, 0), picture());
    // All three photos are still there, in the order 9, 1, 2. Removing by the old index 0 when the
    // reply comes would take the new photo 9 instead of 1.
    ASSERT_FALSE(slot(*screen, 3)->isHidden());
    advance(5);
    run();
    // The new photo and the second one are left: the third slot shows the second photo.
    EXPECT_FALSE(slot(*screen, 2)->isHidden());
    EXPECT_TRUE(slot(*screen, 3)->isHidden());
    fake.respond("GET", kDeletePath, R"({"retcode":1})");
    advance(ATViewController::kAlertCloseTime);
    ASSERT_TRUE(driver.tap(slot(*screen, 2)));
    run();
    deleteShownPhoto();
    // The second delete was sent from position 2 and names photo 2, which proves that 9 and 2 were
    // the ones left.
    EXPECT_EQ(deletedPids(), (std::vector<std::string> { "1", "2" }));
}

TEST_F(PersonalPhotoControllerTest, aThumbnailLandsOnThePhotoItWasFetchedFor)
{
    const auto png = kit::media::ImageEncoder::pngRepresentation(kit::ui::Image(30, 30, 1));
    fake.respond("GET", "/1t.jpg", FakeReply::bytes(png, "image/png").after(5));
    openLifePhotos(album({ 1 }, "0"));
    auto screen = std::dynamic_pointer_cast<LifephotosViewController>(navigation->topViewController());
    ASSERT_EQ(fake.requestsTo("/1t.jpg").size(), 1u);
    // The thumbnail request is out but unanswered, so the upload below moves photo 1 while its
    // picture is still on the way.
    EXPECT_EQ(fake.pendingCount(), 1u);
    fake.respond("POST", kUploadPath, R"({"retcode":1,"pid":"9"})");
    addPhoto(slot(*screen, 0), picture());
    advance(5);
    run();
    // The thumbnail of photo 1 went to photo 1, which the upload moved to the third slot.
    auto moved = slot(*screen, 2)->currentBackgroundImage();
    ASSERT_TRUE(moved);
    // The 30 by 30 source is shown at 60 by 73, so the button holds a resized copy of the
    // thumbnail and not the raw image.
    EXPECT_EQ(moved->size(), (kit::ui::Size { 60, 73 }));
    auto uploaded = slot(*screen, 1)->currentBackgroundImage();
    ASSERT_TRUE(uploaded);
    EXPECT_NE(uploaded, moved);
    EXPECT_TRUE(slot(*screen, 3)->isHidden());
}

} // namespace zelmora::testing
