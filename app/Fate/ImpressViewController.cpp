/*
 * Loads the sample members and the tag list, and passes both to the views that draw them.
 * viewDidLoad builds the views first and then starts the requests; the tags may come from the
 * day's cache instead, in which case a single request runs. Both replies enter through the same
 * two callbacks, which take the finished action off the queue before anything else, because an
 * empty queue is the sign that the page is done. The sample slots are shared UserInfo objects,
 * used for drawing, for avatar downloads and for opening a profile. Taps from both drawn views
 * arrive in one method and are told apart by the sender's address.
 */
#include "Fate/ImpressViewController.h"

#include "Common/ImpressPageControl.h"
#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Extends/NSDictionary+Additions.h"
#include "Fate/FateBars.h"
#include "Fate/ImpressRequests.h"
#include "Fate/ImpressScrollView.h"
#include "Fate/ImpressView.h"
#include "Handoff/ImpressSearchScreen.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/DeviceInfo.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Notice.h"
#include "kit/foundation/Paths.h"
#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

#include <cmath>

namespace zelmora {

using namespace kit::ui;

namespace {

// The day of the cache, as the device's calendar names it.
std::string dayOf(double secondsSince1970)
{
    return kit::DateFormatter("YYYY-MM-dd").stringFromDate(kit::Date(secondsSince1970));
}

// Makes a separate blank member for each slot, so the slots are never null before the reply
// arrives and the views draw frames without photos or texts.
std::vector<std::shared_ptr<UserInfo>> emptySlots(int count)
{
    std::vector<std::shared_ptr<UserInfo>> slots;
    for (int i = 0; i < count; ++i)
        slots.push_back(std::make_shared<UserInfo>());
    return slots;
}

} // namespace

std::shared_ptr<ImpressViewController> ImpressViewController::create()
{
    return std::make_shared<ImpressViewController>();
}

ImpressViewController::ImpressViewController()
    : m_impressUserInfoAry(emptySlots(kImpressImageCount))
{
    setAdTag(kAdTag);
}

// The downloaders and the scroll view have this page as their delegate, so the downloads are
// cancelled and the scroll view's delegate is cleared before the members go away.
ImpressViewController::~ImpressViewController()
{
    cancelAllActions();
    if (m_scrollView)
        m_scrollView->setDelegate({});
}

bool ImpressViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation)
{
    return orientation == InterfaceOrientation::Portrait;
}

std::optional<std::filesystem::path> ImpressViewController::cachePath(const std::string& sex,
    const std::string& language)
{
    return ZelmoraLocalData::safeFilePath(kit::Paths::documents(), "Zelmora_impressLists_" + sex + "_" + language);
}

// Gives nothing when the file has no date, was written on another day, cannot be read or holds no
// array; the caller then asks the server. The calendar day counts, not the age: a file written at
// 23:50 is stale twenty minutes later.
std::optional<kit::Value> ImpressViewController::freshCache(const std::filesystem::path& path)
{
    auto written = kit::FileManager::modificationDate(path);
    if (!written || dayOf(*written) != dayOf(kit::Date::now().timeIntervalSince1970()))
        return std::nullopt;
    auto stored = kit::Archive::read(path);
    if (!stored || !stored->is_array())
        return std::nullopt;
    return stored;
}

// The sex in the name is the user's own: "f" for a signed-in user who is not a man, "m" for a man
// and also when there is no current user.
std::optional<std::filesystem::path> ImpressViewController::ownCachePath() const
{
    auto me = ShareData::sharedInstance().curUserInfo();
    return cachePath(me && !me->isMan() ? "f" : "m", m_strLanguage);
}

// Building

void ImpressViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    buildViews();
    navigationItem()->setTitle(kit::localized("impress_search"));
    // Must be set before beginHttpRequest, since the language goes into both requests and into the
    // cache file's name. The views must exist by then as well, because a cached list is shown at
    // once, without waiting for a reply.
    m_strLanguage = ShareData::sharedInstance().deviceInfo()->appLang;
    beginHttpRequest();
}

