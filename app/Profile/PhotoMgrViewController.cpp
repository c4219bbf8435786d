/*
 * Shows the member's own album as a grid of tiles, with uploading, deleting, an edit mode and a
 * paged viewer. Two parallel arrays drive it: m_photosArray holds the photos plus an add tile,
 * m_checkStateArray a "0" or "1" for each entry, and both must change together. Requests carry a
 * catalog number, a base plus the grid index at sending, and the two reply handlers route on it.
 * Because the grid can change while a request, sheet or picker is open, the photo object itself is
 * kept (m_sent, m_askedDelete, m_pickingFor) and its index is looked up again afterwards.
 * Thumbnails are fetched when a row is drawn and redraw that row when they arrive.
 */
#include "Profile/PhotoMgrViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/PhotoAlbumRequests.h"
#include "Connect/THttpAsyncAction.h"
#include "Connect/TUpLoadImageAction.h"
#include "Modal/Photo.h"
#include "Modal/UserInfo.h"
#include "Profile/MyPhotoCellView.h"
#include "Profile/MyPhotoCellViewItem.h"
#include "Profile/SlidePhotoViewController.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/services/ImagePickerController.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

namespace {

constexpr double kFooterHeight = 50;
constexpr double kBarAnimation = 0.35;
constexpr kit::ui::Size kBarButtonSize { 50, 30 };
constexpr double kBarButtonTop = 7;
// Also used as the right margin of the edit button, so both buttons keep the same distance from
// their edge of the bar.
constexpr double kReturnShownX = 5;
constexpr double kReturnHiddenX = 160;
// These indexes follow the order of the titles handed to the source sheet, camera first and
// library second; reordering the titles there means changing them here.
constexpr int kCameraButton = 0;
constexpr int kLibraryButton = 1;
constexpr int kAskDeleteOk = 0;

// Measures of one grid row: the tile size, the left edge of the tile in each slot, and the row
// height. The row height equals the tile height in both grids, so any vertical gap has to come
// from inside the tile.
struct GridMetrics {
    kit::ui::Size tile;
    double x[PhotoMgrViewController::kTilesPerRow];
    double rowHeight;
};

// The phone grid sets 80 point tiles at 20, 120 and 220, which leaves gaps of 20 and ends at 300.
// The tablet grid sets 200 point tiles at 40, 290 and 540, with gaps of 50, ending at 740.
const GridMetrics& gridMetrics(bool phone)
{
    static const GridMetrics phoneGrid { { 80, 110 }, { 20, 120, 220 }, 110 };
    static const GridMetrics tabletGrid { { 200, 220 }, { 40, 290, 540 }, 220 };
    return phone ? phoneGrid : tabletGrid;
}

// Makes the placeholder entry that starts an upload when tapped. It is an ordinary Photo told
// apart by its modeState, so after a successful upload the same object turns into the photo.
std::shared_ptr<Photo> addTile(bool isMan)
{
    auto tile = std::make_shared<Photo>();
    tile->modeState = MyPhotoCellViewItem::kAddState;
    tile->isMan = isMan;
    return tile;
}

} // namespace

std::shared_ptr<PhotoMgrViewController> PhotoMgrViewController::init()
{
    return std::make_shared<PhotoMgrViewController>();
}

PhotoMgrViewController::PhotoMgrViewController()
    : m_iPhoneDevice(kit::ui::Device::currentDevice().userInterfaceIdiom() != kit::ui::UserInterfaceIdiom::Pad)
{
    setTitle(kit::localized("more_photo_manager"));
    setAdTag(kAdTag);
}

// The two buttons were added to the navigation bar, which belongs to the navigation controller, so
// they would stay there after the screen is gone. Requests and downloads still running are
// cancelled for the same reason: nobody is left to take their results.
PhotoMgrViewController::~PhotoMgrViewController()
{
    removeBarButtons();
    cancelAllActions();
    cancelImageDownloadActions();
}

// View set-up

