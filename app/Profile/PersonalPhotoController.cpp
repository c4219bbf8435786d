/*
 * Shows the member's own album as rows of thumbnail buttons, with the add button at position 0 and
 * the photo with list index i at position i + 1. Requests go through the host's action queue, and
 * their catalog number leads each reply to the list, upload or delete handler. The handlers change
 * m_lifePhotos first and then reload the table, which other pages may also use, so drawing first
 * checks that this object is still its data source. Thumbnails load lazily as slots are filled,
 * each found again by its download tag. An overlay on the table stands in for an album that is
 * empty or could not be read.
 */
#include "Profile/PersonalPhotoController.h"

#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/PhotoAlbumRequests.h"
#include "Connect/THttpAsyncAction.h"
#include "Connect/TUpLoadImageAction.h"
#include "Custom/CategoryButton.h"
#include "Modal/Photo.h"
#include "Modal/UserInfo.h"
#include "Parent/ATViewController.h"
#include "Parent/PersonalSwitchHost.h"
#include "Profile/PersonalPhotoEmptyView.h"
#include "Profile/SlidePhotoViewController.h"
#include "Profile/ZMImageProcessController.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/media/ImageFilters.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

namespace {

// Equals the size of a slot button on a 320 point wide screen, where the scale factor is 1.
constexpr kit::ui::Size kPersonalPhotoThumbnailSize { 60, 73 };
constexpr const char* kLifePhotoOffer = "lifephoto";

// False also when nobody is signed in.
bool signedInMemberIsMan()
{
    auto member = ShareData::sharedInstance().curUserInfo();
    return member && member->sex == "m";
}

} // namespace

std::shared_ptr<PersonalPhotoController> PersonalPhotoController::initWithPersonalViewController(
    std::weak_ptr<PersonalSwitchHost> host)
{
    return std::make_shared<PersonalPhotoController>(Private {}, std::move(host));
}

// Layout numbers in makeCell are written for a 320 point wide screen and multiplied by this
// factor: 1 at 320 points, 1.171875 at 375.
PersonalPhotoController::PersonalPhotoController(Private, std::weak_ptr<PersonalSwitchHost> host)
    : PersonalSwitchController(std::move(host))
    , m_scale(kit::ui::Screen::mainScreen().bounds().width() / 320)
{
}

// Downloads still running are cancelled here rather than left to finish for a page that is gone.
PersonalPhotoController::~PersonalPhotoController()
{
    canAllImageLoads();
}

void PersonalPhotoController::personViewDidLoad()
{
    canAllImageLoads();
    if (auto host = personalViewController())
        host->showWaitingView(std::nullopt);
    getUserPhotos();
}

void PersonalPhotoController::getUserPhotos()
{
    auto host = personalViewController();
    if (!host)
        return;
    auto request = PhotoAlbumRequests::getOwnPhotoLists(AlbumRequester::current(), CATALOG_LIST);
    m_photoAction = request.action(weakSelf<PersonalPhotoController>());
    (void)host->actionQueue()->addTAction(m_photoAction);
}

// Takes the table over through the base class, then brings back an overlay that stopWork hid or
// that was created hidden. The reload is needed because replies that arrived while another page
// held the table changed m_lifePhotos without drawing anything.
void PersonalPhotoController::startWork()
{
    auto tableView = table();
    if (!tableView)
        return;
    PersonalSwitchController::startWork();
    if (m_emptyView)
        showEmptyLifePhotoView();
    tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    tableView->reloadData();
}

void PersonalPhotoController::stopWork()
{
    auto tableView = table();
    // Another page may hold the table by now; leave it to that page.
    if (tableView && tableView->dataSource().get() == this)
        PersonalSwitchController::stopWork();
    // The overlay is a subview of the table itself, so it has to be hidden even when another page
    // already owns the table; otherwise it would cover that page's rows.
    if (m_emptyView && m_emptyView->superview())
        removeEmptyLifePhotoView();
}

void PersonalPhotoController::startRefreshData()
{
    getUserPhotos();
}

