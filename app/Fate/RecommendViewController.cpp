/*
 * Runs the grid from one shared index: entry i of the reply, download tag i and tile i all mean
 * the same member. `viewDidLoad` builds the tiles and the hidden refresh button, then
 * `loadRecommendUsers` queues the request. Its success callback stores the entries and starts one
 * download per entry, and each finished image is put in the tile its tag names. A refused or
 * failed request shows the refresh button, which cancels what is under way and starts again. The
 * button closures hold the page weakly, so the views it owns don't keep it alive.
 */
#include "Fate/RecommendViewController.h"

#include "Common/AppSettings.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Extends/UIImage+Resize.h"
#include "Fate/ChoiceCell.h"
#include "Fate/FateBars.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"

#include <cmath>

namespace zelmora {

using namespace kit::ui;

namespace {

// The tab bar (49), the navigation bar (44) and the grid's own margins (4).
constexpr double kBarsAndMargins = 97;

} // namespace

std::shared_ptr<RecommendViewController> RecommendViewController::create()
{
    return std::make_shared<RecommendViewController>();
}

RecommendViewController::RecommendViewController()
{
    setTitle(kit::localized("home_page"));
    setAdTag(kAdTag);
}

RecommendViewController::~RecommendViewController()
{
    // Queued requests and photo downloads are tracked separately, so each needs its own stop.
    actionQueue()->stopAllActions();
    cancelImageDownloadActions();
}

Size RecommendViewController::calculateOutFitSizeWithDestSize(Size destSize)
{
    // A side of zero or less has no usable ratio, and a zero height would be divided by; such a
    // size is returned as it came.
    if (destSize.height <= 0 || destSize.width <= 0)
        return destSize;
    // Only the side that falls short grows, rounded to the nearest whole number. 200 by 242 is too
    // narrow and becomes 208 by 242; 300 by 242 is too wide and becomes 300 by 349.
    const double ratio = destSize.width / destSize.height;
    if (ratio < kOutFitRatio)
        return { std::floor(destSize.height * kOutFitRatio + 0.5), destSize.height };
    if (ratio > kOutFitRatio)
        return { destSize.width, std::floor(destSize.width / kOutFitRatio + 0.5) };
    return destSize;
}

Size RecommendViewController::cellSizeFor(Rect applicationFrame)
{
    // The 8 is four vertical gaps of 2 points. A 320 by 460 frame gives tiles of (320 - 8) / 3 =
    // 104 by (460 - 97) / 3 = 121; rounding down keeps three tiles within the frame.
    return { std::floor((applicationFrame.width() - 8) / 3),
        std::floor((applicationFrame.height() - kBarsAndMargins) / 3) };
}

void RecommendViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    if (FateBars::isVersion7OrLater())
        setEdgesForExtendedLayout(RectEdge::None);
    view()->setBackgroundColor(Color::clear());
    auto logo = ImageView::create({ 0, 0, 89, 30 });
    logo->setImage(Image::imageNamed("logo_top.png"));
    navigationItem()->setTitleView(logo);
    // The tiles, the photo size and the refresh button must exist before the load starts, because
    // its callbacks use them, the failure path without a null check on the button.
    setupChoicesView();
    addRefreshButton();
    setNavigationBar();
    loadRecommendUsers();
}

void RecommendViewController::viewWillAppear(bool animated)
{
    ATViewController::viewWillAppear(animated);
    // Done at each appearance too, so the bar follows a sign-in or sign-out that happened while
    // another screen was up.
    setNavigationBar();
}

void RecommendViewController::setupChoicesView()
{
    const Size cell = cellSizeFor(Screen::mainScreen().applicationFrame());
    // Needs the tile size and must be set before any photo is requested. Tiles of 104 by 121 ask
    // for photos of 208 by 242.
    m_waterMarkSize = calculateOutFitSizeWithDestSize({ cell.width * 2, cell.height * 2 });
    for (size_t i = 0; i < kCellCount; ++i) {
        // Column is i % 3 and row is i / 3. With 104 by 121 tiles, index 5 is column 2, row 1, at
        // x = 2 + 2 * 106 = 214 and y = 1 + 122 = 123.
        const double x = 2 + double(i % 3) * (cell.width + 2);
        const double y = 1 + double(i / 3) * (cell.height + 1);
        auto tile = ChoiceCell::initWithFrame({ x, y, cell.width, cell.height });
        tile->contactButton()->setTag(int(i));
        tile->contactButton()->addTarget(ControlEvent::TouchUpInside,
            [weak = weakSelf<RecommendViewController>(), tag = int(i)] {
                if (auto self = weak.lock())
                    self->contactButtonPressed(tag);
            });
        view()->addSubview(tile);
        m_btnsArray.push_back(std::move(tile));
    }
}

void RecommendViewController::addRefreshButton()
{
    m_refreshBtn = Button::buttonWithType(ButtonType::RoundedRect);
    m_refreshBtn->setFrame({ 124, 263, 72, 37 });
    m_refreshBtn->setTitle(kit::localized("refresh"));
    m_refreshBtn->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<RecommendViewController>()] {
        if (auto self = weak.lock())
            self->clickRefreshBtn();
    });
    m_refreshBtn->setHidden(true);
    view()->addSubview(m_refreshBtn);
}