void PhotoMgrViewController::loadView()
{
    ATViewController::loadView();
    m_tableView = kit::ui::TableView::create(view()->bounds(), kit::ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(
        kit::ui::Color::colorWithPatternImage(kit::ui::Image::imageNamed("home_background.png")));
    m_tableView->setDataSource(weakSelf<PhotoMgrViewController>());
    m_tableView->setDelegate(weakSelf<PhotoMgrViewController>());
    view()->addSubview(m_tableView);
    // Needs m_tableView, since the finished footer is installed on it.
    buildFooter();
}

// Builds the "how to upload" line under the grid. Icon and label each get their own tap recognizer
// leading to the same help picture, and both need user interaction switched on for it.
void PhotoMgrViewController::buildFooter()
{
    const double width = view()->bounds().width();
    m_footerView = kit::ui::View::create({ 0, 0, width, kFooterHeight });
    auto icon = kit::ui::ImageView::create({ 20, 15, 20, 20 });
    icon->setImage(kit::ui::Image::imageNamed("icon_how"));
    icon->setUserInteractionEnabled(true);
    icon->addGestureRecognizer(
        kit::ui::TapGestureRecognizer::create([weak = weakSelf<PhotoMgrViewController>()](kit::ui::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->howToUpload();
        }));
    m_footerView->addSubview(icon);
    auto label = kit::ui::Label::create({ 45, 10, width - 65, 30 });
    label->setText(kit::localized("how_to_upload_image"));
    label->setFont(kit::ui::Font::boldSystemFont(15));
    label->setTextColor(kit::ui::Color::white(0.4));
    label->setBackgroundColor(kit::ui::Color::clear());
    label->setUserInteractionEnabled(true);
    label->addGestureRecognizer(
        kit::ui::TapGestureRecognizer::create([weak = weakSelf<PhotoMgrViewController>()](kit::ui::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->howToUpload();
        }));
    m_footerView->addSubview(label);
    // Invisible until a request first succeeds; tHttpAsyncActionSucess then sets it to 1.
    m_footerView->setAlpha(0);
    m_tableView->setTableFooterView(m_footerView);
}

void PhotoMgrViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    m_backgroundObserver =
        kit::NotificationCenter::defaultCenter().addObserver(kit::ui::ApplicationDidEnterBackgroundNotification,
            [weak = weakSelf<PhotoMgrViewController>()](const kit::Notification&) {
                if (auto self = weak.lock())
                    self->enterBackground();
            });
    // Lies over the table and stays hidden until showListFailure brings it up; a list read
    // successfully hides it again.
    m_noContentView = EmptyContentView::initWithFrame(m_tableView->bounds());
    m_noContentView->text()->setText(kit::localized("photo_get_list_err"));
    m_noContentView->image()->setImage(kit::ui::Image::imageNamed("no_connect.png"));
    m_noContentView->setHidden(true);
    m_tableView->addSubview(m_noContentView);
    // The screen puts its own return button on the bar, so the standard one has to go. The buttons
    // start in the off-bar state so that viewWillAppear can animate them in.
    navigationItem()->setHidesBackButton(true);
    layBarButtons();
    returnAndEditBtnState1();
    getUserPhotoLists();
}

// Builds a bar button whose title is a separate label laid over the background picture. The label
// carries kTitleLabelTag, by which setEditTitle finds it again to change the text.
std::shared_ptr<kit::ui::Button> PhotoMgrViewController::customButtonWithTitle(const std::string& title,
    std::function<void()> action, const char* backgroundImage)
{
    auto button = kit::ui::Button::create({ {}, kBarButtonSize });
    button->setBackgroundImage(kit::ui::Image::imageNamed(backgroundImage));
    auto label = kit::ui::Label::create({ {}, kBarButtonSize });
    label->setTag(kTitleLabelTag);
    label->setText(title);
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setTextColor(kit::ui::Color::whiteColor());
    label->setFont(kit::ui::Font::boldSystemFont(12));
    label->setBackgroundColor(kit::ui::Color::clear());
    button->addSubview(label);
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, std::move(action));
    return button;
}

void PhotoMgrViewController::layBarButtons()
{
    auto navigation = navigationController();
    // Without a navigation controller neither button is created, so code that touches m_returnBtn
    // or m_editBtn has to test for null first.
    if (!navigation)
        return;
    auto bar = navigation->navigationBar();
    m_returnBtn = customButtonWithTitle(
        kit::localized("tabbar_title_more"),
        [weak = weakSelf<PhotoMgrViewController>()] {
            auto self = weak.lock();
            auto stack = self ? self->navigationController() : nullptr;
            if (stack)
                stack->popViewControllerAnimated(true);
        },
        "navbtn_back");
    m_returnBtn->setFrame({ { kReturnShownX, kBarButtonTop }, kBarButtonSize });
    bar->addSubview(m_returnBtn);
    m_editBtn = customButtonWithTitle(
        kit::localized("myphoto_rightBarButtonItem"),
        [weak = weakSelf<PhotoMgrViewController>()] {
            if (auto self = weak.lock())
                self->editSelector();
        },
        "myPhotoBarButtonItem");
    // Right-aligned from the bar width: on a bar of 320 points the left edge is 320 - 5 - 50 =
    // 265.
    m_editBtn->setFrame(
        { { bar->bounds().width() - kReturnShownX - kBarButtonSize.width, kBarButtonTop }, kBarButtonSize });
    // Editing makes no sense before the album is known. The first successful reply enables the
    // button, and the handler for the list shows it.
    m_editBtn->setHidden(true);
    m_editBtn->setEnabled(false);
    bar->addSubview(m_editBtn);
}

void PhotoMgrViewController::removeBarButtons()
{
    if (m_returnBtn)
        m_returnBtn->removeFromSuperview();
    if (m_editBtn)
        m_editBtn->removeFromSuperview();
}

// Off the bar: the return button slid to the middle, both transparent.
void PhotoMgrViewController::returnAndEditBtnState1()
{
    // Testing the return button covers both, because layBarButtons creates the two together or not
    // at all.
    if (!m_returnBtn)
        return;
    auto frame = m_returnBtn->frame();
    frame.origin.x = kReturnHiddenX;
    m_returnBtn->setFrame(frame);
    m_returnBtn->setAlpha(0);
    m_editBtn->setAlpha(0);
}

