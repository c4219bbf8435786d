/*
 * Runs the screen of nearby photo broadcasts: a paged list, posting an own photo and loading
 * pictures as rows come to rest. List and upload requests share one action queue, and their
 * answers are routed by catalog number. m_userInfos holds the rows, while m_pageIndex is the page
 * last asked for and is stepped back when a request fails. Picture downloads are kept in two maps
 * by broadcast and found again by a running number, because rows may move while a download is
 * under way.
 */
#include "Square/BroadcastViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Custom/LoadMoreCell.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/BigImageViewer.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/PhotoPicker.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "Square/BroadcaseUser.h"
#include "Square/BroadcastCell.h"
#include "Square/BroadcastCustomView.h"
#include "Square/BroadcastRequests.h"
#include "Square/BroadcastUsersReply.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Notice.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;
using kit::ui::TableViewCell;

namespace {

constexpr const char* kBroadcastLoadMoreCellId = "loadMoreCell";
constexpr const char* kBroadcastCellId = "Cell";
constexpr int kUploadLimitRetcode = -1026;
constexpr int kUploadLimitMsg = -3;

// The maps are ordered by broadcast, but a finished download reports just its number, so the
// entries are searched one by one; empty ones are skipped.
template<typename Downloads>
typename Downloads::const_iterator findByKey(const Downloads& downloads, uint32_t key, auto keyOf)
{
    return std::find_if(downloads.begin(), downloads.end(),
        [&](const auto& entry) { return entry.second && keyOf(*entry.second) == key; });
}

} // namespace

std::shared_ptr<BroadcastViewController> BroadcastViewController::create()
{
    return std::make_shared<BroadcastViewController>();
}

BroadcastViewController::BroadcastViewController()
{
    setAdTag(kBroadcastAdTag);
    setTitle(kit::localized("broadcast_near"));
}

BroadcastViewController::~BroadcastViewController()
{
    cancelImageDownloadActions();
    if (actionQueue())
        actionQueue()->stopAllActions();
    // The viewer's mask hangs on the window, not on this screen's view, so it would stay behind if
    // it were not removed here.
    if (m_bigImageMaskView)
        m_bigImageMaskView->maskView()->removeFromSuperview();
}

void BroadcastViewController::viewDidLoad()
{
    RefreshTableViewController::viewDidLoad();
    // The handler holds the screen weakly, since the screen owns the button that owns the handler.
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("broadcast_upload"),
        kit::ui::BarButtonItemStyle::Plain, [weak = weakScreen()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->uploadPhotoActionSheet();
        }));
    view()->setBackgroundColor(kit::ui::Color::colorWithPatternImage(kit::ui::Image::imageNamed("home_background")));
    if (kit::ui::isVersion7OrLater())
        refreshHeaderView()->setTopInSet(kTopInSet7);
    tableView()->setSeparatorColor(kit::ui::Color::clear());
    tableView()->setBackgroundColor(kit::ui::Color::clear());
    addBigImageViewer();
    m_noContentView = EmptyContentView::initWithFrame(view()->bounds());
    // Hidden until the first answer, so that an empty list isn't reported while it is still
    // loading.
    m_noContentView->setHidden(true);
    tableView()->addSubview(m_noContentView);
    // This also closes the waiting view, so it has to come before showWaitingView(); the other way
    // round the notice would vanish at once.
    cancelAllActions();
    showWaitingView(kit::localized("connect_loading"));
    m_pageIndex = 1;
    getBroadcastUsers();
}

void BroadcastViewController::addBigImageViewer()
{
    auto windows = kit::ui::Application::sharedApplication().windows();
    if (windows.empty())
        return;
    // The viewer takes the window's size, so that it can cover the navigation bar as well.
    m_bigImageMaskView = BigImageViewer::make(windows.front()->bounds());
    if (!m_bigImageMaskView)
        return; // No viewer in this build: photos stay in their rows.
    auto mask = m_bigImageMaskView->maskView();
    mask->setBackgroundColor(kit::ui::Color::clear());
    mask->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    mask->setHidden(true);
    windows.front()->addSubview(mask);
}

