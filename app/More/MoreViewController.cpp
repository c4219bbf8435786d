/*
 * Runs a grouped menu table whose header holds the member's profile, an optional ad banner and a
 * strip of life photos. Menu rows come from one static table that pairs each label and icon with
 * the method a tap calls. Picked images, photo lists and deletions go out as queued actions marked
 * with a catalog number; the two tHttpAsyncAction callbacks use that number to find the handler,
 * which updates m_photos and then redraws the strip. One flag, m_isLifePhoto, carries the choice
 * between avatar and life photo across the picker, so it has to be set before picking starts.
 */
#include "More/MoreViewController.h"

#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/PhotoAlbumRequests.h"
#include "Connect/TUpLoadImageAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/OwnProfileHeader.h"
#include "Handoff/PhotoPicker.h"
#include "Handoff/ScreenRequest.h"
#include "Handoff/SingleAdBanner.h"
#include "Modal/Photo.h"
#include "More/MoreAvatar.h"
#include "More/MoreCellStyle.h"
#include "More/MorePhotoStrip.h"
#include "More/MoreRequests.h"
#include "More/MoreSetViewController.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

namespace zelmora {

namespace {

// A catalog number is the only link between a reply and its request, so the values must differ
// from each other and stay below CATALOG_DELETE_BASE.
constexpr uint32_t CATALOG_UPLOAD_AVATAR = 2;
constexpr uint32_t CATALOG_PHOTO_LIST = 3;
constexpr uint32_t CATALOG_UPLOAD_PHOTO = 4;
// Deletions add the photo's position in photosArray to this base: deleting position 3 goes out as
// catalog 103, and the reply turns 103 back into 3.
constexpr uint32_t CATALOG_DELETE_BASE = 100;
constexpr int kAskAvatarButton = 1;
constexpr double kAvatarTipDelay = 2.0;

// Falls back to a new blank member when none is set, so callers can dereference the result without
// a check. Each call makes another blank one, so anything written to it is lost.
std::shared_ptr<UserInfo> currentMember()
{
    auto member = ShareData::sharedInstance().curUserInfo();
    return member ? member : std::make_shared<UserInfo>();
}

} // namespace

std::shared_ptr<MoreViewController> MoreViewController::create()
{
    return std::make_shared<MoreViewController>();
}

// Only plain values are set here. The delegates are attached in viewDidLoad, because sharedSelf
// needs an object that a shared_ptr already owns, which is not yet so during construction.
MoreViewController::MoreViewController()
{
    setTitle(kit::localized("tabbar_title_more"));
    setAdTag(kAdTag);
}

// Stops the avatar download, the ad request and the queued actions, since their results are meant
// for this screen and it is going away.
MoreViewController::~MoreViewController()
{
    if (m_iconDownloader)
        m_iconDownloader->cancelDownload();
    if (m_adViewCtr)
        m_adViewCtr->stopRequest();
    cancelAllActions();
}

// The section count, row counts, cells and taps all read this table, so a row is added, moved or
// removed here alone. It is built once, on the first call.
const std::vector<std::vector<MoreViewController::Row>>& MoreViewController::rows()
{
    static const std::vector<std::vector<Row>> table = {
        { { "more_buy", "more_buy.png", &MoreViewController::gotoBuyCenter },
            { "more_gift_store", "more_gift_store", &MoreViewController::gotoGiftStore },
            { "more_account", "more_account.png", &MoreViewController::openAccount },
            { "more_activity", "more_activity", &MoreViewController::openActivity } },
        { { "more_gift", "more_gift_logo", &MoreViewController::openMyGifts },
            { "more_focus", "more_focus", &MoreViewController::openFocus },
            { "more_prohibit", "more_prohibit", &MoreViewController::openProhibit },
            { "square_wholookme_title", "more_wholookme", &MoreViewController::openWhoLookMe },
            { "more_IntegCer", "more_Certification", &MoreViewController::openAuthenticate },
            { "profile_remind_online", "more_onlinealter", &MoreViewController::openOnlineAlter } },
        { { "Zelmora_Apps", "more_zelmora_app", &MoreViewController::openApps } },
    };
    return table;
}

// The order matters: buildHeader hands its view to m_tableView, and createAdverseBanner adds to
// the header view, so the table comes first, then the header, then the banner.
void MoreViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    m_tableView = kit::ui::TableView::create(view()->bounds(), kit::ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("home_background")));
    if (!MoreCellStyle::isVersion7OrLater())
        m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(sharedSelf<MoreViewController>());
    m_tableView->setDelegate(sharedSelf<MoreViewController>());
    view()->addSubview(m_tableView);
    // Keeps the table behind whatever the base class has already placed in the view.
    view()->sendSubviewToBack(m_tableView);
    buildHeader();
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("more_set"),
        kit::ui::BarButtonItemStyle::Bordered, [weak = weakSelf<MoreViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->openSettings();
        }));
    // The question is put only to a member with a nonzero uid who has no avatar.
    auto member = currentMember();
    if (!member->hasAvatar && member->uid != 0)
        askForAvatar();
    createAdverseBanner();
    // Stays up until the photo list reply, good or bad, closes it in one of the tHttpAsyncAction
    // callbacks.
    showWaitingView(std::nullopt);
    getUserPhotoLists();
}