// Counterpart of returnAndEditBtnState1: the return button back at its place on the left, both
// opaque. Called inside an animation block, so the change is seen as a slide and fade.
void PhotoMgrViewController::returnAndEditBtnState2()
{
    if (!m_returnBtn)
        return;
    auto frame = m_returnBtn->frame();
    frame.origin.x = kReturnShownX;
    m_returnBtn->setFrame(frame);
    m_returnBtn->setAlpha(1);
    m_editBtn->setAlpha(1);
}

void PhotoMgrViewController::viewWillAppear(bool animated)
{
    ATViewController::viewWillAppear(animated);
    // The return and edit buttons live on the bar, which the screen below may have hidden.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
    // True here means the animation is to be skipped. pickPhotoFrom and openLargePhotoAt set the
    // flag before they cover this screen, so the buttons neither fade out then nor slide in again
    // on return.
    if (m_doReturnAndEditAnimations)
        return;
    kit::ui::View::animateWithDuration(kBarAnimation, [weak = weakSelf<PhotoMgrViewController>()] {
        if (auto self = weak.lock())
            self->returnAndEditBtnState2();
    });
}

void PhotoMgrViewController::viewDidAppear(bool animated)
{
    ATViewController::viewDidAppear(animated);
    // The return from the picker or viewer is over, so the next real change of screen animates
    // again.
    m_doReturnAndEditAnimations = false;
}

void PhotoMgrViewController::viewWillDisappear(bool animated)
{
    ATViewController::viewWillDisappear(animated);
    // Same test as in viewWillAppear: a picker or viewer opened from here leaves the buttons where
    // they are.
    if (m_doReturnAndEditAnimations)
        return;
    kit::ui::View::animateWithDuration(kBarAnimation, [weak = weakSelf<PhotoMgrViewController>()] {
        if (auto self = weak.lock())
            self->returnAndEditBtnState1();
    });
}

// Lays the help picture over the whole window, below its top 20 points, as one large button that
// removes itself when tapped. Does nothing while the view is in no window.
void PhotoMgrViewController::howToUpload()
{
    auto window = view()->window();
    if (!window)
        return;
    const auto bounds = window->bounds();
    auto help = kit::ui::Button::create({ 0, 20, bounds.width(), bounds.height() - 20 });
    auto picture = kit::ui::Image::imageNamed("photo_howto_upload");
    if (m_iPhoneDevice && picture)
        picture = picture->stretchableImageWithLeftCapWidth(160, 455);
    help->setBackgroundImage(picture);
    // The handler is stored in the button itself, so holding the button strongly here would make a
    // cycle and keep it alive for good.
    help->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = std::weak_ptr<kit::ui::View>(help)] {
        if (auto shown = weak.lock())
            shown->removeFromSuperview();
    });
    window->addSubview(help);
    m_howToView = help;
}

// The grid

int PhotoMgrViewController::numberOfRowsInSection(kit::ui::TableView&, int)
{
    return numberOfRows(m_photosArray.size());
}

double PhotoMgrViewController::heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath)
{
    return gridMetrics(m_iPhoneDevice).rowHeight;
}

std::shared_ptr<kit::ui::TableViewCell> PhotoMgrViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(kit::ui::Color::clear());
        auto row = MyPhotoCellView::initWithFrame(
            { 0, 0, tableView.bounds().width(), gridMetrics(m_iPhoneDevice).rowHeight });
        row->setTag(kCellViewTag);
        cell->contentView()->addSubview(row);
    }
    // Runs for new and reused cells alike: a reused cell still holds the tiles of the row it
    // showed before.
    if (auto row = std::dynamic_pointer_cast<MyPhotoCellView>(cell->contentView()->viewWithTag(kCellViewTag)))
        makeGridCellItemsAtRow(indexPath.row, *row);
    return cell;
}

