/*
 * Hosts three pages behind the switch in the member's header and keeps one of them working at a
 * time. The current style picks the page: style n stands for entry n - 1 of the page array.
 * Scrolling drives the header picture, the status bar and the refresh spinner from one stored
 * offset, and a long enough pull starts a refresh that the page later ends through endRefreshData.
 * The avatar takes its own path from picker to upload to member record, and purchase results go to
 * the three pages, shown or not.
 */
#include "Profile/PersonalViewController.h"

#include "Common/AppColors.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/PhotoAlbumRequests.h"
#include "Connect/TUpLoadImageAction.h"
#include "Handoff/ContactsPage.h"
#include "Handoff/SingleAdBanner.h"
#include "Modal/UserInfo.h"
#include "Profile/PersonalEmptyController.h"
#include "Profile/PersonalHeaderView.h"
#include "Profile/PersonalInfoController.h"
#include "Profile/PersonalPhotoController.h"
#include "Profile/PersonalRequests.h"
#include "Profile/ProfileRequests.h"
#include "Profile/ZMImageProcessController.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/AnimationBlock.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

#include <cmath>

namespace zelmora {

namespace {

using kit::ui::Rect;

// Scrolled further than this many points, the page hides the status bar.
constexpr double kStatusBarOffset = 20;
// The y position where the spinner is held once the pull has reached the refresh threshold.
constexpr double kActivityPulledTop = 35;
constexpr double kSpinnerBackDuration = 0.3;

// Indexed by the header's switch tag, so the order must match the pages in createControllers.
const char* const kSwitchLabels[] = { "点击靓照", "点击资料", "点击往来" };

// The contacts menu belongs to the relations screens; a build without them shows an empty page.
std::shared_ptr<PersonalSwitchController> makeContactsPage(const std::weak_ptr<PersonalSwitchHost>& host)
{
    if (auto page = ContactsPage::make(host))
        return page;
    return std::make_shared<PersonalEmptyController>(host);
}

} // namespace

std::shared_ptr<PersonalViewController> PersonalViewController::create()
{
    return std::make_shared<PersonalViewController>(Private {});
}

PersonalViewController::PersonalViewController(Private)
{
    setAdTag(kScreenCode);
    // The banner sits on the bottom edge, so the page stops above the tab bar.
    setEdgesForExtendedLayout(kit::ui::RectEdge::Top | kit::ui::RectEdge::Left | kit::ui::RectEdge::Right);
}

// Queued actions and the banner report back to this screen, so both are stopped before it goes.
// The banner may be missing when none could be made.
PersonalViewController::~PersonalViewController()
{
    if (m_adViewCtr)
        m_adViewCtr->stopRequest();
    actionQueue()->stopAllActions();
}

// The order matters: setTableStyle indexes the page array and moves the spinner, so pages, table
// and spinner must exist first. The photo page therefore gets startWork before its
// personViewDidLoad.
void PersonalViewController::viewDidLoad()
{
    PersonalSwitchHost::viewDidLoad();
    createControllers();
    createTable();
    createActivityView();
    setTableStyle(kPhotos);
    notifyNoPhoto();
    createAdverseBanner();
    for (const auto& page : m_controllersAry)
        page->personViewDidLoad();
}

void PersonalViewController::createControllers()
{
    // The pages need a shared pointer to this screen, which a constructor cannot give yet, so they
    // are made on load.
    auto host = std::static_pointer_cast<PersonalSwitchHost>(sharedSelf<PersonalViewController>());
    m_controllersAry = { PersonalPhotoController::initWithPersonalViewController(host),
        std::make_shared<PersonalInfoController>(host), makeContactsPage(host) };
}

void PersonalViewController::createTable()
{
    const auto bounds = view()->bounds();
    // The unstretched size is kept because updateImg computes each stretch from it; scaling the
    // current frame instead would add up from one scroll step to the next.
    m_imgProfileWidth = bounds.width();
    m_imgProfileHeight = PersonalHeaderView::kHeight;
    m_imgProfile = kit::ui::ImageView::create(kit::ui::Image::imageNamed("personal_header_bg"));
    m_imgProfile->setFrame({ 0, 0, m_imgProfileWidth, m_imgProfileHeight });
    m_imgProfile->setBackgroundColor(AppColors::pink());
    view()->addSubview(m_imgProfile);

    m_tableView = kit::ui::TableView::create(bounds, kit::ui::TableViewStyle::Plain);
    // The header picture was added before the table and lies behind it, so the table must be clear
    // for the picture to show.
    m_tableView->setBackgroundColor(kit::ui::Color::clear());
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_tableView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_personalHeaderView = PersonalHeaderView::initWithFrame({ 0, 0, bounds.width(), PersonalHeaderView::kHeight });
    m_personalHeaderView->setDelegate(
        std::static_pointer_cast<PersonalHeaderViewDelegate>(sharedSelf<PersonalViewController>()));
    m_personalHeaderView->setUser(ShareData::sharedInstance().curUserInfo());
    m_tableView->setTableHeaderView(m_personalHeaderView);
    view()->addSubview(m_tableView);
}

void PersonalViewController::createActivityView()
{
    m_activityView = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::White);
    // A stopped spinner stays visible so that it can follow the finger during a pull, before any
    // refresh runs.
    m_activityView->setHidesWhenStopped(false);
    m_activityView->setFrame(activityRest());
    view()->addSubview(m_activityView);
}