// The list

void BroadcastViewController::getBroadcastUsers()
{
    // No photo can be picked while the list is being fetched; freshViewWithConnectError() enables
    // the button again after success and failure alike.
    setUploadButtonEnabled(false);
    auto request = BroadcastRequests::broadcastUsers(BroadcastRequester::current(), m_pageIndex);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void BroadcastViewController::getBroadcastUsersReturn(const kit::Value& value)
{
    doneLoadingTableViewData();
    auto reply = BroadcastUsersReply::read(value);
    if (!reply.succeeded()) {
        // The failed page must be asked for again: if page 3 fails, the index returns to 2 and the
        // next attempt asks for 3.
        stepPageBack();
    } else {
        // Old rows go only once a first page has arrived, so a failed refresh leaves the list as
        // it was.
        if (m_pageIndex == 1)
            m_userInfos.clear();
        m_showLoadMore = reply.nextPage;
        if (m_moreCell)
            m_moreCell->finishedLoad();
        // Broadcasts are added without a check for duplicates; one that is sent on two pages gets
        // two rows.
        m_userInfos.insert(m_userInfos.end(), reply.users.begin(), reply.users.end());
    }
    freshViewWithConnectError(false);
}

void BroadcastViewController::getBroadcastUsersFail(const std::string& error)
{
    showFailedAlert(error);
    doneLoadingTableViewData();
    // Steps back before the redraw, for the same reason as after a refused reply.
    stepPageBack();
    if (m_moreCell)
        m_moreCell->finishedLoad();
    freshViewWithConnectError(true);
}

void BroadcastViewController::stepPageBack()
{
    // Page 1 is the lowest, so a failed first load or refresh leaves the index alone.
    if (m_pageIndex > 1)
        --m_pageIndex;
}

void BroadcastViewController::freshViewWithConnectError(bool connectError)
{
    // Reloading also sets the row numbers and button tags anew, which must follow each change of
    // m_userInfos.
    tableView()->reloadData();
    if (!m_userInfos.empty()) {
        m_noContentView->setHidden(true);
        tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::SingleLine);
    } else {
        // An empty list has two causes, a failed connection or no broadcasts nearby, and each has
        // its own text and picture.
        m_noContentView->text()->setText(kit::localized(connectError ? "connect_err_list" : "broadcast_result_null"));
        m_noContentView->image()->setImage(
            kit::ui::Image::imageNamed(connectError ? "no_connect.png" : "search_no_result.png"));
        m_noContentView->setHidden(false);
        tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    }
    setUploadButtonEnabled(true);
}

void BroadcastViewController::setUploadButtonEnabled(bool enabled)
{
    if (auto button = navigationItem()->rightBarButtonItem())
        button->setEnabled(enabled);
}

void BroadcastViewController::reloadTableViewDataSource()
{
    RefreshTableViewController::reloadTableViewDataSource();
    m_pageIndex = 1;
    // Stopping the old requests keeps a late answer for a further page from being taken for page
    // 1. An upload in the queue is stopped too.
    cancelAllActions();
    getBroadcastUsers();
}

void BroadcastViewController::loadMoreTableViewDataSource()
{
    // One request at a time: a second tap would raise the index again and skip a page. An upload
    // under way also blocks loading more.
    if (!actionQueue()->allActions().empty() || !m_moreCell || !m_showLoadMore)
        return;
    m_moreCell->doLoading();
    // Raised before asking, because the request reads the index; stepPageBack() undoes it on
    // failure.
    ++m_pageIndex;
    getBroadcastUsers();
}

bool BroadcastViewController::egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&)
{
    // The result is kept because startIconDownload() and startImageDownload() start nothing while
    // it is true.
    m_reloading = !actionQueue()->allActions().empty();
    return m_reloading;
}