// Resumes the upload that was refused for being over the limit: uploadPhotoReturn raised
// m_hasPhotoService, and m_uploadImage still holds the picture. A purchase made while the flag is
// down uploads nothing.
void PersonalPhotoController::purchaseingSucess()
{
    if (m_hasPhotoService && m_uploadImage)
        uploadPhoto(m_uploadImage);
    m_hasPhotoService = false;
}

void PersonalPhotoController::purchaseingFail()
{
    m_hasPhotoService = false;
}

void PersonalPhotoController::reloadTable()
{
    auto tableView = table();
    if (tableView && tableView->dataSource().get() == this)
        tableView->reloadData();
}

// The add cell gets its own picture back after a failed upload.
void PersonalPhotoController::reloadAddCell()
{
    // didPickPhoto puts the picked picture on whichever button was tapped, so both the overlay's
    // button and the add cell in row 0 may need their own picture back.
    if (m_emptyView && m_emptyView->addBtn())
        m_emptyView->addBtn()->setBackgroundImage(kit::ui::Image::imageNamed("personal_nolifephotoadd"));
    auto tableView = table();
    // Row 0 can be reloaded only when the table shows this page and the row exists.
    if (!tableView || tableView->dataSource().get() != this || numberOfRows(m_lifePhotos.size()) == 0)
        return;
    tableView->reloadRowsAtIndexPaths({ kit::ui::IndexPath::indexPathForRow(0, 0) },
        kit::ui::TableViewRowAnimation::None);
}

int PersonalPhotoController::numberOfRowsInSection(kit::ui::TableView&, int)
{
    return numberOfRows(m_lifePhotos.size());
}

std::shared_ptr<kit::ui::TableViewCell> PersonalPhotoController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = makeCell();
    fillDataSourceByIndexPath(indexPath, *cell);
    return cell;
}

// Builds an unfilled row whose buttons serve any row later on. Slots are told apart by tag, and
// the row is read from the button's indexPath at the time of the tap, because a reused cell moves
// between rows.
std::shared_ptr<kit::ui::TableViewCell> PersonalPhotoController::makeCell()
{
    const double k = m_scale;
    auto cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    // Distance between the left edges of neighbouring slots, rounded down to whole points. At
    // scale 1 it is 71, so slots 0 and 1 start at 23 and 94; at 1.171875 it is 83 instead of 83.2.
    const double step = std::floor(11 * k + 60 * k);
    for (int slot = 0; slot < kSlots; ++slot) {
        auto button = CategoryButton::create({ 23 * k + slot * step, 19 * k, 60 * k, 73 * k });
        button->setTag(kSlotTagBase + slot);
        // The handler holds the button weakly because the button owns the handler; a strong
        // pointer would keep both alive for good.
        button->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak = weakSelf<PersonalPhotoController>(), weakButton = std::weak_ptr<CategoryButton>(button)] {
                auto self = weak.lock();
                auto tapped = weakButton.lock();
                if (self && tapped)
                    self->lifePhotoBtnDown(tapped, tapped->indexPath.row);
            });
        auto label = kit::ui::Label::create({ 0, 63 * k, 60 * k, 10 * k });
        label->setTag(kReviewLabelTag);
        label->setHidden(true);
        label->setBackgroundColor(kit::ui::Color::lightGrayColor());
        label->setTextColor(kit::ui::Color::whiteColor());
        label->setTextAlignment(kit::ui::TextAlignment::Center);
        label->setFont(kit::ui::Font::systemFont(8 * k));
        label->setText(kit::localized("more_avatar_checkState"));
        button->addSubview(label);
        cell->contentView()->addSubview(button);
    }
    return cell;
}

void PersonalPhotoController::fillDataSourceByIndexPath(kit::ui::IndexPath indexPath, kit::ui::TableViewCell& cell)
{
    for (int slot = 0; slot < kSlots; ++slot) {
        auto button = std::dynamic_pointer_cast<CategoryButton>(cell.contentView()->viewWithTag(kSlotTagBase + slot));
        if (!button)
            continue;
        // Must be refreshed on each fill, since the tap handler works out the position from it.
        button->indexPath = indexPath;
        fillSlot(*button, positionOf(indexPath.row, slot));
    }
}