// Lays the header out without an ad: the profile part on top and the photo strip directly below
// it. layHeader moves the strip later if a banner arrives or is closed.
void MoreViewController::buildHeader()
{
    const double width = view()->bounds().width();
    m_headerViewBg = kit::ui::View::create({ 0, 0, width, kHeaderHeight });
    m_headerViewBg->addSubview(buildProfileHeader({ 0, 0, width, kProfileHeaderHeight }));
    m_lifePhotosView = MorePhotoStrip::create({ 0, kProfileHeaderHeight, width, MorePhotoStrip::kHeight });
    m_lifePhotosView->onAddClicked = kit::bindWeak(this, &MoreViewController::addClicked);
    m_lifePhotosView->onThumbnailClicked = kit::bindWeak(this, &MoreViewController::thumbnailClicked);
    m_headerViewBg->addSubview(m_lifePhotosView);
    m_tableView->setTableHeaderView(m_headerViewBg);
}

void MoreViewController::createAdverseBanner()
{
    m_adViewCtr = SingleAdBanner::make({ SingleAdBanner::kTextMode, kAdTag, weakSelf<kit::ui::ViewController>(),
        std::static_pointer_cast<ZMAdMobDelegate>(sharedSelf<MoreViewController>()),
        kit::ui::Image::imageNamed("account_section_header1") });
    if (!m_adViewCtr)
        return;
    // The banner takes no room until adRequestFinished gives it a frame, so the header shows no
    // gap while the ad is loading or if none comes.
    m_adViewCtr->bannerView()->setFrame({});
    m_headerViewBg->addSubview(m_adViewCtr->bannerView());
    m_adViewCtr->startRequest();
}

void MoreViewController::adRequestFinished()
{
    layHeader(kAdHeaderHeight, { 0, kAdBannerTop, view()->bounds().width(), kAdBannerHeight });
}

// An empty rectangle hides the banner and sends the strip back to its place right under the
// profile part.
void MoreViewController::adViewCanceled()
{
    layHeader(kClosedAdHeaderHeight, {});
}

// Fits the header to the given height and banner, then hands it to the table again so that the
// table receives it at its new size.
void MoreViewController::layHeader(double height, kit::ui::Rect banner)
{
    const double width = view()->bounds().width();
    m_headerViewBg->setFrame({ 0, 0, width, height });
    if (m_adViewCtr)
        m_adViewCtr->bannerView()->setFrame(banner);
    // An empty banner leaves the strip at kProfileHeaderHeight; otherwise the strip starts one
    // point below the banner's lower edge. A banner at top 70 with height 50, for example, would
    // put it at 121.
    double stripTop = banner.height() > 0 ? banner.maxY() + 1 : kProfileHeaderHeight;
    m_lifePhotosView->setFrame({ 0, stripTop, width, MorePhotoStrip::kHeight });
    m_tableView->setTableHeaderView(m_headerViewBg);
}