void BroadcastViewController::cancelAllActions()
{
    actionQueue()->stopAllActions();
    actionQueue()->removeAllActions();
    cancelImageDownloadActions();
    closeWaitingAlertView();
}

// The action leaves the queue before its answer is handled, so the checks for an empty queue no
// longer count it as running.
void BroadcastViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    (void)actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == BroadcastRequests::CATALOG_LIST)
        getBroadcastUsersReturn(value);
    else if (catalog == BroadcastRequests::CATALOG_UPLOAD)
        uploadBroadcastPhotoReturn(value);
}

// Takes the same order as the success path: first the queue and the waiting view, then the handler
// of the catalog.
void BroadcastViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    (void)actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == BroadcastRequests::CATALOG_LIST)
        getBroadcastUsersFail(err);
    else if (catalog == BroadcastRequests::CATALOG_UPLOAD)
        uploadBroadcastPhotoFailed(err);
}

// Posting a photo

void BroadcastViewController::uploadPhotoActionSheet()
{
    PhotoPicker::Settings settings;
    settings.rootViewController = weakScreen();
    settings.sourceType = PhotoPicker::kSourceAsk;
    settings.actionSheetTitle = kit::localized("upload_avatar_title");
    // The rectangle lies at the top right, by the button that opens the picker; in a view 768 wide
    // it starts at x 748.
    settings.ipadPresentRect = { view()->bounds().width() - 20, 20, 30, 30 };
    // The member may leave the screen before choosing, and a choice may bring no image; in both
    // cases nothing is posted.
    settings.finished = [weak = weakScreen()](std::shared_ptr<kit::ui::Image> image) {
        if (auto self = weak.lock(); self && image)
            self->uploadBroadcastPhoto(std::move(image));
    };
    if (!PhotoPicker::pick(std::move(settings)))
        kit::log::notice("broadcasts: no photo picker in this build");
}