// Draws one slot by its position in the grid: 0 is the add button, 1 to the album size are photos,
// and anything beyond is hidden. With two photos, positions 1 and 2 are shown and 3 is hidden.
// Visible branches set the hidden state, picture and label anew, because a reused cell still
// carries those of its former row.
void PersonalPhotoController::fillSlot(kit::ui::Button& button, std::size_t position)
{
    auto label = button.viewWithTag(kReviewLabelTag);
    if (position == 0) {
        button.setHidden(false);
        button.setBackgroundImage(kit::ui::Image::imageNamed("more_uploadAvatars_add"));
        if (label)
            label->setHidden(true);
        return;
    }
    if (position > m_lifePhotos.size()) {
        button.setHidden(true);
        return;
    }
    const auto& photo = m_lifePhotos[position - 1];
    button.setHidden(false);
    button.setBackgroundImage(photo->photoImage);
    // Scrolling fills the same slot repeatedly; startDownload ignores a photo that already has a
    // download record.
    if (!photo->photoImage)
        startDownload(photo);
    if (label)
        label->setHidden(!photo->checkState);
}

// Turns the tapped button back into a grid position, then into a list index: position 1 opens
// index 0, the add button having taken position 0.
void PersonalPhotoController::lifePhotoBtnDown(const std::shared_ptr<kit::ui::Button>& button, int row)
{
    const std::size_t position = positionOf(row, button->tag() - kSlotTagBase);
    if (position == 0)
        return addClicked(button);
    thumbnailClickedAtIndex(position - 1);
}

void PersonalPhotoController::addClicked(const std::shared_ptr<kit::ui::Button>& button)
{
    auto host = personalViewController();
    if (!host)
        return;
    // Marks a pick as pending. Cancelling clears it and didPickPhoto accepts a picture only while
    // it is set, so one opening of the picker leads to at most one upload.
    m_addLiftPhoto = true;
    auto picker = ZMImageProcessController::create(); // Keeps itself alive while picking.
    picker->setRootViewController(host->weakSelf<kit::ui::ViewController>());
    picker->setActionSheetTitle(kit::localized("upload_lifePhoto_title"));
    if (button)
        picker->setIpadPresentRect(button->frame());
    picker->setCancelPickImage([weak = weakSelf<PersonalPhotoController>()] {
        if (auto self = weak.lock())
            self->m_addLiftPhoto = false;
    });
    picker->setFinishPickImage([weak = weakSelf<PersonalPhotoController>(), weakButton = std::weak_ptr(button)](
                                   std::shared_ptr<kit::ui::Image> image) {
        if (auto self = weak.lock())
            self->didPickPhoto(weakButton.lock(), std::move(image));
    });
    picker->pickPhoto();
}

void PersonalPhotoController::didPickPhoto(const std::shared_ptr<kit::ui::Button>& button,
    std::shared_ptr<kit::ui::Image> image)
{
    if (!m_addLiftPhoto || !image)
        return;
    m_addLiftPhoto = false;
    // The button may be gone by the time the picker answers; the upload goes ahead without the
    // preview.
    if (button)
        button->setBackgroundImage(image);
    // Kept beyond this call: uploadPhotoReturn uses it as the new photo's thumbnail, and
    // purchaseingSucess sends it again after a purchase.
    m_uploadImage = image;
    uploadPhoto(image);
}

void PersonalPhotoController::uploadPhoto(const std::shared_ptr<kit::ui::Image>& image)
{
    auto host = personalViewController();
    if (!host)
        return;
    auto& screen = *host;
    screen.showWaitingView(kit::localized("photo_uploading"));
    auto request = PhotoAlbumRequests::uploadPhoto(AlbumRequester::current(), CATALOG_UPLOAD);
    (void)screen.actionQueue()->addTAction(request.uploadAction(image, weakSelf<PersonalPhotoController>()));
}