void PersonalViewController::createAdverseBanner()
{
    SingleAdBanner::Settings settings;
    settings.admobType = SingleAdBanner::kTextMode;
    settings.adPosition = adTag();
    settings.rootViewController = weakSelf<PersonalViewController>();
    settings.delegate = std::static_pointer_cast<ZMAdMobDelegate>(sharedSelf<PersonalViewController>());
    settings.bgImage = kit::ui::Image::imageNamed("account_section_header1");
    m_adViewCtr = SingleAdBanner::make(std::move(settings));
    // No banner is a normal outcome; the table then keeps the full height, and later uses of the
    // banner test for null.
    if (!m_adViewCtr)
        return;
    auto banner = m_adViewCtr->bannerView();
    // Takes no room until adRequestFinished gives it a frame, so no blank strip shows while the ad
    // loads.
    banner->setFrame({});
    banner->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleTopMargin);
    view()->addSubview(banner);
    m_adViewCtr->startRequest();
}

void PersonalViewController::adRequestFinished()
{
    if (!m_adViewCtr)
        return;
    // The table gives up exactly the height the banner takes, so its last rows are not covered;
    // adViewCanceled gives the height back.
    const auto size = view()->bounds().size;
    m_adViewCtr->bannerView()->setFrame({ 0, size.height - kAdHeight, size.width, kAdHeight });
    m_tableView->setFrame({ 0, 0, size.width, size.height - kAdHeight });
}

void PersonalViewController::adViewCanceled()
{
    if (m_adViewCtr)
        m_adViewCtr->bannerView()->setFrame({});
    m_tableView->setFrame(view()->bounds());
}

void PersonalViewController::setTableStyle(int style)
{
    // Choosing the current style again does nothing, so a second tap does not restart the page.
    // The range test also protects the array index below.
    if (style == m_tableStyle || style < kPhotos || style > kContacts)
        return;
    m_tableStyle = style;
    // The pages are stopped before the chosen one starts, so two never work at once. A refresh
    // flag is left alone here, and endRefreshData copes with an answer for a page that is no
    // longer shown.
    for (const auto& page : m_controllersAry)
        page->stopWork();
    m_controllersAry[size_t(style - 1)]->startWork();
    reSetActivityFrame();
    // The contacts page has no pull to refresh, so it shows no spinner.
    m_activityView->setHidden(style == kContacts);
}

// Null until the first style is set; callers have to test for it.
PersonalSwitchController* PersonalViewController::activePage() const
{
    return m_tableStyle >= kPhotos ? m_controllersAry[size_t(m_tableStyle - 1)].get() : nullptr;
}

// Counts hidden pages too, since a refresh can outlast a switch to another page.
bool PersonalViewController::anyPageRefreshing() const
{
    for (const auto& page : m_controllersAry) {
        if (page->isRefreshing())
            return true;
    }
    return false;
}

void PersonalViewController::viewWillAppear(bool animated)
{
    PersonalSwitchHost::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
    m_personalHeaderView->rootControllerViewWillAppear(false);
    if (auto page = activePage())
        page->personalViewWillAppear();
    // Brings back the status bar state that belongs to the kept scroll offset, because leaving the
    // screen made the bar visible.
    updateStatusBar();
}

void PersonalViewController::viewWillDisappear(bool animated)
{
    PersonalSwitchHost::viewWillDisappear(animated);
    // Scrolling may have hidden the status bar; the next screen must not inherit that.
    if (kit::ui::isVersion7OrLater())
        kit::ui::Application::sharedApplication().setStatusBarHidden(false, kit::ui::StatusBarAnimation::Fade);
}

void PersonalViewController::updateStatusBar()
{
    if (kit::ui::isVersion7OrLater())
        kit::ui::Application::sharedApplication().setStatusBarHidden(m_yOffset > kStatusBarOffset,
            kit::ui::StatusBarAnimation::Fade);
}