// Builds the tiles of one row from scratch, then fills them from the two arrays. Slot and row give
// the grid index: with three tiles to a row, row 2 slot 1 is index 7. The tap handlers capture
// that index, so the row must be reloaded whenever entries move.
void PhotoMgrViewController::makeGridCellItemsAtRow(int row, MyPhotoCellView& cellView)
{
    const auto& grid = gridMetrics(m_iPhoneDevice);
    std::vector<std::shared_ptr<MyPhotoCellViewItem>> tiles;
    for (int slot = 0; slot < kTilesPerRow; ++slot) {
        const auto index = std::size_t(row * kTilesPerRow + slot);
        auto tile = MyPhotoCellViewItem::initWithFrame({ { grid.x[slot], 0 }, grid.tile });
        tile->setIsEdit(m_isEdit);
        tile->setTileIndex(int32_t(index));
        if (m_isEdit)
            tile->startWiggling();
        else
            tile->stopWiggling();
        tile->deleteButton()->setTag(int(index));
        tile->deleteButton()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak = weakSelf<PhotoMgrViewController>(), index] {
                if (auto self = weak.lock())
                    self->deleteBtnClicked(index);
            });
        tile->contactButton()->setTag(int(index));
        tile->contactButton()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak = weakSelf<PhotoMgrViewController>(), index] {
                if (auto self = weak.lock())
                    self->photoBtnClicked(index);
            });
        tiles.push_back(std::move(tile));
    }
    // The tiles are handed over before the loop below, which addresses them by slot through
    // setSubPhoto.
    cellView.setEntrysArray(tiles);
    for (int slot = 0; slot < kTilesPerRow; ++slot) {
        const auto index = std::size_t(row * kTilesPerRow + slot);
        // The last row may be only partly filled: with 7 entries and three tiles to a row, row 2
        // has index 6, while 7 and 8 get a null photo.
        if (index >= m_photosArray.size()) {
            cellView.setSubPhoto(nullptr, std::size_t(slot));
            continue;
        }
        const auto& photo = m_photosArray[index];
        // Drawing is what triggers loading, so thumbnails are fetched only for rows the table asks
        // for. When the picture arrives, photoImageDidLoad reloads the row and this test is then
        // false.
        if (!photo->photoImage)
            startIconDownload(photo);
        cellView.setSubPhoto(photo, std::size_t(slot));
        // Anything but "0" gets the marker; reading by the same index relies on the two arrays
        // having equal length and order.
        if (m_checkStateArray[index] != "0")
            avatarAddCheckState(*tiles[std::size_t(slot)]);
    }
}

// The marker of a photo that still awaits the service's check.
void PhotoMgrViewController::avatarAddCheckState(MyPhotoCellViewItem& tile)
{
    // Along the foot of the photo, as wide as it.
    const auto picture = tile.pictureFrame();
    // A strip 12 points high ending at the lower edge of the picture: if that edge is at 100, the
    // strip starts at 88.
    auto marker = kit::ui::Label::create({ picture.x(), picture.maxY() - 12, picture.width(), 12 });
    marker->setTag(kCheckMarkerTag);
    marker->setBackgroundColor(kit::ui::Color::lightGrayColor());
    marker->setTextColor(kit::ui::Color::whiteColor());
    marker->setTextAlignment(kit::ui::TextAlignment::Center);
    marker->setFont(kit::ui::Font::systemFont(8));
    marker->setText(kit::localized("more_avatar_checkState"));
    tile.addSubview(marker);
}

// Finds the tile now on screen for a grid index by dividing it into row and slot. Gives null when
// the table has no cell for that row or the row has no such slot, so callers must test the result.
std::shared_ptr<MyPhotoCellViewItem> PhotoMgrViewController::tileAt(std::size_t index) const
{
    auto cell = m_tableView->cellForRowAtIndexPath(kit::ui::IndexPath::indexPathForRow(int(index / kTilesPerRow), 0));
    auto row = cell ? std::dynamic_pointer_cast<MyPhotoCellView>(cell->contentView()->viewWithTag(kCellViewTag))
                    : nullptr;
    if (!row || index % kTilesPerRow >= row->entrysArray().size())
        return nullptr;
    return row->entrysArray()[index % kTilesPerRow];
}

// Thumbnails

void PhotoMgrViewController::startIconDownload(const std::shared_ptr<Photo>& photo)
{
    // A redraw can ask again for a photo whose download is still running, hence the second test.
    // An entry without a small picture address has nothing to fetch.
    if (photo->smallUrlStr.empty() || isDownloading(*photo))
        return;
    auto downloader = PhotoDownloader::create();
    downloader->setUserPhoto(photo);
    // Each download gets a new tag, which is its key in the map and comes back in the callbacks. A
    // late callback for an entry already dropped finds nothing and is ignored.
    downloader->setTag(m_nextDownloadTag++);
    downloader->setDelegate(weakSelf<PhotoMgrViewController>());
    m_imageDownloadsInProgress[downloader->tag()] = downloader;
    downloader->startDownload();
}

// Compares photo objects by address, not by content, so a reloaded list with new objects starts
// its own downloads.
bool PhotoMgrViewController::isDownloading(const Photo& photo) const
{
    return std::any_of(m_imageDownloadsInProgress.begin(), m_imageDownloadsInProgress.end(),
        [&](const auto& entry) { return entry.second->userPhoto().get() == &photo; });
}

void PhotoMgrViewController::photoImageDidLoad(int32_t tag)
{
    auto found = m_imageDownloadsInProgress.find(tag);
    if (found == m_imageDownloadsInProgress.end())
        return;
    // Taken before the erase, which drops the map's hold on the downloader and makes the iterator
    // invalid.
    auto photo = found->second->userPhoto();
    m_imageDownloadsInProgress.erase(found);
    reloadRowOf(*photo);
}

// Dropping the entry without a reload leaves the photo without a picture; the next time its row is
// drawn, startIconDownload tries again.
void PhotoMgrViewController::photoImageLoadFail(int32_t tag)
{
    m_imageDownloadsInProgress.erase(tag);
}