// Clears the finished action and the waiting view, then hands the reply on by catalog. Delete
// requests use CATALOG_DELETE_BASE plus the list index, so they form an open range and are tested
// last, after the two exact numbers.
void PersonalPhotoController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    auto host = personalViewController();
    if (!host)
        return;
    host->actionQueue()->removeFinishedAction(catalog);
    host->closeWaitingAlertView();
    if (catalog == CATALOG_UPLOAD)
        return uploadPhotoReturn(value);
    if (catalog == CATALOG_LIST)
        return getUserPhotoListsReturn(value);
    if (catalog >= CATALOG_DELETE_BASE)
        deletePhotoReturn(value, catalog);
}

void PersonalPhotoController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    auto host = personalViewController();
    if (!host)
        return;
    host->actionQueue()->removeFinishedAction(catalog);
    host->closeWaitingAlertView();
    if (catalog == CATALOG_UPLOAD)
        return uploadPhotoFailed();
    if (catalog == CATALOG_LIST)
        return getUserPhotoListsFailed(err);
    if (catalog >= CATALOG_DELETE_BASE)
        deletePhotoFailed(catalog, err);
}

void PersonalPhotoController::getUserPhotoListsReturn(const kit::Value& reply)
{
    const auto read = AlbumListReply::read(reply);
    // A refused list says nothing about the album: it is a failure, not an empty album.
    if (!read.succeeded())
        return getUserPhotoListsFailed(kit::localized("photo_get_list_err"));
    // Called only on this path, because getUserPhotoListsFailed ends the refresh itself for a
    // refused list.
    if (auto host = personalViewController())
        host->endRefreshData(*this);
    // Download records point at the Photo objects of the old list. They are dropped before the
    // list is replaced, so that no late picture goes to an object that is no longer shown.
    canAllImageLoads();
    m_lifePhotos = PhotoAlbumRequests::ownAlbumPhotos(read, signedInMemberIsMan());
    reloadTable();
    if (m_lifePhotos.empty())
        return showEmptyLifePhotoView(true);
    if (m_emptyView) {
        m_emptyView->removeFromSuperview();
        m_emptyView = nullptr;
        m_gesture = nullptr;
    }
}

// A failed refresh keeps the photos already listed; the overlay appears only when there is nothing
// else to show.
void PersonalPhotoController::getUserPhotoListsFailed(const std::string& err)
{
    auto host = personalViewController();
    if (!host)
        return;
    host->endRefreshData(*this);
    host->showFailedAlert(err);
    if (m_lifePhotos.empty())
        showEmptyLifePhotoView(false);
}

// Creates the overlay or moves it to another state. With isEmpty it offers the add button;
// without, a tap anywhere on it asks for the list again. An overlay that already exists is left
// alone by a failure, so an album known to be empty keeps its add button when a later refresh
// fails.
void PersonalPhotoController::showEmptyLifePhotoView(bool isEmpty)
{
    auto host = personalViewController();
    auto tableView = table();
    if (!host || !tableView)
        return;
    if (!m_emptyView) {
        const auto bounds = host->view()->bounds();
        m_emptyView = PersonalPhotoEmptyView::initWithFrame({ 0, kEmptyViewTop, bounds.width(), bounds.height() });
        m_emptyView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleBottomMargin);
        tableView->addSubview(m_emptyView);
        // Created while another page of the me page is active, it waits for this page's turn.
        m_emptyView->setHidden(tableView->dataSource().get() != this);
        if (isEmpty)
            return setEmptyViewAddButton();
        m_emptyView->setEmptyState(PersonalPhotoEmptyView::kUnreadableAlbum);
        m_gesture = kit::ui::TapGestureRecognizer::create();
        m_gesture->addTarget([weak = weakSelf<PersonalPhotoController>()] {
            if (auto self = weak.lock())
                self->getUserPhotos();
        });
        m_emptyView->addGestureRecognizer(m_gesture);
        return;
    }
    if (!isEmpty)
        return;
    // The retry tap belongs to the unreadable state. Left in place, it would go on requesting the
    // list from an overlay that now offers the add button.
    if (m_gesture) {
        m_emptyView->removeGestureRecognizer(m_gesture);
        m_gesture = nullptr;
    }
    setEmptyViewAddButton();
}