void ImpressViewController::buildViews()
{
    if (FateBars::isVersion7OrLater())
        setEdgesForExtendedLayout(RectEdge::None);
    view()->setBackgroundColor(Color::whiteColor());
    view()->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    const Rect bounds = view()->bounds();
    m_impressView = ImpressView::initWithFrame(bounds, m_impressImageCount, kit::Value::array(), m_impressColorAry);
    m_impressView->setTouchScrollViewDelegate(
        std::static_pointer_cast<TouchScrollViewDelegate>(sharedSelf<ImpressViewController>()));
    m_impressView->setUserInfoAry(m_impressUserInfoAry);
    view()->addSubview(m_impressView);

    auto title = ImageView::create({ 20, 139, 101, 25 });
    title->setImage(Image::imageNamed("firstImpress_title"));
    view()->addSubview(title);

    m_scrollView = ScrollView::create({ 0, kScrollTop, bounds.width(), bounds.height() - kScrollTop });
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(sharedSelf<ImpressViewController>()));
    view()->addSubview(m_scrollView);
    // Starts with an empty frame; initImpressScroll gives it its size once the number of pages is
    // known.
    m_impressScrollView = ImpressScrollView::create({ 0, 0, 0, 0 });
    m_impressScrollView->setImpressColorAry(m_impressColorAry);
    m_impressScrollView->setTouchScrollViewDelegate(
        std::static_pointer_cast<TouchScrollViewDelegate>(sharedSelf<ImpressViewController>()));
    m_scrollView->addSubview(m_impressScrollView);

    m_impressPageControl = ImpressPageControl::create(
        { 0, bounds.height() - kPageControlHeight, bounds.width(), kPageControlHeight });
    m_impressPageControl->setAutoresizingMask(AutoresizingMask::FlexibleTopMargin);
    m_impressPageControl->setNumberOfPages(0);
    m_impressPageControl->setSelectedDotColour(Color::blueColor());
    m_impressPageControl->setDotColour(Color::grayColor());
    m_impressPageControl->setDotSize(5);
    m_impressPageControl->setDotSpacing(10);
    // The page owns this control, so the handler holds the page weakly; a strong reference would
    // form a cycle and keep both alive.
    m_impressPageControl->addTarget(ControlEvent::ValueChanged, [weak = weakSelf<ImpressViewController>()] {
        auto self = weak.lock();
        if (!self)
            return;
        const double pageWidth = self->m_scrollView->bounds().width();
        // Page 2 on a 320-point width scrolls to x = 640. The scrolling reports back through
        // scrollViewDidScroll, which sets the current page from the offset.
        self->m_scrollView->setContentOffset({ self->m_impressPageControl->currentPage() * pageWidth, 0 }, true);
    });
    view()->addSubview(m_impressPageControl);
}

// Requests

void ImpressViewController::beginHttpRequest()
{
    showWaitingView(std::nullopt);
    auto request = ImpressRequests::samples(FateRequester::current(), m_strLanguage);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
    getImpressLists();
}

// Shows today's cached tags without a request, or queues the titles request when there is no
// usable path or no fresh file.
void ImpressViewController::getImpressLists()
{
    auto path = ownCachePath();
    if (auto cached = path ? freshCache(*path) : std::nullopt) {
        m_impressAry = std::move(*cached);
        return initImpressScroll();
    }
    auto request = ImpressRequests::titles(FateRequester::current(), m_strLanguage);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

// Closes the box only when the queue is empty, so the first of two replies leaves it open. The
// callbacks must therefore remove their own action before calling this.
void ImpressViewController::closeWaitingAlertView()
{
    if (actionQueue()->dicActions().empty())
        ATViewController::closeWaitingAlertView();
}

void ImpressViewController::reportFailure(const std::string& text)
{
    // Told once both requests are done; a text the other request could still cover is dropped.
    if (actionQueue()->dicActions().empty())
        showFailedAlert(text);
}

void ImpressViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    // Has to come first: closeWaitingAlertView and reportFailure both look at the queue, and with
    // this action still in it the last reply would neither close the box nor tell a failure.
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == ImpressRequests::CATALOG_SAMPLES)
        samplesReturn(value);
    else if (catalog == ImpressRequests::CATALOG_TITLES)
        titlesReturn(value);
}

void ImpressViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    reportFailure(err);
}

void ImpressViewController::samplesReturn(const kit::Value& value)
{
    auto reply = ImpressSamplesReply::read(value);
    if (reply.retcode != 1)
        return reportFailure(kit::localized("impress_get_failed"));
    // Bounded by both the reply and the slots. With two members in the reply, slots 0 and 1 are
    // replaced and slots 2 and 3 keep what they held.
    for (size_t i = 0; i < reply.members.size() && i < size_t(m_impressImageCount); ++i) {
        m_impressUserInfoAry[i] = reply.members[i];
        downloadAvatarWith(reply.members[i]);
    }
    m_impressView->setUserInfoAry(m_impressUserInfoAry);
}