void RecommendViewController::setNavigationBar()
{
    auto item = navigationItem();
    // A uid of 0 means nobody is signed in; a signed-in member gets neither button, and any set
    // earlier are removed.
    if (ShareData::sharedInstance().currentUid() != 0) {
        item->setLeftBarButtonItem(nullptr);
        item->setRightBarButtonItem(nullptr);
        return;
    }
    item->setLeftBarButtonItem(BarButtonItem::create(kit::localized("login_button_title"), BarButtonItemStyle::Plain,
        [weak = weakSelf<RecommendViewController>()](BarButtonItem&) {
            if (auto self = weak.lock())
                self->doLogin();
        }));
    item->setRightBarButtonItem(BarButtonItem::create(kit::localized("reg_title"), BarButtonItemStyle::Plain,
        [weak = weakSelf<RecommendViewController>()](BarButtonItem&) {
            if (auto self = weak.lock())
                self->doRegister();
        }));
}

void RecommendViewController::loadRecommendUsers()
{
    showWaitingView(std::nullopt);
    (void)actionQueue()->addTAction(
        RecommendRequests::vipInfo(RecommendRequester::current(), AppSettings::shared().vipInfoWord)
            .action(actionDelegate()));
}

void RecommendViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    // The catalog tells which request an answer belongs to; others are left to the base class.
    if (catalog != RecommendRequests::CATALOG_FEATURED)
        return;
    loadRecommendUsersReturn(value);
}

void RecommendViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    ATViewController::tHttpAsyncActionFailed(catalog, err);
    if (catalog != RecommendRequests::CATALOG_FEATURED)
        return;
    m_refreshBtn->setHidden(false);
}

void RecommendViewController::loadRecommendUsersReturn(const kit::Value& value)
{
    closeWaitingAlertView();
    auto reply = FeaturedReply::read(value);
    // Only 1 counts as success. A reply without a retcode reads as 0 and ends here too, leaving
    // the earlier entries in place.
    if (reply.retcode != 1) {
        showFailedAlert(kit::localized("connect_loaded_err"));
        m_refreshBtn->setHidden(false);
        return;
    }
    m_entries = std::move(reply.vip);
    downloadPhotos();
}

void RecommendViewController::downloadPhotos()
{
    for (size_t index = 0; index < m_entries.size(); ++index)
        downloadPhoto(index);
}

void RecommendViewController::downloadPhoto(size_t index)
{
    // An index stays in the map after its download ends, so it is fetched once until
    // `cancelImageDownloadActions` clears the map.
    if (m_imageDownloadsInProgress.count(index))
        return;
    const auto& pic = m_entries[index].pic;
    auto downloader = ImageDownloader::create();
    downloader->setTag(uint32_t(index));
    downloader->setDelegate(weakSelf<RecommendViewController>());
    if (!m_btnsArray.empty()) // Resized where it decodes; every tile has the first one's size.
        downloader->setFinalSize(m_btnsArray.front()->imageView()->bounds().size);
    // Recorded before it starts, so the page holds the downloader and can cancel it.
    m_imageDownloadsInProgress[index] = downloader;
    downloader->startDownload(RecommendRequests::watermarkUrl(pic, m_waterMarkSize), pic);
}

void RecommendViewController::appImageDidLoadWithTag(const std::shared_ptr<Image>& image, uint32_t tag)
{
    // The tag is the entry's index, and a reply may hold more entries than the grid has tiles; an
    // image past the last tile is dropped.
    if (tag >= kCellCount || !image || tag >= m_btnsArray.size())
        return;
    auto imageView = m_btnsArray[tag]->imageView();
    imageView->setImage(rvk_imageByResizingToSize(image, imageView->bounds().size, true, true));
}

void RecommendViewController::contactButtonPressed(int tag)
{
    // Tiles can be tapped before a reply arrives or when it held fewer than nine entries. Those
    // taps do nothing, nor do taps on an entry whose uid is 0.
    if (tag < 0 || size_t(tag) >= m_entries.size() || m_entries[size_t(tag)].uid == 0)
        return;
    auto member = std::make_shared<UserInfo>();
    member->uid = m_entries[size_t(tag)].uid;
    pushRegisteredScreen(MemberScreens::profile(std::move(member), uint32_t(kAdTag)));
}

void RecommendViewController::clickRefreshBtn()
{
    // The cancel must come before the load: it empties the download map, and without that
    // `downloadPhoto` would skip each index already fetched and the old photos would stay.
    cancelAllActions();
    loadRecommendUsers();
    m_refreshBtn->setHidden(true);
}

void RecommendViewController::doLogin()
{
    statTrackerEvent(std::optional<std::string>("登陆"));
    if (auto delegate = AppDelegateServices::current())
        delegate->switchToLoginView(unsigned(kAdTag));
}

void RecommendViewController::doRegister()
{
    statTrackerEvent(std::optional<std::string>("注册"));
    ScreenRequest request("RegisterTypeViewController");
    request.comeFrom = uint32_t(kAdTag);
    request.needAddBackEntry = true;
    auto registration = ScreenRegistry::shared().makeScreen(request);
    auto delegate = AppDelegateServices::current();
    // Shown only when both the registered screen and the app delegate are available; otherwise the
    // tap has no effect beyond the tracked event.
    if (registration && delegate)
        delegate->presentAsOnlyModalScreen(std::move(registration), false);
}

void RecommendViewController::cancelImageDownloadActions()
{
    for (auto& [index, downloader] : m_imageDownloadsInProgress)
        downloader->cancelDownload();
    m_imageDownloadsInProgress.clear();
}

void RecommendViewController::cancelAllActions()
{
    // The base class knows nothing of this page's photo downloaders, so they are cancelled here as
    // well.
    ATViewController::cancelAllActions();
    cancelImageDownloadActions();
}

} // namespace zelmora