void MoreViewController::askForAvatar()
{
    auto alert = kit::ui::AlertView::create(kit::localized("photo_empty_avatar"), kit::localized("photo_empty_avatar_tip"),
        std::static_pointer_cast<kit::ui::AlertViewDelegate>(sharedSelf<MoreViewController>()),
        kit::localized("photo_empty_avatar_cancel"), { kit::localized("photo_empty_avatar_ok") });
    alert->show();
}

void MoreViewController::clickedButtonAtIndex(kit::ui::AlertView&, int buttonIndex)
{
    // Only index 1, the single button listed beside the cancel button, goes on to the picker.
    if (buttonIndex != kAskAvatarButton)
        return;
    // After the alert has gone.
    kit::RunLoop::main().post([weak = weakSelf<MoreViewController>()] {
        if (auto self = weak.lock())
            self->selectAvatar();
    });
}

// Runs on each appearance, so an avatar or review state that changed on another screen shows when
// the member comes back.
void MoreViewController::viewWillAppear(bool animated)
{
    ATViewController::viewWillAppear(animated);
    showHeaderAvatar();
    auto member = currentMember();
    // Downloads only when there is an avatar with an address whose image is not yet held by the
    // member object. Once avatarImage is set, later appearances skip the request.
    if (!member->avatarURL.empty() && !member->avatarImage && member->hasAvatar) {
        m_iconDownloader = IconDownloader::create();
        m_iconDownloader->setUserInfo(member);
        m_iconDownloader->setDelegate(std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<MoreViewController>()));
        m_iconDownloader->startDownload();
    }
    updateReviewMark();
}

// The callback brings only an index path, which has no meaning here, so the picture is read from
// the current member.
void MoreViewController::appImageDidLoad(kit::ui::IndexPath)
{
    showHeaderAvatar();
}

// The profile feature's drawn header, with the member's name, number and services beside the
// avatar; while no feature provides one, a plain stand-in with the avatar and the two buttons.
std::shared_ptr<kit::ui::View> MoreViewController::buildProfileHeader(kit::ui::Rect frame)
{
    std::shared_ptr<kit::ui::Button> photoButton, previewButton;
    std::shared_ptr<kit::ui::View> header;
    // The assignment is intended: a null result leaves m_profileHeader empty and selects the plain
    // header. Exactly one of m_profileHeader and m_headerAvatarView is set afterwards, and
    // showHeaderAvatar relies on that to find its target.
    if ((m_profileHeader = OwnProfileHeader::make(frame))) {
        m_profileHeader->setCurUser(currentMember());
        header = m_profileHeader->headerView();
        photoButton = m_profileHeader->photoBtn();
        previewButton = m_profileHeader->previewBtn();
    } else {
        header = kit::ui::View::create(frame);
        m_headerAvatarView = kit::ui::ImageView::create({ 10, 6, 55, 55 });
        header->addSubview(m_headerAvatarView);
        // Has the same frame as the avatar view and is added after it, so it lies on top and takes
        // the touches.
        photoButton = kit::ui::Button::create(m_headerAvatarView->frame());
        // Starts 75 points in and leaves 10 free at the right: with a frame 320 wide it is 235
        // wide and ends at 310.
        previewButton = kit::ui::Button::create({ 75, 6, frame.width() - 85, 55 });
        header->addSubview(photoButton);
        header->addSubview(previewButton);
    }
    m_headerPhotoButton = photoButton;
    photoButton->addTarget(kit::ui::ControlEvent::TouchUpInside,
        kit::bindWeak(this, &MoreViewController::selectAvatar));
    previewButton->addTarget(kit::ui::ControlEvent::TouchUpInside,
        kit::bindWeak(this, &MoreViewController::modifyPersonal));
    return header;
}

void MoreViewController::showHeaderAvatar()
{
    showHeaderAvatar(currentMember()->avatarImage);
}

// Shows an image without storing it in the member, which lets a freshly picked avatar appear
// before its upload has succeeded.
void MoreViewController::showHeaderAvatar(std::shared_ptr<kit::ui::Image> image)
{
    if (m_profileHeader)
        m_profileHeader->setAvatarImage(std::move(image));
    else if (m_headerAvatarView)
        m_headerAvatarView->setImage(std::move(image));
}