// Stops all thumbnail downloads. The map is emptied before the loop and each delegate is cleared
// before its cancel, so a callback raised by cancelling can neither reach this screen nor change
// the map being walked.
void PhotoMgrViewController::cancelImageDownloadActions()
{
    auto downloads = std::move(m_imageDownloadsInProgress);
    m_imageDownloadsInProgress.clear();
    for (auto& [tag, downloader] : downloads) {
        downloader->setDelegate({});
        downloader->cancelDownload();
    }
}

// Finds where a photo stands now, by identity. An empty result means it has left the grid, for
// example because the list was loaded again, and callers then drop their work.
std::optional<std::size_t> PhotoMgrViewController::indexOf(const Photo& photo) const
{
    auto found = std::find_if(m_photosArray.begin(), m_photosArray.end(),
        [&](const auto& entry) { return entry.get() == &photo; });
    if (found == m_photosArray.end())
        return std::nullopt;
    return std::size_t(found - m_photosArray.begin());
}

void PhotoMgrViewController::reloadRowOf(const Photo& photo)
{
    if (auto index = indexOf(photo)) {
        m_tableView->reloadRowsAtIndexPaths({ kit::ui::IndexPath::indexPathForRow(int(*index / kTilesPerRow), 0) },
            kit::ui::TableViewRowAnimation::None);
    }
}

// The album

bool PhotoMgrViewController::isMan() const
{
    // With no current member this answers false, as it does for any sex other than "m".
    auto member = ShareData::sharedInstance().curUserInfo();
    return member && member->sex == "m";
}

// Asks for the whole album under CATALOG_LIST. Used on first load and by the refresh button; the
// grid keeps its old entries until a reply has been read successfully.
void PhotoMgrViewController::getUserPhotoLists()
{
    showWaitingView(std::nullopt);
    auto request = PhotoAlbumRequests::getOwnPhotoLists(AlbumRequester::current(), CATALOG_LIST);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void PhotoMgrViewController::reloadPhoto()
{
    getUserPhotoLists();
}

void PhotoMgrViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    // Common to all requests: the finished action leaves the queue and the waiting view closes
    // before the reply is sorted by catalog.
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (m_editBtn)
        m_editBtn->setEnabled(true);
    m_footerView->setAlpha(1);
    if (catalog == CATALOG_LIST)
        return getUserPhotoListsReturn(value);
    // Upload and delete catalogs are open ranges, base plus index, so the order of the tests
    // matters. It relies on CATALOG_UPLOAD_BASE lying above CATALOG_DELETE_BASE, with delete
    // indexes too small to reach it.
    if (catalog >= CATALOG_UPLOAD_BASE)
        return uploadPhotoReturn(value, catalog);
    if (catalog >= CATALOG_DELETE_BASE)
        deletePhotoReturn(value, catalog);
}

void PhotoMgrViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    // Sorted in the same order as in tHttpAsyncActionSucess; the two must be changed together.
    if (catalog == CATALOG_LIST)
        return getUserPhotoListsFailed(err);
    if (catalog >= CATALOG_UPLOAD_BASE)
        return uploadPhotoFailed(catalog);
    if (catalog >= CATALOG_DELETE_BASE)
        deletePhotoFailed(catalog, err);
}

// Swaps the edit button for a refresh button and uncovers the "no content" view.
// getUserPhotoListsReturn undoes the swap when the next list reply arrives.
void PhotoMgrViewController::showListFailure()
{
    if (m_editBtn)
        m_editBtn->setHidden(true);
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::Refresh,
        [weak = weakSelf<PhotoMgrViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->reloadPhoto();
        }));
    m_noContentView->setHidden(false);
}

void PhotoMgrViewController::getUserPhotoListsReturn(const kit::Value& reply)
{
    if (m_editBtn)
        m_editBtn->setHidden(false);
    navigationItem()->setRightBarButtonItem(nullptr);
    // A reply that arrived can still report failure. The grid is left alone in that case, and
    // showListFailure reverses the button changes made just above.
    const auto read = AlbumListReply::read(reply);
    if (!read.succeeded())
        return showListFailure();
    m_noContentView->setHidden(true);
    // Running downloads belong to the Photo objects about to be thrown away, so they are stopped
    // before the arrays are cleared.
    cancelImageDownloadActions();
    m_photosArray.clear();
    m_checkStateArray.clear();
    for (auto& photo : PhotoAlbumRequests::ownAlbumPhotos(read, isMan())) {
        photo->modeState = MyPhotoCellViewItem::kPhotoState;
        m_checkStateArray.push_back(photo->checkState ? "1" : "0");
        m_photosArray.push_back(std::move(photo));
    }
    // Has to be tested before the add tile is appended, since after that the array is never empty.
    if (m_photosArray.empty())
        showFailedAlert(kit::localized("photo_no_tip"));
    appendAddTile();
    m_tableView->reloadData();
}

void PhotoMgrViewController::getUserPhotoListsFailed(const std::string& err)
{
    showFailedAlert(err);
    showListFailure();
}

// Adds one entry to both arrays at once, keeping them the same length. The "0" keeps the check
// marker off the placeholder.
void PhotoMgrViewController::appendAddTile()
{
    m_photosArray.push_back(addTile(isMan()));
    m_checkStateArray.push_back("0");
}