// Pulling down makes the offset negative and the picture grows to fill the gap, with its top edge
// fixed and its proportions kept. A 320 by 200 picture on a 320-point view at offset -50 becomes
// 400 by 250 at x = (320 - 400) / 2 = -40. Scrolling up moves the unscaled picture along with the
// content.
void PersonalViewController::updateImg()
{
    m_yOffset = m_tableView->contentOffset().y;
    updateStatusBar();
    // During a refresh the spinner keeps its place instead of following the scroll.
    if (auto page = activePage(); page && !page->isRefreshing())
        setActivityFrame();
    if (m_yOffset < 0) {
        const double height = m_imgProfileHeight - m_yOffset;
        const double width = m_imgProfileWidth * height / m_imgProfileHeight;
        m_imgProfile->setFrame({ (view()->bounds().width() - width) / 2, 0, width, height });
    } else {
        m_imgProfile->setFrame({ 0, -m_yOffset, m_imgProfileWidth, m_imgProfileHeight });
    }
}

void PersonalViewController::setActivityFrame()
{
    auto frame = m_activityView->frame();
    // Short of the threshold the spinner moves with the content: an offset of -30 puts it 30
    // points below its rest. From the threshold on it stays at one height.
    frame.origin.y = m_yOffset > kRefreshPull ? activityRest().minY() - m_yOffset : kActivityPulledTop;
    m_activityView->setFrame(frame);
}

void PersonalViewController::reSetActivityFrame()
{
    m_activityView->setFrame(activityRest());
}

// Uses the offset stored by the last updateImg. A pull short of the threshold, the contacts page
// and a page already refreshing are ignored, so one page cannot have two refreshes started by
// pulling.
void PersonalViewController::personalTableDidEndDragging()
{
    auto page = activePage();
    if (m_yOffset > kRefreshPull || m_tableStyle == kContacts || !page || page->isRefreshing())
        return;
    startRefreshData();
}

void PersonalViewController::startRefreshData()
{
    auto page = activePage();
    if (!page)
        return;
    // Set before the page is asked, so that an answer arriving at once clears the flag rather than
    // being overwritten by it.
    page->setIsRefreshing(true);
    m_activityView->startAnimating();
    page->startRefreshData();
}

void PersonalViewController::endRefreshData(PersonalSwitchController& page)
{
    // The page that asked ends its refresh, even when another page is shown by now.
    page.setIsRefreshing(false);
    // With photos and info both refreshing, the first answer leaves the spinner turning and the
    // second stops it.
    if (anyPageRefreshing())
        return;
    m_activityView->stopAnimating();
    // The block holds the spinner itself and not this screen, so it does not depend on the
    // screen's lifetime.
    kit::ui::AnimationBlock::run(
        kSpinnerBackDuration, 0, kit::ui::AnimationOptions::CurveEaseOut,
        [spinner = m_activityView] { spinner->setFrame(activityRest()); }, nullptr);
}

// False without a navigation controller. Header buttons test this so that a second tap, made while
// another screen is already pushed, does not push one more.
bool PersonalViewController::isAloneOnStack() const
{
    auto navigation = navigationController();
    return navigation && navigation->viewControllers().size() == 1;
}

// This screen hides the bar whenever it appears, so the bar has to be shown again for the screens
// it opens.
void PersonalViewController::showNavigationBar()
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
}

void PersonalViewController::personalHeaderViewSwitchTo(PersonalHeaderView&, int tag)
{
    // Guards the label array; tags 0 to 2 become styles 1 to 3.
    if (tag < 0 || tag > 2)
        return;
    statTrackerEvent(std::string(kSwitchLabels[tag]));
    setTableStyle(tag + 1);
}

void PersonalViewController::personalHeaderViewGo(PersonalHeaderView&, int tag)
{
    if (!isAloneOnStack())
        return;
    switch (tag) {
    case 0:
        statTrackerEvent(std::string("点击购买"));
        gotoBuyCenter();
        break;
    case 1:
        statTrackerEvent(std::string("点击礼物"));
        gotoGiftStore(0);
        break;
    case 2:
        statTrackerEvent(std::string("点击活动"));
        openActivities();
        break;
    default:
        break;
    }
    showNavigationBar();
}

void PersonalViewController::openActivities()
{
    auto member = ShareData::sharedInstance().curUserInfo();
    ScreenRequest request("ZMAdMobWebViewController");
    // Without a member record the address is still built, with an empty sex.
    request.url = PersonalRequests::activityUrl(ProfileRequester::current(), member ? member->sex : std::string());
    request.title = kit::localized("more_activity");
    pushRegisteredScreen(std::move(request));
}

void PersonalViewController::personalHeaderViewSet(PersonalHeaderView&)
{
    pushRegisteredScreen(ScreenRequest("MoreSetViewController"));
    showNavigationBar();
}