void PersonalPhotoController::setEmptyViewAddButton()
{
    m_emptyView->setEmptyState(PersonalPhotoEmptyView::kEmptyAlbum);
    const auto& button = m_emptyView->addBtn();
    // This runs again whenever a refresh finds the album still empty; without clearing the old
    // targets, one tap would open a picker for each run.
    button->removeAllTargets();
    button->addTarget(kit::ui::ControlEvent::TouchUpInside,
        [weak = weakSelf<PersonalPhotoController>(), weakButton = std::weak_ptr(button)] {
            auto self = weak.lock();
            auto tapped = weakButton.lock();
            if (self && tapped)
                self->addClicked(tapped);
        });
}

// Only unhides an existing overlay, unlike the overload with isEmpty, which may create one.
void PersonalPhotoController::showEmptyLifePhotoView()
{
    if (m_emptyView)
        m_emptyView->setHidden(false);
}

void PersonalPhotoController::removeEmptyLifePhotoView()
{
    if (m_emptyView)
        m_emptyView->setHidden(true);
}

// On success the new photo is put into the list locally, without asking for the album again. On
// refusal the add picture is restored first; then an over-limit reply leads to the purchase offer
// and any other to an alert.
void PersonalPhotoController::uploadPhotoReturn(const kit::Value& reply)
{
    const auto read = AlbumUploadReply::read(reply);
    auto host = personalViewController();
    if (!read.succeeded()) {
        reloadAddCell();
        if (!read.overLimit)
            return host->showFailedAlert(kit::localized("photo_upload_err"));
        // Raised before the offer opens, so that purchaseingSucess knows a picture is waiting to
        // be sent again.
        m_hasPhotoService = true;
        return host->popupProductsToBuyFor(kLifePhotoOffer, 0);
    }
    auto photo = std::make_shared<Photo>();
    photo->photoIdStr = read.pid;
    photo->smallUrlStr = PhotoAlbumRequests::uploadedSmallUrl(read.pid);
    // Shows the label over the thumbnail and makes currentPotoAtIndex disable the viewer's slide
    // button for this photo.
    photo->checkState = true;
    // With the picture already set, fillSlot has no reason to download it.
    photo->photoImage = m_uploadImage;
    photo->isMan = signedInMemberIsMan();
    // The front of the list is position 1, directly after the add button.
    m_lifePhotos.insert(m_lifePhotos.begin(), std::move(photo));
    if (m_emptyView) {
        m_emptyView->removeFromSuperview();
        m_emptyView = nullptr;
        m_gesture = nullptr;
    }
    // Also restores the add button, which still shows the picked picture: fillSlot gives position
    // 0 its own picture again.
    reloadTable();
    host->showSucessAlert(kit::localized("photo_upload_ok"));
}

void PersonalPhotoController::uploadPhotoFailed()
{
    reloadAddCell();
    if (auto host = personalViewController())
        host->showFailedAlert(kit::localized("upload_photo_err"));
}

// Opens the full-size viewer at a list index, not a grid position. An index past the end, possible
// when the list shrank after the row was drawn, is ignored.
void PersonalPhotoController::thumbnailClickedAtIndex(std::size_t index)
{
    auto host = personalViewController();
    if (!host || index >= m_lifePhotos.size())
        return;
    m_photoViewCtrl = SlidePhotoViewController::initWithPhotoList(m_lifePhotos, "", uint32_t(index));
    m_photoViewCtrl->setDelegate(weakSelf<PersonalPhotoController>());
    m_photoViewCtrl->setBtnType(SlidePhotoViewController::kDeleteButton);
    // Sets the slide button for the photo shown first, before the viewer is presented.
    currentPotoAtIndex(uint32_t(index));
    if (const auto& button = m_photoViewCtrl->deleteBtn()) {
        button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<PersonalPhotoController>()] {
            if (auto self = weak.lock())
                self->deleteBtnDown();
        });
    }
    auto& screen = *host;
    auto navigation = screen.navigationController();
    m_photoViewCtrl->presentFrom(navigation ? static_cast<kit::ui::ViewController&>(*navigation) : screen);
}

void PersonalPhotoController::currentPotoAtIndex(uint32_t index)
{
    if (!m_photoViewCtrl || index >= m_lifePhotos.size())
        return;
    if (const auto& button = m_photoViewCtrl->slideBtn())
        button->setEnabled(!m_lifePhotos[index]->checkState);
}