// Uploading

void PhotoMgrViewController::photoBtnClicked(std::size_t index)
{
    // What a tap does depends on the entry's state: a photo opens the viewer, an add tile starts
    // the choice of a picture, and an entry that is uploading ignores it.
    if (index >= m_photosArray.size())
        return;
    const int state = m_photosArray[index]->modeState;
    if (state == MyPhotoCellViewItem::kPhotoState)
        return openLargePhotoAt(index);
    if (state != MyPhotoCellViewItem::kAddState)
        return;
    // The entry is remembered rather than its index, because the grid may be reloaded before the
    // picker finishes.
    m_pickingFor = m_photosArray[index];
    selectPhotoToUpload();
}

void PhotoMgrViewController::selectPhotoToUpload()
{
    // Without a camera there is nothing to choose between, so the library opens directly and no
    // sheet is shown.
    if (!kit::services::ImagePicker::isSourceTypeAvailable(kit::services::ImagePickerSourceType::Camera))
        return pickPhotoFrom(int(kit::services::ImagePickerSourceType::PhotoLibrary));
    auto sheet = kit::ui::ActionSheet::create(kit::localized("upload_avatar_title"), weakSelf<PhotoMgrViewController>(),
        kit::localized("cancel"), "",
        { kit::localized("select_pic_from_camera"), kit::localized("select_pic_from_lib") });
    sheet->setDestructiveButtonIndex(kLibraryButton);
    sheet->setTag(kSourceSheetTag);
    auto parent = parentViewController();
    // Shown in the parent's first subview where there is one, otherwise in this screen's own view.
    sheet->showInView(parent && !parent->view()->subviews().empty() ? parent->view()->subviews().front() : view());
}

void PhotoMgrViewController::pickPhotoFrom(int source)
{
    ATViewController::pickPhotoFrom(source);
    // Must be set before the picker is presented, as viewWillDisappear reads it to leave the bar
    // buttons alone.
    m_doReturnAndEditAnimations = true;
    m_imagePicker = kit::services::ImagePickerController::create();
    const auto& model = m_imagePicker->picker();
    model->setDelegate(weakSelf<PhotoMgrViewController>());
    model->setAllowsEditing(true);
    model->setSourceType(static_cast<kit::services::ImagePickerSourceType>(source));
    // Only systems up to 6.1 get the app's own bar picture and tint on the picker.
    if (std::floor(kit::ui::foundationVersionNumber()) <= kit::ui::FoundationVersionNumber6_1) {
        m_imagePicker->navigationBar()->setBackgroundImage(kit::ui::Image::imageNamed("nav_bg"));
        m_imagePicker->navigationBar()->setTintColor(kit::ui::Color::rgb255(245, 117, 146));
    }
    // Phones present the picker full screen, tablets in a popover. closePicker tells the two apart
    // by whether m_ipadImagePopController is set.
    if (m_iPhoneDevice)
        return presentViewController(m_imagePicker, true);
    m_ipadImagePopController = kit::ui::PopoverController::create(m_imagePicker);
    m_ipadImagePopController->setDelegate(weakSelf<PhotoMgrViewController>());
    m_ipadImagePopController->presentPopoverFromRect({ 0, 0, 100, 100 }, view(), kit::ui::PopoverArrowDirection::Up,
        true);
}

// Takes down the picker whichever way it was shown and lets go of it. It may also be called when
// nothing is open, since each step tests what it needs.
void PhotoMgrViewController::closePicker()
{
    if (m_ipadImagePopController) {
        m_ipadImagePopController->dismissPopoverAnimated(true);
        m_ipadImagePopController = nullptr;
    } else if (m_imagePicker && m_imagePicker->presentingViewController()) {
        m_imagePicker->presentingViewController()->dismissViewControllerAnimated(true);
    }
    m_imagePicker = nullptr;
}

void PhotoMgrViewController::imagePickerControllerDidFinishPickingMediaWithInfo(kit::services::ImagePicker&,
    const kit::services::PickedMedia& info)
{
    closePicker();
    // Takes the remembered entry and clears it in one step, so an early return below leaves no
    // stale target for the next pick.
    auto tile = std::exchange(m_pickingFor, nullptr);
    if (!info.editedImage || !tile)
        return;
    // The tile tapped may have moved while the member picked: it is found again by its photo.
    auto index = indexOf(*tile);
    // The upload goes ahead only if the entry is still in the grid and still an add tile.
    if (!index || tile->modeState != MyPhotoCellViewItem::kAddState)
        return;
    // The picture must be in place before uploadPhoto, which sends photoImage and redraws the row
    // in its uploading state.
    tile->photoImage = PhotoAlbumRequests::imageForUpload(info.editedImage);
    tile->modeState = MyPhotoCellViewItem::kUploadingState;
    uploadPhoto(*index);
}

void PhotoMgrViewController::imagePickerControllerDidCancel(kit::services::ImagePicker&)
{
    m_pickingFor = nullptr;
    closePicker();
}