void ImpressViewController::titlesReturn(const kit::Value& value)
{
    auto reply = ImpressTitlesReply::read(value);
    if (reply.retcode != 1)
        return reportFailure(kit::localized("impress_get_failed"));
    // Leaving before the write keeps an empty list out of the cache, where freshCache would accept
    // it as today's list and no request would be sent until the next day.
    if (reply.title.empty())
        return;
    m_impressAry = std::move(reply.title);
    initImpressScroll();
    // The tags are already on screen here, so a missing path or a failed write costs only the
    // cache, and the next visit asks the server again.
    auto path = ownCachePath();
    if (!path)
        return;
    if (auto written = kit::Archive::write(*path, m_impressAry); written.isError())
        kit::log::warning("impressions: the tag list could not be kept for today");
}

// Sizes the scroll content and the tag view alike, one scroll view width per page: 3 pages at 320
// points make both 960 wide. An empty list leaves the views as they are.
void ImpressViewController::initImpressScroll()
{
    if (m_impressAry.empty())
        return;
    const int pages = ImpressScrollView::pagesFor(int(m_impressAry.size()), m_impressScrollView->rowCount());
    const Size content { pages * m_scrollView->bounds().width(), m_scrollView->bounds().height() };
    m_scrollView->setContentSize(content);
    m_impressScrollView->setFrame({ 0, 0, content.width, content.height });
    m_impressScrollView->setImpressAry(m_impressAry);
    m_impressPageControl->setNumberOfPages(pages);
}

void ImpressViewController::scrollViewDidScroll(ScrollView& scrollView)
{
    const double width = scrollView.bounds().width();
    // Rounds to the nearest page, so the dot changes halfway: at width 320 an offset of 150 is
    // still page 0 and 170 is page 1. The check avoids dividing by zero before the view has a
    // width.
    if (width > 0)
        m_impressPageControl->setCurrentPage(int(std::lround(scrollView.contentOffset().x / width)));
}

// Taps

void ImpressViewController::touchScrollViewClicked(TouchScrollView& view)
{
    if (&view == m_impressScrollView.get())
        return openTag(size_t(view.clickedTag));
    if (&view == m_impressView.get())
        openSample(size_t(view.clickedTag));
}

void ImpressViewController::openTag(size_t index)
{
    // The list can change between drawing and tap, so the index is checked against the current
    // one.
    if (index >= m_impressAry.size())
        return;
    const auto& tag = m_impressAry[index];
    auto screen = ScreenRegistry::shared().makeScreen(ScreenRequest("ImpressSearchViewController"));
    // The registry hands out a general screen; the cast reaches the setters, and a null result
    // covers both a screen that was not made and one of another kind. The values are set before
    // the push so that the screen has them when it appears.
    auto search = std::dynamic_pointer_cast<ImpressSearchScreen>(screen);
    auto navigation = navigationController();
    if (!search || !navigation)
        return kit::log::notice("impressions: the members by impression are not part of this build");
    search->setStrLanguage(m_strLanguage);
    search->setImpressAry(m_impressAry);
    search->setImpressId(getIntValueForKey(tag, "id", 0));
    search->setTitleStr(getStringValueForKey(tag, "desc", ""));
    navigation->pushViewController(screen, true);
}

void ImpressViewController::openSample(size_t slot)
{
    if (slot >= m_impressUserInfoAry.size())
        return;
    auto profile = ScreenRegistry::shared().makeScreen(MemberScreens::profile(m_impressUserInfoAry[slot], kAdTag));
    if (auto navigation = navigationController(); navigation && profile)
        navigation->pushViewController(profile, true);
}

// Avatars

void ImpressViewController::downloadAvatarWith(const std::shared_ptr<UserInfo>& member)
{
    // A member without a picture address has nothing to load, and one that already has its picture
    // needs no second download.
    if (member->avatarURL.empty() || member->avatarImage)
        return;
    auto downloader = IconDownloader::create();
    downloader->setUserInfo(member);
    downloader->setDelegate(std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<ImpressViewController>()));
    // The map keeps the downloader alive while it works and lets cancelAllActions reach it. The
    // entry and the delegate are in place before the download starts.
    m_imageDownloadsInProgress[std::to_string(member->uid)] = downloader;
    downloader->startDownload();
}

void ImpressViewController::appImageDidLoad(IndexPath)
{
    // The list itself is unchanged; handing it in again is what makes the view redraw.
    m_impressView->setUserInfoAry(m_impressUserInfoAry);
}

// Stops the queued requests through the base and then the avatar downloads. Emptying the map lets
// the destructor call this again without cancelling a download twice.
void ImpressViewController::cancelAllActions()
{
    ATViewController::cancelAllActions();
    for (auto& [uid, downloader] : m_imageDownloadsInProgress)
        downloader->cancelDownload();
    m_imageDownloadsInProgress.clear();
}

} // namespace zelmora