void PersonalPhotoController::deleteBtnDown()
{
    if (!m_photoViewCtrl)
        return;
    auto sheet = kit::ui::ActionSheet::create(kit::localized("photo_delete_ask"), weakSelf<PersonalPhotoController>(),
        kit::localized("cancel"), "", { kit::localized("ok") });
    sheet->setActionSheetStyle(kit::ui::ActionSheetStyle::Default);
    sheet->setDestructiveButtonIndex(1);
    // The sheet's tag carries the photo to delete until the member answers: page 2 gives
    // CATALOG_DELETE_BASE + 2, and clickedButtonAtIndex subtracts the base to get 2 back.
    sheet->setTag(int(CATALOG_DELETE_BASE + m_photoViewCtrl->currentPage()));
    sheet->showInView(m_photoViewCtrl->view());
}

void PersonalPhotoController::clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex)
{
    if (buttonIndex == 0 && sheet.tag() >= int(CATALOG_DELETE_BASE))
        deletePhoto(std::size_t(sheet.tag()) - CATALOG_DELETE_BASE);
}

void PersonalPhotoController::deletePhoto(std::size_t index)
{
    auto host = personalViewController();
    if (!host || index >= m_lifePhotos.size())
        return;
    // Puts the index into the catalog, which is all the reply handlers receive to tell one delete
    // from another.
    const uint32_t catalog = CATALOG_DELETE_BASE + uint32_t(index);
    auto request =
        PhotoAlbumRequests::deletePhoto(AlbumRequester::current(), m_lifePhotos[index]->smallUrlStr, catalog);
    if (!request)
        return;
    if (m_photoViewCtrl)
        m_photoViewCtrl->showWaitingView(kit::localized("doing_wait"));
    // Remembers the photo itself, since its index may no longer fit when the reply comes. Nothing
    // is recorded when the queue does not take the request.
    if (host->actionQueue()->addTAction(request->action(weakSelf<PersonalPhotoController>())))
        m_deleting[catalog] = m_lifePhotos[index];
}

void PersonalPhotoController::deletePhotoReturn(const kit::Value& reply, uint32_t catalog)
{
    // Takes the record out whatever the outcome. The extracted node keeps the photo alive for the
    // rest of this method, even once it has left m_lifePhotos.
    auto requested = m_deleting.extract(catalog);
    if (m_photoViewCtrl)
        m_photoViewCtrl->closeWaitingAlertView();
    if (!PhotoAlbumRequests::deleteSucceeded(reply)) {
        if (m_photoViewCtrl)
            m_photoViewCtrl->showFailedAlert(kit::localized("photo_delete_err"));
        return;
    }
    if (requested.empty())
        return;
    const auto& photo = requested.mapped();
    // The album may have been listed again meanwhile: the same photo then has a new object.
    auto found = std::find(m_lifePhotos.begin(), m_lifePhotos.end(), photo);
    // Objects are compared first; after a new listing only the small picture's address still
    // identifies the photo.
    if (found == m_lifePhotos.end()) {
        found = std::find_if(m_lifePhotos.begin(), m_lifePhotos.end(),
            [&](const auto& listed) { return listed->smallUrlStr == photo->smallUrlStr; });
    }
    if (found == m_lifePhotos.end())
        return;
    // Worked out before the erase, which invalidates the iterator.
    const auto removedIndex = std::size_t(found - m_lifePhotos.begin());
    m_lifePhotos.erase(found);
    reloadTable();
    viewerAfterDeleting(removedIndex);
}

// Keeps the open viewer in step with the shortened list. It stays at the same index, which now
// holds the following photo, or steps back when the last one went: removing index 2 of three
// photos leaves two, and min(2, 1) shows index 1. With no photo left the viewer is closed and the
// overlay shown.
void PersonalPhotoController::viewerAfterDeleting(std::size_t removedIndex)
{
    if (m_lifePhotos.empty()) {
        showEmptyLifePhotoView(true);
        if (m_photoViewCtrl)
            m_photoViewCtrl->toggleReturn();
        m_photoViewCtrl = nullptr;
        return;
    }
    if (m_photoViewCtrl)
        m_photoViewCtrl->reloadDataWithPhotoList(m_lifePhotos,
            uint32_t(std::min(removedIndex, m_lifePhotos.size() - 1)));
}