// The mark is made on first use and afterwards only shown or hidden. It goes into the photo
// button's superview because the button's frame, used to place it, is in that view's coordinates.
void MoreViewController::updateReviewMark()
{
    if (!m_headerPhotoButton)
        return;
    if (!m_headerReviewMark) {
        m_headerReviewMark = MorePhotoStrip::makeReviewMark(m_headerPhotoButton->frame());
        m_headerPhotoButton->superview()->addSubview(m_headerReviewMark);
    }
    m_headerReviewMark->setHidden(!MoreAvatar::needsReviewMark(*currentMember()));
}

int MoreViewController::numberOfSectionsInTableView(kit::ui::TableView&)
{
    return int(rows().size());
}

int MoreViewController::numberOfRowsInSection(kit::ui::TableView&, int section)
{
    return section >= 0 && section < int(rows().size()) ? int(rows()[section].size()) : 0;
}

// What is the same for all rows is set once, when a cell is made. Text, icon and backgrounds are
// set every time, because a reused cell still carries those of the row it showed before.
std::shared_ptr<kit::ui::TableViewCell> MoreViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("moreCell");
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, "moreCell");
        cell->textLabel()->setFont(kit::ui::Font::boldSystemFont(14));
        cell->textLabel()->setTextColor(kit::ui::Color::rgb255(84, 84, 84));
        cell->textLabel()->setBackgroundColor(kit::ui::Color::clear());
        cell->setAccessoryView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("more_arrow")));
    }
    const auto& section = rows()[indexPath.section];
    const Row& row = section[indexPath.row];
    cell->textLabel()->setText(kit::localized(row.labelKey));
    cell->imageView()->setImage(kit::ui::Image::imageNamed(row.icon));
    if (!MoreCellStyle::isVersion7OrLater()) {
        // The background image depends on the row's place in its section, so the section's row
        // count is needed along with the row number.
        const int count = int(section.size());
        cell->setBackgroundView(kit::ui::ImageView::create(
            kit::ui::Image::imageNamed(MoreCellStyle::backgroundName("more_cell_bg_", indexPath.row, count))));
        cell->setSelectedBackgroundView(kit::ui::ImageView::create(
            kit::ui::Image::imageNamed(MoreCellStyle::backgroundName("more_cell_selectbg_", indexPath.row, count))));
    }
    return cell;
}

// The highlight is cleared first, so the row is no longer selected when the member returns from
// the screen it opens. Positions outside the table do nothing.
void MoreViewController::didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section < 0 || indexPath.section >= int(rows().size()))
        return;
    const auto& section = rows()[indexPath.section];
    if (indexPath.row >= 0 && indexPath.row < int(section.size()))
        (this->*section[indexPath.row].action)();
}

void MoreViewController::gotoGiftStore()
{
    ATViewController::gotoGiftStore(0); // No receiver: the member chooses one in the store.
}

// These screens are requested by name, so this code needs none of their headers. A name must match
// the one its screen is registered under.
void MoreViewController::openAccount() { pushRegisteredScreen(ScreenRequest("MyAccountViewController")); }
void MoreViewController::openMyGifts() { pushRegisteredScreen(ScreenRequest("MyGiftViewController")); }
void MoreViewController::openFocus() { pushRegisteredScreen(ScreenRequest("FocusViewController")); }
void MoreViewController::openProhibit() { pushRegisteredScreen(ScreenRequest("ProhibitPersonController")); }
void MoreViewController::openWhoLookMe() { pushRegisteredScreen(ScreenRequest("WhoLookMeViewController_iPhone")); }
void MoreViewController::openAuthenticate() { pushRegisteredScreen(ScreenRequest("AuthenticateListViewController")); }
void MoreViewController::openOnlineAlter() { pushRegisteredScreen(ScreenRequest("OnlineAlterViewController")); }
void MoreViewController::openApps() { pushRegisteredScreen(ScreenRequest("AppsViewController")); }

void MoreViewController::openActivity()
{
    ScreenRequest request("ZMAdMobWebViewController");
    request.title = kit::localized("more_activity");
    request.url = MoreRequests::activityPageUrl(MoreRequester::current(), currentMember()->sex);
    pushRegisteredScreen(std::move(request));
}