void PersonalViewController::personalHeaderViewAvatar(PersonalHeaderView& header)
{
    auto picker = ZMImageProcessController::create(); // Keeps itself alive while picking.
    picker->setRootViewController(weakSelf<PersonalViewController>());
    picker->setActionSheetTitle(kit::localized("upload_avatar_title"));
    picker->setIpadPresentRect(header.avatarBtn()->frame());
    picker->setCancelPickImage([] {});
    // The picker can outlive this screen, so it holds the screen weakly, and a picture chosen
    // after the screen is gone is dropped.
    picker->setFinishPickImage([weak = weakSelf<PersonalViewController>()](std::shared_ptr<kit::ui::Image> image) {
        if (auto self = weak.lock())
            self->didPickAvatar(std::move(image));
    });
    picker->pickPhoto();
}

// The header shows the new picture at once, while the member record stays unchanged until the
// service reports success. The picture is kept because the reply handler stores it in that record.
void PersonalViewController::didPickAvatar(std::shared_ptr<kit::ui::Image> image)
{
    m_uploadAvatarImage = std::move(image);
    m_personalHeaderView->showAvatarImage(m_uploadAvatarImage);
    uploadAvatar();
}

void PersonalViewController::uploadAvatar()
{
    statTrackerEvent(std::string("PhotoUpload"), std::nullopt);
    showWaitingView(kit::localized("connect_update_user_info"));
    auto request = PhotoAlbumRequests::uploadAvatar(AlbumRequester::current(), kUploadAvatarCatalog);
    (void)actionQueue()->addTAction(request.uploadAction(m_uploadAvatarImage, actionDelegate()));
}

// Replies to other catalogs belong to the base class. For the avatar, the action leaves the queue
// and the waiting view closes before the result puts up its own alert.
void PersonalViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    if (catalog != kUploadAvatarCatalog)
        return PersonalSwitchHost::tHttpAsyncActionSucess(catalog, value);
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    uploadAvatarReturn(value);
}

void PersonalViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    if (catalog != kUploadAvatarCatalog)
        return PersonalSwitchHost::tHttpAsyncActionFailed(catalog, err);
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    uploadAvatarFailed(err);
}

void PersonalViewController::uploadAvatarReturn(const kit::Value& reply)
{
    auto member = ShareData::sharedInstance().curUserInfo();
    // An answered request is not yet a success: the reply must carry retcode 1, and there must
    // still be a member to update.
    if (ActionReply::read(reply).retcode != 1 || !member)
        return showFailedAlert(kit::localized("photo_upload_err"));
    member->hasAvatar = true;
    member->avatarImage = m_uploadAvatarImage;
    // The old address belongs to the previous picture and must not stay beside the new one.
    member->avatarURL.clear();
    showSucessAlert(kit::localized("photo_upload_ok"));
    m_personalHeaderView->avatarAddCheckState();
}

// Puts back the picture from the member record, which the upload has not touched, or passes null
// when there is no member.
void PersonalViewController::uploadAvatarFailed(const std::string& err)
{
    showFailedAlert(err);
    auto member = ShareData::sharedInstance().curUserInfo();
    m_personalHeaderView->showAvatarImage(member ? member->avatarImage : nullptr);
}

void PersonalViewController::notifyNoPhoto()
{
    auto member = ShareData::sharedInstance().curUserInfo();
    // Nothing is asked of a missing member, one with uid 0 or one who already has an avatar.
    if (!member || member->hasAvatar || member->uid == 0)
        return;
    auto alert = kit::ui::AlertView::create(kit::localized("photo_empty_avatar"),
        kit::localized("photo_empty_avatar_tip"),
        std::static_pointer_cast<kit::ui::AlertViewDelegate>(sharedSelf<PersonalViewController>()),
        kit::localized("photo_empty_avatar_cancel"), { kit::localized("photo_empty_avatar_ok") });
    alert->setTag(kNoAvatarAlertTag);
    alert->show();
}

void PersonalViewController::clickedButtonAtIndex(kit::ui::AlertView& alert, int buttonIndex)
{
    // Button 0 is cancel and button 1 the offer to add an avatar; the tag keeps out answers to
    // other alerts.
    if (alert.tag() != kNoAvatarAlertTag || buttonIndex != 1)
        return;
    // The alert is still closing; the picker's sheet comes after it.
    kit::RunLoop::main().post([weak = std::weak_ptr<PersonalHeaderView>(m_personalHeaderView)] {
        // The header may be gone by the time the posted call runs.
        if (auto header = weak.lock())
            header->avatarAction();
    });
}

// Hidden pages are told as well, because a purchase may be what one of them waits for, such as a
// photo upload held back by the album limit.
void PersonalViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    PersonalSwitchHost::purchaseSuccessed(engine, std::move(product));
    for (const auto& page : m_controllersAry)
        page->purchaseingSucess();
}

// The base class handles the failure first; then the pages hear of it, whichever is shown.
void PersonalViewController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    PersonalSwitchHost::purchaseFailed(engine, std::move(product), error);
    for (const auto& page : m_controllersAry)
        page->purchaseingFail();
}

} // namespace zelmora