// The popover is already gone at this point, so the references are dropped without dismissing
// anything.
void PhotoMgrViewController::popoverControllerDidDismissPopover(kit::ui::PopoverController&)
{
    m_pickingFor = nullptr;
    m_ipadImagePopController = nullptr;
    m_imagePicker = nullptr;
}

// Sends the picture of the entry at index, which the caller must have checked. The catalog is the
// upload base plus the index, so index 4 goes out as CATALOG_UPLOAD_BASE + 4.
void PhotoMgrViewController::uploadPhoto(std::size_t index)
{
    const auto& photo = m_photosArray[index];
    showWaitingView(kit::localized("photo_uploading"));
    const auto catalog = CATALOG_UPLOAD_BASE + uint32_t(index);
    auto request = PhotoAlbumRequests::uploadPhoto(AlbumRequester::current(), catalog);
    // Recorded only when the queue accepts the action. The reply handlers look the photo up here
    // by catalog, since the index inside the catalog may be out of date by then.
    if (actionQueue()->addTAction(request.uploadAction(photo->photoImage, actionDelegate())))
        m_sent[catalog] = photo;
    m_tableView->reloadRowsAtIndexPaths({ kit::ui::IndexPath::indexPathForRow(int(index / kTilesPerRow), 0) },
        kit::ui::TableViewRowAnimation::None);
}

void PhotoMgrViewController::uploadPhotoReturn(const kit::Value& reply, uint32_t catalog)
{
    const auto read = AlbumUploadReply::read(reply);
    if (!read.succeeded())
        return showUploadFailure(catalog, read.overLimit ? "photo_upload_err_limit" : "photo_upload_err");
    // Removes the record and yields the photo in one step. If it is no longer in the grid there is
    // nothing to update, and the handler ends without a message.
    auto sent = m_sent.extract(catalog);
    auto index = sent.empty() ? std::nullopt : indexOf(*sent.mapped());
    if (!index)
        return;
    // The add tile becomes the photo in place and a new add tile follows it. With three photos the
    // add tile is at index 3; after the upload index 3 is the photo and index 4 the new add tile.
    auto& photo = *m_photosArray[*index];
    photo.modeState = MyPhotoCellViewItem::kPhotoState;
    photo.photoIdStr = read.pid;
    photo.smallUrlStr = PhotoAlbumRequests::uploadedSmallUrl(read.pid);
    photo.largeUrlStr.clear();
    // A fresh upload counts as awaiting the check. The photo and the parallel array both hold
    // this, and the grid reads the array.
    photo.checkState = true;
    m_checkStateArray[*index] = "1";
    appendAddTile();
    m_tableView->reloadData();
    showSucessAlert(kit::localized("photo_upload_ok"));
}

void PhotoMgrViewController::uploadPhotoFailed(uint32_t catalog)
{
    showUploadFailure(catalog, "upload_photo_err");
}

// Turns the entry back into an add tile without a picture, so that a tap can try again. Works on
// the photo object, so no index is needed. The key names the localized message to show.
void PhotoMgrViewController::showUploadFailure(uint32_t catalog, const std::string& key)
{
    auto sent = m_sent.extract(catalog);
    if (!sent.empty()) {
        sent.mapped()->modeState = MyPhotoCellViewItem::kAddState;
        sent.mapped()->photoImage = nullptr;
    }
    m_tableView->reloadData();
    showFailedAlert(kit::localized(key));
}

// Deleting and edit mode

void PhotoMgrViewController::deleteBtnClicked(std::size_t index)
{
    // Asks before deleting. The photo is kept in m_askedDelete, while the sheet's tag, delete base
    // plus index, lets clickedButtonAtIndex tell this sheet from the source sheet.
    if (index >= m_photosArray.size())
        return;
    m_askedDelete = m_photosArray[index];
    auto sheet = kit::ui::ActionSheet::create(kit::localized("photo_delete_ask"), weakSelf<PhotoMgrViewController>(),
        kit::localized("cancel"), "", { kit::localized("ok") });
    sheet->setDestructiveButtonIndex(1);
    sheet->setTag(int(CATALOG_DELETE_BASE + index));
    auto parent = parentViewController();
    sheet->showInView(parent && !parent->view()->subviews().empty() ? parent->view()->subviews().front() : view());
}

// Answers both sheets, told apart by tag. After a source is chosen m_pickingFor stays set for the
// picker to use; any other button on that sheet clears it.
void PhotoMgrViewController::clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex)
{
    if (sheet.tag() == kSourceSheetTag) {
        if (buttonIndex == kCameraButton)
            return pickPhotoFrom(int(kit::services::ImagePickerSourceType::Camera));
        if (buttonIndex == kLibraryButton)
            return pickPhotoFrom(int(kit::services::ImagePickerSourceType::PhotoLibrary));
        m_pickingFor = nullptr;
        return;
    }
    // Cleared whatever the answer, so a cancelled question cannot be carried over to a later one.
    auto asked = std::exchange(m_askedDelete, nullptr);
    if (buttonIndex != kAskDeleteOk || sheet.tag() < int(CATALOG_DELETE_BASE) || !asked)
        return;
    // The grid may have changed under the sheet: the photo asked about is found again.
    if (auto index = indexOf(*asked))
        deletePhoto(*index);
}