// Unlike the menu screens, the settings list is created directly. Without a navigation controller
// the button does nothing.
void MoreViewController::openSettings()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(MoreSetViewController::create(), true);
}

void MoreViewController::modifyPersonal()
{
    ScreenRequest request("ProfileManagerViewController");
    request.groupedStyle = true;
    pushRegisteredScreen(std::move(request));
}

void MoreViewController::selectAvatar()
{
    m_isLifePhoto = false;
    pickImage("upload_avatar_title");
}

void MoreViewController::addClicked()
{
    m_isLifePhoto = true;
    pickImage("upload_lifePhoto_title");
}

// Callers set m_isLifePhoto first, since the picker's callbacks do not say which kind of image was
// asked for.
void MoreViewController::pickImage(const char* titleKey)
{
    PhotoPicker::Settings settings;
    settings.rootViewController = weakSelf<kit::ui::ViewController>();
    settings.sourceType = PhotoPicker::kSourceAsk;
    settings.useFilter = true;
    settings.actionSheetTitle = kit::localized(titleKey);
    if (m_headerPhotoButton)
        settings.ipadPresentRect = m_headerPhotoButton->frame();
    settings.finished = kit::bindWeak(this, &MoreViewController::finishPickImage);
    settings.cancelled = kit::bindWeak(this, &MoreViewController::cancelPickImage);
    // A picker that does not start is treated as a cancel, so the flag does not stay set.
    if (!PhotoPicker::pick(std::move(settings)))
        cancelPickImage();
}

void MoreViewController::cancelPickImage()
{
    m_isLifePhoto = false;
}

void MoreViewController::finishPickImage(std::shared_ptr<kit::ui::Image> image)
{
    if (!image)
        return cancelPickImage();
    // Reads the flag and resets it in one step, so every way out below leaves it false for the
    // next pick.
    const bool lifePhoto = std::exchange(m_isLifePhoto, false);
    if (!lifePhoto) {
        // Kept until the server answers, because uploadAvatarReturn stores this image in the
        // member only after a success.
        m_myAvatarImage = image;
        showHeaderAvatar(image);
        return uploadAvatar(std::move(image));
    }
    if (!m_photos.beginUpload(image))
        return; // An upload is still under way in the add slot.
    layoutStrip();
    uploadLifePhoto(std::move(image));
}

// Position 0 is the add slot and has no photo to view. The viewer leaves that slot out, so its
// pages run one behind photosArray: thumbnail 3 opens page 2.
void MoreViewController::thumbnailClicked(std::size_t index)
{
    if (index == 0 || index >= m_photos.photosArray.size())
        return;
    m_viewerPage = index - 1;
    PhotoViewer::Settings settings;
    settings.photos = m_photos.viewerPhotos();
    settings.beginIndex = uint32_t(index - 1);
    settings.btnType = PhotoViewer::kDeleteButton;
    m_photoViewer = PhotoViewer::make(std::move(settings));
    if (!m_photoViewer)
        return;
    // The page is asked for at the moment of the tap, because the member may have moved on from
    // the photo first opened. The weak reference keeps the viewer's button from holding this
    // screen, which itself holds the viewer.
    m_photoViewer->deleteBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<MoreViewController>()] {
        auto self = weak.lock();
        if (self && self->m_photoViewer)
            self->deletePhotoAtPage(self->m_photoViewer->currentPage());
    });
    m_photoViewer->presentFrom(*this);
}

// Touches go off first, because the strip still shows the old thumbnails after m_photos is cleared
// and their positions no longer match it. Both outcomes of the list request turn touches on again.
void MoreViewController::reloadLifePhotos()
{
    m_lifePhotosView->setUserInteractionEnabled(false);
    m_photos.clear();
    auto queued = actionQueue()->dicActions().find(kit::Value(CATALOG_PHOTO_LIST));
    // A list request still in the queue is stopped and removed before a new one goes out, so that
    // two requests never share the catalog and an old reply cannot fill the new list.
    if (queued != actionQueue()->dicActions().end()) {
        queued->second->stopAction();
        actionQueue()->removeFinishedAction(CATALOG_PHOTO_LIST);
    }
    getUserPhotoLists();
}