void PersonalPhotoController::deletePhotoFailed(uint32_t catalog, const std::string& err)
{
    // Forgets the request even without a viewer, so that no stale photo stays under a catalog
    // number that a later delete can use again.
    m_deleting.erase(catalog);
    if (!m_photoViewCtrl)
        return;
    m_photoViewCtrl->closeWaitingAlertView();
    m_photoViewCtrl->showFailedAlert(err);
}

void PersonalPhotoController::startDownload(const std::shared_ptr<Photo>& photo)
{
    if (isDownloading(*photo))
        return;
    const uint32_t tag = m_nextDownloadTag++;
    auto downloader = ImageDownloader::create();
    downloader->setDelegate(weakSelf<PersonalPhotoController>());
    downloader->setTag(tag);
    // Recorded before the download starts, so the tag can be found however soon the answer comes.
    // Tags count upwards and are not tied to list positions, which shift with uploads and deletes.
    m_lifePhotosLoad[tag] = { downloader, photo };
    downloader->startDownload(photo->smallUrlStr);
}

// True for finished downloads too, as their records stay until canAllImageLoads. Photos are
// compared by address, so the objects of a fresh listing count as not yet loaded.
bool PersonalPhotoController::isDownloading(const Photo& photo) const
{
    return std::any_of(m_lifePhotosLoad.begin(), m_lifePhotosLoad.end(),
        [&](const auto& entry) { return entry.second.photo.get() == &photo; });
}

void PersonalPhotoController::appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag)
{
    auto found = m_lifePhotosLoad.find(tag);
    if (found == m_lifePhotosLoad.end() || !image)
        return;
    // The record stays, so a thumbnail loaded once is not fetched again while the page lives.
    const auto& photo = found->second.photo;
    photo->photoImage = kit::media::ImageFilters::resizedImage(*image, kPersonalPhotoThumbnailSize,
        kit::media::ResizeMode::AspectFill, kit::ui::Screen::mainScreen().scale());
    showThumbnail(*photo);
}

// Puts a loaded picture straight onto its button instead of reloading the table. The photo is
// looked up anew because uploads and deletes may have moved it, or removed it, since the download
// began.
void PersonalPhotoController::showThumbnail(const Photo& photo)
{
    auto tableView = table();
    if (!tableView || tableView->dataSource().get() != this)
        return;
    auto found = std::find_if(m_lifePhotos.begin(), m_lifePhotos.end(),
        [&](const auto& listed) { return listed.get() == &photo; });
    if (found == m_lifePhotos.end())
        return;
    // Index to grid position, then to row and slot by division and remainder; this has to stay the
    // inverse of positionOf.
    const std::size_t position = std::size_t(found - m_lifePhotos.begin()) + 1;
    auto cell = tableView->cellForRowAtIndexPath(kit::ui::IndexPath::indexPathForRow(int(position / kSlots), 0));
    // The table may have no cell for that row at the moment; fillSlot will use the stored picture
    // when it next draws the row.
    if (!cell)
        return;
    if (auto button = std::dynamic_pointer_cast<kit::ui::Button>(
            cell->contentView()->viewWithTag(kSlotTagBase + int(position % kSlots))))
        button->setBackgroundImage(photo.photoImage);
}

void PersonalPhotoController::appImageLoadFailedWithTag(const std::string&, uint32_t tag)
{
    m_lifePhotosLoad.erase(tag); // The next display tries again.
}

// The records are moved out first, so a callback during cancelling could not change the map being
// walked. Each delegate is detached before its cancel, so that the cancel is not reported back
// here as a failure.
void PersonalPhotoController::canAllImageLoads()
{
    auto downloads = std::move(m_lifePhotosLoad);
    m_lifePhotosLoad.clear();
    for (auto& [tag, download] : downloads) {
        download.downloader->setDelegate({});
        download.downloader->cancelDownload();
    }
}

} // namespace zelmora