// Sends the delete request, which names the photo by its small picture address. When no request
// can be made from that address, nothing is sent and no waiting view appears.
void PhotoMgrViewController::deletePhoto(std::size_t index)
{
    if (index >= m_photosArray.size())
        return;
    const auto catalog = CATALOG_DELETE_BASE + uint32_t(index);
    auto request =
        PhotoAlbumRequests::deletePhoto(AlbumRequester::current(), m_photosArray[index]->smallUrlStr, catalog);
    if (!request)
        return;
    showWaitingView(kit::localized("doing_wait"));
    // Kept as for uploads, so the reply removes the right photo even if the indexes have shifted.
    if (actionQueue()->addTAction(request->action(actionDelegate())))
        m_sent[catalog] = m_photosArray[index];
}

void PhotoMgrViewController::deletePhotoReturn(const kit::Value& reply, uint32_t catalog)
{
    // Taken out before the result is examined, so a refused delete leaves no record behind either.
    auto sent = m_sent.extract(catalog);
    if (!PhotoAlbumRequests::deleteSucceeded(reply))
        return showFailedAlert(kit::localized("photo_delete_err"));
    auto index = sent.empty() ? std::nullopt : indexOf(*sent.mapped());
    if (!index)
        return;
    // Both arrays lose the same index; erasing from one alone would put the check markers on the
    // wrong photos. The full reload then rebuilds the tiles with their new indexes.
    m_photosArray.erase(m_photosArray.begin() + std::ptrdiff_t(*index));
    m_checkStateArray.erase(m_checkStateArray.begin() + std::ptrdiff_t(*index));
    m_tableView->reloadData();
}

void PhotoMgrViewController::deletePhotoFailed(uint32_t catalog, const std::string& err)
{
    m_sent.erase(catalog);
    showFailedAlert(err);
}

void PhotoMgrViewController::setEditTitle(const std::string& key)
{
    if (!m_editBtn)
        return;
    if (auto label = std::dynamic_pointer_cast<kit::ui::Label>(m_editBtn->viewWithTag(kTitleLabelTag)))
        label->setText(kit::localized(key));
}

// Switches edit mode. Tiles read m_isEdit when they are built, so the whole grid is reloaded to
// start or stop the wiggling.
void PhotoMgrViewController::editSelector()
{
    m_isEdit = !m_isEdit;
    setEditTitle(m_isEdit ? "myphoto_rightBarButtonItem_done" : "myphoto_rightBarButtonItem");
    m_tableView->reloadData();
}

void PhotoMgrViewController::enterBackground()
{
    // Setting true first makes the toggle in editSelector end at false whatever the mode was, with
    // title and grid brought up to date on the way.
    m_isEdit = true;
    editSelector();
}

// The viewer

void PhotoMgrViewController::openLargePhotoAt(std::size_t index)
{
    // Copies the entries that have a picture into separate arrays for the viewer and works out its
    // first page. With pictures at 0, 2 and 3 and a tap on 3, beginIndex goes 0, 1, 2, so the
    // viewer opens on its third page. A tap on 1, which has no picture, leaves it at 0, the
    // nearest loaded entry before.
    m_newPhotosArray.clear();
    m_newCheckStateArray.clear();
    uint32_t beginIndex = 0;
    for (std::size_t entry = 0; entry < m_photosArray.size(); ++entry) {
        if (!m_photosArray[entry]->photoImage)
            continue;
        if (entry <= index)
            beginIndex = uint32_t(m_newPhotosArray.size());
        m_newPhotosArray.push_back(m_photosArray[entry]);
        m_newCheckStateArray.push_back(m_checkStateArray[entry]);
    }
    if (m_newPhotosArray.empty())
        return; // Nothing has loaded yet that the viewer could show.
    m_slidePhotoViewCtrl = SlidePhotoViewController::initWithPhotoList(m_newPhotosArray, "", beginIndex);
    m_slidePhotoViewCtrl->setDelegate(weakSelf<PhotoMgrViewController>());
    m_slidePhotoViewCtrl->setBtnType(SlidePhotoViewController::kDeleteButton);
    m_slidePhotoViewCtrl->setIsNeedToSave(true);
    // Set before presenting, so the bar buttons stay put while the viewer covers the screen.
    m_doReturnAndEditAnimations = true;
    m_slidePhotoViewCtrl->presentFrom(*this);
}

// Called with an index into the viewer's list, not the grid, hence m_newCheckStateArray. The
// control tagged 100 in the viewer is disabled on photos still awaiting the check and enabled on
// the others.
void PhotoMgrViewController::currentPotoAtIndex(uint32_t index)
{
    if (!m_slidePhotoViewCtrl || index >= m_newCheckStateArray.size())
        return;
    if (auto control = std::dynamic_pointer_cast<kit::ui::Control>(m_slidePhotoViewCtrl->view()->viewWithTag(100)))
        control->setEnabled(m_newCheckStateArray[index] != "1");
}

} // namespace zelmora