void MoreViewController::layoutStrip()
{
    m_lifePhotosView->setThumbnails(m_photos, m_listLoadFailed);
}

void MoreViewController::getUserPhotoLists()
{
    auto request = PhotoAlbumRequests::getOwnPhotoLists(AlbumRequester::current(), CATALOG_PHOTO_LIST);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void MoreViewController::uploadAvatar(std::shared_ptr<kit::ui::Image> image)
{
    statTrackerEvent("PhotoUpload", std::nullopt);
    showWaitingView(kit::localized("connect_update_user_info"));
    auto request = PhotoAlbumRequests::uploadAvatar(AlbumRequester::current(), CATALOG_UPLOAD_AVATAR);
    (void)actionQueue()->addTAction(request.uploadAction(std::move(image), actionDelegate()));
}

void MoreViewController::uploadLifePhoto(std::shared_ptr<kit::ui::Image> image)
{
    showWaitingView(kit::localized("photo_uploading"));
    auto request = PhotoAlbumRequests::uploadPhoto(AlbumRequester::current(), CATALOG_UPLOAD_PHOTO);
    (void)actionQueue()->addTAction(request.uploadAction(std::move(image), actionDelegate()));
}

// Turns a viewer page back into a photosArray position, so page 2 becomes position 3, and sends
// that position along in the catalog number.
void MoreViewController::deletePhotoAtPage(std::size_t page)
{
    const std::size_t index = page + 1;
    if (index >= m_photos.photosArray.size())
        return;
    auto request = PhotoAlbumRequests::deletePhoto(AlbumRequester::current(), m_photos.photosArray[index]->smallUrlStr,
        CATALOG_DELETE_BASE + uint32_t(index));
    // Checked before the waiting box is shown: with no request there would be no reply to close
    // it.
    if (!request)
        return;
    showWaitingView(kit::localized("doing_wait"));
    (void)actionQueue()->addTAction(request->action(actionDelegate()));
}

// The action leaves the queue and the waiting box closes before the handler runs, so a handler may
// show an alert or start a new request under the same catalog.
void MoreViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    switch (catalog) {
    case CATALOG_UPLOAD_AVATAR: return uploadAvatarReturn(value);
    case CATALOG_PHOTO_LIST: return getUserPhotoListsReturn(value);
    case CATALOG_UPLOAD_PHOTO: return uploadPhotoReturn(value);
    default: break;
    }
    // The first test keeps the unsigned subtraction from wrapping for small numbers. The second
    // drops a reply whose position no longer exists because the list shrank while the request was
    // under way.
    if (catalog >= CATALOG_DELETE_BASE && catalog - CATALOG_DELETE_BASE < m_photos.photosArray.size())
        deletePhotoReturn(value, catalog - CATALOG_DELETE_BASE);
}

void MoreViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    switch (catalog) {
    case CATALOG_UPLOAD_AVATAR: return uploadAvatarFailed(err);
    case CATALOG_PHOTO_LIST: return getUserPhotoListsFailed(err);
    case CATALOG_UPLOAD_PHOTO: return uploadPhotoFailed(err);
    default: break;
    }
    // No position check is needed here, since the failure handler shows only the message and
    // touches no photo.
    if (catalog >= CATALOG_DELETE_BASE)
        deletePhotoFailed(err);
}

// An empty list counts as a successful load: it brings up a tip, and the failed state is cleared.
// Touches come back only after the strip matches m_photos again.
void MoreViewController::getUserPhotoListsReturn(const kit::Value& reply)
{
    m_listLoadFailed = false;
    if (m_photos.getUserPhotoListsReturn(reply, currentMember()->sex == "m") == 0)
        showFailedAlert(kit::localized("photo_no_tip"));
    layoutStrip();
    m_lifePhotosView->setUserInteractionEnabled(true);
}

void MoreViewController::getUserPhotoListsFailed(const std::string& err)
{
    showFailedAlert(err);
    // Photos already held stay on the strip after a failure; the failed state is shown only when
    // there are none.
    if (m_photos.photoCount() == 0) {
        m_listLoadFailed = true;
        layoutStrip();
    }
    m_lifePhotosView->setUserInteractionEnabled(true);
}