void BroadcastViewController::uploadBroadcastPhoto(std::shared_ptr<kit::ui::Image> image)
{
    // Kept until the upload is confirmed, as the new row shows this image and not one from the
    // reply.
    m_uploadImage = image;
    showWaitingView(kit::localized("photo_uploading"));
    auto request = BroadcastRequests::uploadPhoto(BroadcastRequester::current(), std::move(image));
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void BroadcastViewController::uploadBroadcastPhotoReturn(const kit::Value& value)
{
    const int retcode = getIntValueForKey(value, "retcode", 0);
    if (retcode != 1) {
        // Both codes must match before the limit is named as the cause; any other refusal gets the
        // general message.
        const bool limit = retcode == kUploadLimitRetcode && getIntValueForKey(value, "msg", 0) == kUploadLimitMsg;
        showFailedAlert(kit::localized(limit ? "photo_upload_err_limit" : "photo_upload_err"));
        return;
    }
    showSucessAlert(kit::localized("photo_upload_ok"));
    // The new row is put together on the device, so the list need not be fetched again.
    auto own = std::make_shared<BroadcaseUser>();
    // Without a current user the row still appears, with just the photo and the time.
    if (auto me = ShareData::sharedInstance().curUserInfo()) {
        own->uid = me->uid;
        own->nickName = me->nickName;
        own->avatarImage = me->avatarImage;
        own->locationDesc = me->wholeLocationDescription();
    }
    // No address is set, so no download starts for this row, and the viewer keeps showing this
    // image.
    own->uploadImage = m_uploadImage;
    own->timeDesc = BroadcastUsersReply::timeText(kit::Date::now());
    // Every other row moves down by one, so row 0 becomes row 1. Running downloads still find
    // their broadcast, because they don't go by row.
    m_userInfos.insert(m_userInfos.begin(), own);
    freshViewWithConnectError(false);
}

void BroadcastViewController::uploadBroadcastPhotoFailed(const std::string&)
{
    // The member sees a fixed message, not the connection's own error text; the list is left
    // untouched.
    showFailedAlert(kit::localized("upload_photo_err"));
}

// Rows

int BroadcastViewController::numberOfRowsInSection(TableView&, int)
{
    // With 10 broadcasts and another page to come there are 11 rows, and row 10 is the one that
    // loads more.
    return int(m_userInfos.size()) + (m_showLoadMore ? 1 : 0);
}

double BroadcastViewController::heightForRowAtIndexPath(TableView&, IndexPath indexPath)
{
    // Uses the same boundary as cellForRowAtIndexPath(): a row past the last broadcast is the
    // load-more row.
    return size_t(indexPath.row) < m_userInfos.size() ? kRowHeight : kLoadMoreHeight;
}

std::shared_ptr<TableViewCell> BroadcastViewController::cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    if (size_t(indexPath.row) >= m_userInfos.size()) {
        auto more = tableView.dequeueReusableCell<LoadMoreCell>(kBroadcastLoadMoreCellId);
        if (!more)
            more = LoadMoreCell::initWithStyle(kit::ui::TableViewCellStyle::Default, kBroadcastLoadMoreCellId);
        // Remembered so that the answer to a list request can end its loading state.
        m_moreCell = more;
        m_moreCell->finishedLoad();
        m_moreCell->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleHeight);
        return m_moreCell;
    }
    auto cell = tableView.dequeueReusableCell<BroadcastCell>(kBroadcastCellId);
    if (!cell) {
        // Handlers are attached once, when a cell is made, because a reused cell would otherwise
        // gather a new set each time. They can't hold a row, so they read the tag or the view's
        // current broadcast when touched.
        cell = BroadcastCell::create(kBroadcastCellId);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        auto custom = cell->customView();
        custom->avatarBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak = weakScreen()](kit::ui::Control& sender) {
                if (auto self = weak.lock())
                    self->avatarBtnDown(sender);
            });
        custom->chatBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak = weakScreen()](kit::ui::Control& sender) {
                if (auto self = weak.lock())
                    self->chatBtnDown(sender);
            });
        custom->setBroadcasetImageSelected([weak = weakScreen()](const std::shared_ptr<BroadcaseUser>& user) {
            if (auto self = weak.lock())
                self->showBigImage(user);
        });
    }
    const auto& user = m_userInfos[size_t(indexPath.row)];
    // showBigImage() needs the row later to work out where the photo stands on the screen.
    user->indexPath = indexPath;
    auto custom = cell->customView();
    custom->avatarBtn()->setTag(indexPath.row);
    // Members can't open a chat with themselves; this is set for each row, as a reused cell keeps
    // its last state.
    custom->chatBtn()->setEnabled(user->uid != ShareData::sharedInstance().currentUid());
    // Chat tags are moved up by kChatTagBase, and chatBtnDown() takes it off again; avatar tags
    // are the bare row.
    custom->chatBtn()->setTag(kChatTagBase + indexPath.row);
    // Rows that fly past start no downloads; the scroll handlers make up for it once the table has
    // stopped.
    if (tableStandsStill()) {
        if (!user->uploadImage)
            startImageDownload(user);
        if (!user->avatarImage)
            startIconDownload(user);
    }
    cell->setUser(user);
    return cell;
}

bool BroadcastViewController::tableStandsStill() const
{
    return !tableView()->isDragging() && !tableView()->isDecelerating();
}

void BroadcastViewController::didSelectRowAtIndexPath(TableView&, IndexPath indexPath)
{
    if (m_showLoadMore && size_t(indexPath.row) == m_userInfos.size())
        loadMoreTableViewDataSource();
}

BroadcastViewController::Broadcast BroadcastViewController::broadcastAt(long row) const
{
    // Tags and visible rows may point past the broadcasts, as the load-more row does, so callers
    // get null and must check for it.
    if (row < 0 || size_t(row) >= m_userInfos.size())
        return nullptr;
    return m_userInfos[size_t(row)];
}

namespace {

void pushOn(kit::ui::NavigationController* navigation, const ScreenRequest& request, bool hidesBottomBar)
{
    auto screen = ScreenRegistry::shared().makeScreen(request);
    if (!screen)
        return; // The registry has told why.
    if (!navigation) {
        kit::log::notice("broadcasts: " + request.screen + " has no navigation to go on");
        return;
    }
    // Has to be set before the push, since the navigation controller reads it while pushing.
    screen->setHidesBottomBarWhenPushed(hidesBottomBar);
    navigation->pushViewController(std::move(screen), true);
}

} // namespace

void BroadcastViewController::avatarBtnDown(kit::ui::Control& sender)
{
    if (auto user = broadcastAt(sender.tag()))
        pushOn(navigationController().get(), MemberScreens::profile(user, uint32_t(adTag())), false);
}

void BroadcastViewController::chatBtnDown(kit::ui::Control& sender)
{
    // A tag of kChatTagBase + 3 leads back to row 3.
    if (auto user = broadcastAt(long(sender.tag()) - kChatTagBase))
        pushOn(navigationController().get(), MemberScreens::chat(user), true);
}

// Opens the viewer so that the photo seems to grow out of its row. The starting rectangle is
// worked out from the table's scroll position, then the row's photo is shown at once and the large
// one is requested after it.
void BroadcastViewController::showBigImage(const std::shared_ptr<BroadcaseUser>& user)
{
    if (!user || !user->indexPath || !m_bigImageMaskView)
        return;
    // There is no cell if the row is off the screen; the fixed photo frame then stands in for its
    // image view.
    auto cell = std::dynamic_pointer_cast<BroadcastCell>(tableView()->cellForRowAtIndexPath(*user->indexPath));
    const kit::ui::Rect photo = cell ? cell->customView()->uploadImageView()->frame()
                                     : BroadcastCustomView::photoFrame();
    const double rowTop = tableView()->rectForRowAtIndexPath(*user->indexPath).y();
    // Row positions count from the top of the content, so the scrolled distance comes off: a row
    // at 440, scrolled by 300, with the photo 62 down, gives 202 before the bar and header terms
    // are added.
    const kit::ui::Rect start { photo.x(),
        rowTop - tableView()->contentOffset().y + photo.y() + kNavigationBarBottom - refreshHeaderView()->topInSet(),
        photo.width(), photo.height() };
    m_bigImageMaskView->maskView()->setHidden(false);
    m_bigImageMaskView->setOrginRect(start);
    m_bigImageMaskView->setThumbnail(user->uploadImage);
    m_bigImageMaskView->showBigImageView();
    // An own photo just posted has no address and stays at the image already set.
    if (user->uploadBigImageUrl)
        m_bigImageMaskView->setLargeImageUrl(*user->uploadBigImageUrl);
}

// Downloads

void BroadcastViewController::scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate)
{
    RefreshTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
    // If the table still glides, scrollViewDidEndDecelerating() does this when it stops.
    if (!willDecelerate)
        loadImagesForOnscreenRows();
}

void BroadcastViewController::scrollViewDidEndDecelerating(kit::ui::ScrollView&)
{
    loadImagesForOnscreenRows();
}

void BroadcastViewController::loadImagesForOnscreenRows()
{
    for (const auto& indexPath : tableView()->indexPathsForVisibleRows()) {
        auto user = broadcastAt(indexPath.row);
        if (!user)
            continue;
        if (!user->avatarImage)
            startIconDownload(user);
        if (!user->uploadImage)
            startImageDownload(user);
    }
}