void MoreViewController::uploadAvatarReturn(const kit::Value& reply)
{
    // A reply without a retcode reads as 0 and so counts as a failure; only 1 is a success.
    if (getIntValueForKey(reply, "retcode", 0) != 1)
        return showFailedAlert(kit::localized("photo_upload_err"));
    MoreAvatar::applyUploadedAvatar(*currentMember(), m_myAvatarImage);
    showSucessAlert(kit::localized("photo_upload_ok"));
    updateReviewMark();
    kit::RunLoop::main().postAfter(kAvatarTipDelay, [weak = weakSelf<MoreViewController>()] {
        auto self = weak.lock();
        // The screen is checked before the turn is taken, so a screen closed within the two
        // seconds does not use the turn up.
        if (self && MoreAvatar::takeAvatarTipTurn())
            self->showAvatarTip();
    });
}

void MoreViewController::uploadAvatarFailed(const std::string& err)
{
    showFailedAlert(err);
    // The picked image was shown before the upload, so the member's stored avatar is put back.
    showHeaderAvatar();
}

void MoreViewController::showAvatarTip()
{
    // A view that is not on screen has no window, and then no tip is shown.
    auto window = view()->window();
    if (!window)
        return;
    const auto bounds = window->bounds();
    m_avatarTipView = kit::ui::ImageView::create(
        kit::ui::Image::imageNamed("more_uploadavatartip")->stretchableImageWithLeftCapWidth(0, 0));
    // Covers the window except for its top 20 points; in a window 480 high the tip is 460 high.
    m_avatarTipView->setFrame({ 0, 20, bounds.width(), bounds.height() - 20 });
    // Needed for the close button, which sits inside this image view and could not be tapped if
    // the view ignored touches.
    m_avatarTipView->setUserInteractionEnabled(true);
    auto close = kit::ui::Button::create({ 90, 270, 136, 92 });
    close->setImage(kit::ui::Image::imageNamed("more_uploadavatartip_btn"));
    close->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<MoreViewController>()] {
        auto self = weak.lock();
        if (self && self->m_avatarTipView) {
            self->m_avatarTipView->removeFromSuperview();
            self->m_avatarTipView = nullptr;
        }
    });
    m_avatarTipView->addSubview(close);
    window->addSubview(m_avatarTipView);
}

// The strip is redrawn for either outcome, since the add slot must stop showing the upload. The
// model also picks the message that fits the reply.
void MoreViewController::uploadPhotoReturn(const kit::Value& reply)
{
    const auto outcome = m_photos.uploadPhotoReturn(reply);
    layoutStrip();
    if (outcome.uploaded)
        showSucessAlert(kit::localized(outcome.messageKey));
    else
        showFailedAlert(kit::localized(outcome.messageKey));
}

// Shows a fixed message rather than the error text. The model is told first, so that the redrawn
// strip reflects the ended upload.
void MoreViewController::uploadPhotoFailed(const std::string&)
{
    m_photos.uploadPhotoFailed();
    layoutStrip();
    showFailedAlert(kit::localized("upload_photo_err"));
}

// Here index is a photosArray position and at least 1, because deletePhotoAtPage adds 1 to the
// page. The photo must leave the model before the next page is worked out, since that depends on
// what remains.
void MoreViewController::deletePhotoReturn(const kit::Value& reply, std::size_t index)
{
    if (!m_photos.deletePhotoReturn(reply, index))
        return showFailedAlert(kit::localized("photo_delete_err"));
    layoutStrip();
    m_viewerPage = m_photos.pageAfterDeleting(index - 1);
    if (!m_photoViewer)
        return;
    // Tests whether there is a page at all, not its number, so page 0 still reloads the viewer.
    // With no page left the viewer is dismissed and released.
    if (m_viewerPage)
        return m_photoViewer->reloadDataWithPhotoList(m_photos.viewerPhotos(), uint32_t(*m_viewerPage));
    m_photoViewer->toggleReturn();
    m_photoViewer = nullptr;
}

// The photo list and the viewer stay as they were, so the member can try again from the same page.
void MoreViewController::deletePhotoFailed(const std::string& err)
{
    showFailedAlert(err);
}

} // namespace zelmora