void BroadcastViewController::startIconDownload(const std::shared_ptr<BroadcaseUser>& user)
{
    // An entry stays after its download has ended, so a broadcast's avatar is asked for once until
    // cancelImageDownloadActions() empties the map.
    if (m_reloading || m_downloadProgress.contains(user) || user->avatarURL.empty())
        return;
    auto download = IconDownloader::create();
    download->setUserInfo(user);
    // The index path carries a running number here, not a table row; appImageDidLoad() gets it
    // back and looks the broadcast up by it.
    download->setIndexPathInTableView({ 0, int(m_nextDownloadKey++) });
    download->setDelegate(std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<BroadcastViewController>()));
    // Entered in the map before the start, so that an answer coming at once already finds its
    // broadcast.
    m_downloadProgress[user] = download;
    download->startDownload();
}

void BroadcastViewController::startImageDownload(const std::shared_ptr<BroadcaseUser>& user)
{
    // Skips a broadcast whose photo is already being loaded or that has no address, such as the
    // own photo just posted.
    if (m_reloading || m_imageDowloadProgress.contains(user) || !user->uploadImageUrl)
        return;
    auto download = ImageDownloader::create();
    download->setTag(m_nextDownloadKey++);
    // The broadcast keeps the photo for its row, so it keeps what the row shows: the viewer a tap
    // opens starts from it and brings the large form from the image cache's file.
    download->setShownIn(BroadcastCustomView::photoFrame().size, BroadcastCustomView::kPhotoMode);
    download->setDelegate(std::static_pointer_cast<ImageDownloaderDelegate>(sharedSelf<BroadcastViewController>()));
    m_imageDowloadProgress[user] = download;
    download->startDownload(*user->uploadImageUrl);
}

void BroadcastViewController::appImageDidLoad(IndexPath indexPath)
{
    // The row in this index path is the number given out in startIconDownload().
    auto found = findByKey(m_downloadProgress, uint32_t(indexPath.row),
        [](const IconDownloader& download) { return uint32_t(download.indexPathInTableView().row); });
    if (found != m_downloadProgress.end())
        redrawRowOf(found->first); // The downloader has put the avatar on the broadcast.
}

void BroadcastViewController::appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag)
{
    auto found = findByKey(m_imageDowloadProgress, tag, [](const ImageDownloader& download) { return download.tag(); });
    // After a cancel the map is empty, so a late answer ends here.
    if (found == m_imageDowloadProgress.end())
        return;
    found->first->uploadImage = image;
    redrawRowOf(found->first);
}

void BroadcastViewController::appImageLoadFailedWithTag(const std::string&, uint32_t tag)
{
    auto found = findByKey(m_imageDowloadProgress, tag, [](const ImageDownloader& download) { return download.tag(); });
    if (found != m_imageDowloadProgress.end())
        m_imageDowloadProgress.erase(found); // The next scroll tries again.
}

void BroadcastViewController::redrawRowOf(const Broadcast& user)
{
    // The row is looked up now, since the list may have grown, shifted or been replaced since the
    // download started.
    auto row = std::find(m_userInfos.begin(), m_userInfos.end(), user);
    if (row == m_userInfos.end())
        return;
    auto cell = std::dynamic_pointer_cast<BroadcastCell>(
        tableView()->cellForRowAtIndexPath({ 0, int(row - m_userInfos.begin()) }));
    // A cell may still show another broadcast if the list has changed; setting the same one again
    // is what makes it redraw.
    if (cell && cell->user() == user)
        cell->setUser(user);
}

void BroadcastViewController::cancelImageDownloadActions()
{
    // Downloads are cancelled before the maps let go of them; the emptied maps then allow the same
    // broadcasts to be loaded again.
    for (auto& [user, download] : m_downloadProgress)
        download->cancelDownload();
    for (auto& [user, download] : m_imageDowloadProgress)
        download->cancelDownload();
    m_downloadProgress.clear();
    m_imageDowloadProgress.clear();
}

} // namespace zelmora
