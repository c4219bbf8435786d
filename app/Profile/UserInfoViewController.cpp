/*
 * Shows one member's profile as a table of fixed and configured sections, with an action bar for
 * gifts, mail, fate and more. viewDidLoad builds the views before it queues the requests, because
 * replies write straight into those views. Replies return through the two tHttpAsyncAction
 * callbacks, which pick a handler by catalog; the handlers change m_curUser, m_userInfoDic or
 * m_photosArray, and the table callbacks draw from those three. Loading replies end in
 * stopWaitingProcessWithRefresh, which reloads the table only once the action queue is empty.
 * Callbacks given to views the page owns hold it weakly, so that page and views do not keep each
 * other alive.
 */
#include "Profile/UserInfoViewController.h"

#include "Common/AppColors.h"
#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/PhotoAlbumRequests.h"
#include "Connect/ServiceHosts.h"
#include "Connect/TUpLoadImageAction.h"
#include "Custom/PhotoCell.h"
#include "Custom/PhotoThumbnailView.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/MailWriteScreen.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/MessengerShareSheet.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/PhotoViewer.h"
#include "Handoff/PurchaseEngine.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/DeviceInfo.h"
#include "Modal/Photo.h"
#include "Modal/ProductInfo.h"
#include "Modal/UserInfo.h"
#include "Parent/FateRetrySuffix.h"
#include "Profile/HonorView.h"
#include "Profile/UserHeaderCell.h"
#include "Profile/UserHeaderView.h"
#include "Profile/UserInfoActionBar.h"
#include "Profile/UserInfoLayout.h"
#include "Profile/UserInfoNoteExpandView.h"
#include "Profile/UserInfoRecommendView.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Notice.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/services/UsageStatistics.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LongPressGestureRecognizer.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/SwipeGestureRecognizer.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <numbers>

namespace zelmora {

using kit::ui::Color;
using kit::ui::IndexPath;

// Closes the compose screen the page presented itself: the compose screen reports its close to
// the object that presented it, which here is the page rather than the application delegate.
class ComposeCloser final : public AppDelegateServices {
public:
    explicit ComposeCloser(std::weak_ptr<UserInfoViewController> page)
        : m_page(std::move(page))
    {
    }

    // This call and the next three pass on to the application's own delegate, looked up at each
    // call, and do nothing when there is none. Only dismissAddtionNav is answered by the page.
    void setNavigationBarStyle(int style) override
    {
        if (auto frame = AppDelegateServices::current())
            frame->setNavigationBarStyle(style);
    }
    void gotoView(int code, const std::optional<std::string>& additionInfo) override
    {
        if (auto frame = AppDelegateServices::current())
            frame->gotoView(code, additionInfo);
    }
    void switchToLoginView(unsigned index) override
    {
        if (auto frame = AppDelegateServices::current())
            frame->switchToLoginView(index);
    }
    void openWriteMailViewToUser(std::shared_ptr<UserInfo> user, int stampInfo, unsigned srcFrom) override
    {
        if (auto frame = AppDelegateServices::current())
            frame->openWriteMailViewToUser(std::move(user), stampInfo, srcFrom);
    }
    // The flag is ignored: the page dismisses its compose screen with animation either way.
    void dismissAddtionNav(bool) override
    {
        if (auto page = m_page.lock())
            page->dismissAddtionNav();
    }

private:
    // Weak because the page owns this object through m_composeCloser; a strong pointer back would
    // make a cycle and neither would be freed.
    std::weak_ptr<UserInfoViewController> m_page;
};

namespace {

// Sections 0 to 3 are fixed and have one row each. From kFirstFieldSection on, section n shows
// group n - 4 of m_showsAllKeys, so section 5 shows group 1. Another fixed section must also move
// kFirstFieldSection and the title number worked out in viewForHeaderInSection.
constexpr int kHeaderSection = 0;
constexpr int kPhotoSection = 1;
constexpr int kHonorSection = 2;
constexpr int kUserInfoNoteSection = 3;
constexpr int kFirstFieldSection = 4;
constexpr double kPhotoStripHeight = 90;
const kit::ui::Rect kNoPhotoTipFrame { 65, 32, 190, 25 };
// Thumbnail i is this frame moved right by i steps: the third one starts at 10 + 2 * 70 = 150.
// With a width of 60 and a step of 70, neighbours stand 10 apart.
const kit::ui::Rect kFirstThumbnail { 10, 9, 60, 73 };
constexpr double kThumbnailStep = 70;
constexpr double kTableFooterHeight = 44;
// appImageDidLoad searches the member's avatar address for this text, and on the own page a match
// brings up the check-state label.
constexpr const char* kUserInfoAvatarPlaceholderMark = "xxzgxz";
constexpr const char* kShareDescription = "我在Zelmora遇见优秀的Ta，快看看吧 。";
constexpr const char* kMessengerMissing = "share_messenger_missing";
constexpr double kMessengerMissingSeconds = 2.5;
constexpr double kViewerButtonFontSize = 15;

const Color kSectionTitleColour = Color::rgb255(178, 24, 60);

// Reads the field codes for the configured sections, one inner list per section in file order. If
// the list is absent or is not an array the result is empty, and the table keeps just its four
// fixed sections.
std::vector<std::vector<std::string>> loadSections()
{
    std::vector<std::vector<std::string>> sections;
    auto path = kit::Bundle::main().pathForResource("profile_list_ta", "plist");
    auto list = path ? kit::Archive::read(*path) : std::nullopt;
    if (!list || !list->is_array())
        return sections;
    for (const auto& group : *list) {
        std::vector<std::string> codes;
        if (group.is_array()) {
            for (const auto& code : group) {
                if (code.is_string())
                    codes.push_back(code.get<std::string>());
            }
        }
        // A group that is not an array still adds an empty section, so later groups keep their
        // position and with it the number in their title key.
        sections.push_back(std::move(codes));
    }
    return sections;
}

// Gives null when nobody is signed in, and passes on a null curUserInfo as well, so callers test
// the result before reading it.
std::shared_ptr<UserInfo> signedInMember()
{
    const auto& share = ShareData::sharedInstance();
    return share.currentUid() != 0 ? share.curUserInfo() : nullptr;
}

std::string textValue(const kit::Value& userinfo, const char* code)
{
    return getStringValueForKey(userinfo, code, "");
}

} // namespace

// The page starts life inside a shared_ptr, since its delegates and callbacks are made from shared
// and weak pointers to it.
std::shared_ptr<UserInfoViewController> UserInfoViewController::init()
{
    return std::make_shared<UserInfoViewController>(Private {});
}

// Only plain settings are made here. Anything that needs a pointer to the page itself waits for
// viewDidLoad, because no shared_ptr owns the object yet while its constructor runs.
UserInfoViewController::UserInfoViewController(Private)
    : m_showsAllKeys(loadSections())
{
    setAdTag(kScreenCode);
    setHidesBottomBarWhenPushed(true);
}

// Requests and downloads were started with this page as their delegate, so they are stopped before
// it goes. m_iconDownloader is set only between the start of the avatar download and
// appImageDidLoad, hence the test.
UserInfoViewController::~UserInfoViewController()
{
    actionQueue()->stopAllActions();
    cancelImageDownloadActions();
    if (m_iconDownloader)
        m_iconDownloader->cancelDownload();
}

// The test for uid 0 matters when nobody is signed in: without it, a member whose uid is 0 would
// equal the signed-out uid and pass for the own page.
bool UserInfoViewController::isSelfPage() const
{
    auto uid = ShareData::sharedInstance().currentUid();
    return m_curUser && uid != 0 && uid == m_curUser->uid;
}

// View set-up

void UserInfoViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    // A page opened without a member gets a blank one, because the code from here on, reply
    // handlers included, uses m_curUser without testing it.
    if (!m_curUser)
        m_curUser = std::make_shared<UserInfo>();
    // Must come before queryUserInfos, which fills the thumbnail strip at once when the member
    // already carries photos.
    buildViews();
    // A name known beforehand shows right away; analyzeBasicUserInfo sets the title again once the
    // reply brings one.
    setTitle(m_curUser->nickName.empty() ? kit::localized("personal_title") : m_curUser->nickName);
    queryUserInfos();
    // Swiping right goes back one screen. Acting only on Ended pops once per gesture, and a page
    // without a navigation controller ignores the swipe.
    auto swipe = kit::ui::SwipeGestureRecognizer::create(kit::ui::SwipeDirection::Right,
        [weak = weakSelf<UserInfoViewController>()](kit::ui::GestureRecognizer& recognizer) {
            auto self = weak.lock();
            if (self && recognizer.state() == kit::ui::GestureRecognizerState::Ended && self->navigationController())
                self->navigationController()->popViewControllerAnimated(true);
        });
    view()->addGestureRecognizer(swipe);
}

// Creates each long-lived view once. The note footer and the thumbnail strip are not placed here:
// viewForFooterInSection and photoCell hand them to the table when it asks for them.
void UserInfoViewController::buildViews()
{
    const auto bounds = view()->bounds();
    m_tableView = kit::ui::TableView::create(bounds, kit::ui::TableViewStyle::Plain);
    m_tableView->setBackgroundColor(Color::white(1));
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_tableView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    // This blank footer stays until fillFootRecommendUsers puts the recommendation strip in its
    // place.
    m_tableView->setTableFooterView(kit::ui::View::create({ 0, 0, bounds.width(), kTableFooterHeight }));
    m_tableView->setDataSource(std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<UserInfoViewController>()));
    m_tableView->setDelegate(std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<UserInfoViewController>()));
    view()->addSubview(m_tableView);

    m_actionView = UserInfoActionBar::create(
        { 0, bounds.height() - UserInfoActionBar::kHeight, bounds.width(), UserInfoActionBar::kHeight });
    auto weak = weakSelf<UserInfoViewController>();
    // Turns a method of the page into a button callback: on(&Page::clickGiftBtn) gives a callable
    // that locks the weak pointer and runs clickGiftBtn, or does nothing if the page is gone.
    auto on = [weak](void (UserInfoViewController::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock())
                ((*self).*action)();
        };
    };
    using Page = UserInfoViewController;
    m_actionView->button(UserInfoActionBar::kGiftTag)->addTarget(kit::ui::ControlEvent::TouchUpInside, on(&Page::clickGiftBtn));
    m_actionView->button(UserInfoActionBar::kMailTag)->addTarget(kit::ui::ControlEvent::TouchUpInside, on(&Page::clickSendMailBtn));
    m_actionView->button(UserInfoActionBar::kFateTag)->addTarget(kit::ui::ControlEvent::TouchUpInside, on(&Page::clickSendFateBtn));
    m_actionView->button(UserInfoActionBar::kMoreTag)->addTarget(kit::ui::ControlEvent::TouchUpInside, on(&Page::clickMoreBtn));
    // The mail button has two uses: a tap asks for permission to write mail, a long press opens
    // the chat. Only Began is handled, so one press opens one chat and lifting the finger does not
    // open another.
    auto longPress = kit::ui::LongPressGestureRecognizer::create([weak](kit::ui::GestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (self && recognizer.state() == kit::ui::GestureRecognizerState::Began)
            self->btnLong();
    });
    longPress->setMinimumPressDuration(kLongPressSeconds);
    m_actionView->button(UserInfoActionBar::kMailTag)->addGestureRecognizer(longPress);
    view()->addSubview(m_actionView);

    m_noteFooterView = UserInfoNoteExpandView::create({ 0, 0, bounds.width(), kNoteFooterHeight });
    m_noteFooterView->actionBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside, on(&Page::clickNoteMore));

    m_photoThumbnailView = PhotoThumbnailView::create({ 0, 6, bounds.width(), kPhotoStripHeight });
    m_noPhotoListTipView = kit::ui::ImageView::create(kit::ui::Image::imageNamed("no_photo_list"));
    m_noPhotoListTipView->setFrame(kNoPhotoTipFrame);
    m_noPhotoListTipView->setHidden(true);
    // The tip lies inside the strip, so it moves along when photoCell places the strip in a row.
    m_photoThumbnailView->addSubview(m_noPhotoListTipView);

    m_noContentView = EmptyContentView::initWithFrame(bounds);
    m_noContentView->image()->setImage(kit::ui::Image::imageNamed("coffee"));
    m_noContentView->setHidden(true);
    view()->addSubview(m_noContentView);
}

// The page view is logged under the page's common name rather than the member's.
void UserInfoViewController::viewDidAppear(bool animated)
{
    kit::ui::ViewController::viewDidAppear(animated);
    kit::services::UsageStatistics::shared().beginLogPageView(kit::localized("personal_title"));
}

void UserInfoViewController::viewDidDisappear(bool animated)
{
    kit::ui::ViewController::viewDidDisappear(animated);
    // The name must be the same as the one given in viewDidAppear, or the begin and end of the
    // page view do not belong together.
    kit::services::UsageStatistics::shared().endLogPageView(kit::localized("personal_title"));
}

// Loading

void UserInfoViewController::send(const ProfileRequest& request)
{
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

// Queues the whole load: the profile, the photos unless they are already known, the distance if it
// can be had and is not known, and the recommendations. The first load, the refresh button and
// some purchases all come through here.
void UserInfoViewController::queryUserInfos()
{
    // Has to precede the first send: it starts the waiting state only while the queue is empty,
    // and after a send it would find an action there.
    startWaitingProcessIfIdle();
    m_curUserExist = true;
    const auto requester = ProfileRequester::current();
    send(ProfileRequests::getUserInfo(requester, m_curUser->uid, m_come_from, m_curUser->trackInfoForServer));
    // Photos the member already carries are shown without a request. getUserPhotoListsReturn
    // stores its result in arrayPhotos, so a later refresh of someone else's page takes this
    // branch too. The own page asks for the album each time.
    if (!m_curUser->arrayPhotos.empty() && !isSelfPage()) {
        adoptPhotos(m_curUser->arrayPhotos);
        makePhotoThumbnailItems();
    } else {
        auto photos = PhotoAlbumRequests::getUserPhotoLists(AlbumRequester::current(), m_curUser->uid,
            ProfileRequests::CATALOG_PHOTOS);
        (void)actionQueue()->addTAction(photos.action(actionDelegate()));
    }
    // Needs the position of this device, and is skipped when a distance above zero is already
    // held; zero counts as unknown.
    if (requester.locationed && !(m_curUser->distance > 0))
        send(ProfileRequests::getUserDistance(requester, m_curUser->uid));
    send(ProfileRequests::getRecommendUsers(requester));
}

void UserInfoViewController::refreshUserInfo()
{
    queryUserInfos();
}

// Starts the waiting state once for a batch of requests. The spinner takes the place of the
// refresh button, so a refresh cannot be tapped again while the batch runs.
void UserInfoViewController::startWaitingProcessIfIdle()
{
    if (!actionQueue()->dicActions().empty())
        return;
    auto spinner = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::White);
    spinner->setFrame({ 0, 0, 20, 20 });
    spinner->startAnimating();
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(spinner));
    startWaitingProcess();
}

// Each loading reply calls this, but only the one that finds the queue empty has an effect. With
// three requests out, the first two return at once, and the third ends the waiting state and
// reloads the table. The flag of that last call alone decides whether the refresh button appears.
void UserInfoViewController::stopWaitingProcessWithRefresh(bool refresh)
{
    if (!actionQueue()->dicActions().empty())
        return;
    closeWaitingAlertView();
    stopWaitingProcess();
    std::shared_ptr<kit::ui::BarButtonItem> item;
    if (refresh) {
        item = kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::Refresh,
            [weak = weakSelf<UserInfoViewController>()](kit::ui::BarButtonItem&) {
                if (auto self = weak.lock())
                    self->refreshUserInfo();
            });
    }
    // Without refresh the item is null, which takes the spinner away and leaves the place empty.
    navigationItem()->setRightBarButtonItem(item);
    m_tableView->reloadData();
}

// After the base has had the reply, the catalog that was sent with the request selects the
// handler. A catalog with no case here gets nothing beyond the base's handling.
void UserInfoViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    switch (catalog) {
    case ProfileRequests::CATALOG_PHOTOS: return getUserPhotoListsReturn(value);
    case ProfileRequests::CATALOG_PROFILE: return getUserInfoReturn(ProfileReply::read(value));
    case ProfileRequests::CATALOG_MAIL_PERMISSION: return getSendMailPermissionsReturn(value);
    case ProfileRequests::CATALOG_DISTANCE: return getUserDistanceReturn(value);
    case ProfileRequests::CATALOG_FOLLOW: return getAddToFocusListReturn(value);
    case ProfileRequests::CATALOG_UNFOLLOW: return getDelFromFocusListReturn(value);
    case ProfileRequests::CATALOG_AVATAR: return uploadAvatarReturn(value);
    case ProfileRequests::CATALOG_RECOMMEND: return getRecommendUsersReturn(value);
    // Adding and cancelling a reminder share one handler, and the flag tells it which of the two
    // was asked for.
    case ProfileRequests::CATALOG_REMIND: return reminderReturn(value, true);
    case ProfileRequests::CATALOG_UNREMIND: return reminderReturn(value, false);
    }
}

// Takes the action off the queue itself because the base is not called. Left there, it would keep
// the queue from becoming empty, and stopWaitingProcessWithRefresh would go on returning early.
void UserInfoViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // The base would show every failure; the page decides per request.
    actionQueue()->removeFinishedAction(catalog);
    switch (catalog) {
    case ProfileRequests::CATALOG_PROFILE: return getUserInfoFailed();
    case ProfileRequests::CATALOG_AVATAR: return uploadAvatarFailed(err);
    // These five follow from something the user tapped, so the error text is shown and the waiting
    // view they opened is closed.
    case ProfileRequests::CATALOG_MAIL_PERMISSION:
    case ProfileRequests::CATALOG_FOLLOW:
    case ProfileRequests::CATALOG_UNFOLLOW:
    case ProfileRequests::CATALOG_REMIND:
    case ProfileRequests::CATALOG_UNREMIND: return actionFailed(catalog, err);
    }
    // Photos, distance and recommendations fail without a message; the refresh button is all the
    // user sees of it.
    stopWaitingProcessWithRefresh(true);
}

// Ends the waiting state whatever else is still queued, unlike stopWaitingProcessWithRefresh, and
// leaves table and refresh button alone.
void UserInfoViewController::actionFailed(uint32_t, const std::string& err)
{
    stopWaitingProcess();
    closeWaitingAlertView();
    showFailedAlert(err);
}

// The profile

void UserInfoViewController::getUserInfoReturn(const ProfileReply& reply)
{
    // Removes a tip left by an earlier failed or refused load, so that a reply that brings a
    // profile uncovers the page again.
    hideTipView();
    if (!reply.succeeded())
        return stopWaitingProcessWithRefresh(true);
    // Kept whole next to m_curUser, because the honor, note and field rows read their values from
    // it by code.
    m_userInfoDic = reply.userinfo;
    const auto& info = reply.userinfo;
    // 10, 20 and -1 show the blacklist tip, -2 and -3 the closelist tip, and the member's fields
    // are not touched. A missing "4" reads as 0 and goes on.
    switch (getIntValueForKey(info, "4", 0)) {
    case 10:
    case 20:
    case -1: return showTipViewWithMsg(kit::localized("blacklist_tip"), "search_no_result");
    case -3:
    case -2: return showTipViewWithMsg(kit::localized("closelist_tip"), "search_no_result");
    }
    // A number no member has comes back without a sex, whether as null or with no "2" at all.
    auto sexEntry = info.find("2");
    if (m_come_from == kMemberNumberSearch && (sexEntry == info.end() || sexEntry->is_null()))
        return showTipViewWithMsg(kit::localized("search_uid_null"), "search_no_result");
    // Comes first because the steps after it use its results: downloadAvatar reads avatarURL, the
    // table reload draws the new fields and note height, and updateActionState compares the sex.
    analyzeBasicUserInfo(info);
    downloadAvatar();
    stopWaitingProcessWithRefresh(false);
    updateActionState();
}

// The tip covers the content, while the refresh button set just before sits in the navigation bar
// and offers another try. The next profile reply hides the tip.
void UserInfoViewController::getUserInfoFailed()
{
    stopWaitingProcessWithRefresh(true);
    showTipViewWithMsg(kit::localized("connect_err_list"), "no_connect");
}

// Copies the coded values of the reply into the shared member object. Nearly every field is
// overwritten, so a code missing from the reply resets its field to the default given here instead
// of keeping the old value.
void UserInfoViewController::analyzeBasicUserInfo(const kit::Value& info)
{
    auto& user = *m_curUser;
    user.sex = getWholeStringValueForKey(info, "2", "");
    user.nickName = textValue(info, "3");
    user.birthday = getWholeStringValueForKey(info, "5", "");
    user.birthday_year = getWholeStringValueForKey(info, "6", "");
    // Placed after both birthday fields so that it works on the values of this reply.
    user.generateAge();
    user.location = getWholeStringValueForKey(info, "100", "");
    user.subLocation = getWholeStringValueForKey(info, "101", "");
    // A negative number becomes 0 before the cast; cast directly, -1 would turn into 4294967295.
    user.height = uint32_t(std::max(0, getIntValueForKey(info, "112", 0)));
    user.avatarURL = getWholeStringValueForKey(info, "221", "");
    user.status = uint32_t(getIntValueForKey(info, "206", 0));
    auto services = info.find("232");
    // Missing or of another type, the services become an empty array, so readers can count on an
    // array.
    user.arrayService = services != info.end() && services->is_array() ? *services : kit::Value::array();
    user.isFriend = getBoolValueForKey(info, "234", false);
    user.isInMyReminderForSignin = getBoolValueForKey(info, "239", false);
    // Only ever switches the flag on. A fate sent from this page is therefore not forgotten when a
    // refresh comes in before isFateUsers knows of it.
    if (ShareData::sharedInstance().isFateUsers(user.uid))
        user.hasSendFate = true;
    user.lastLogin = UserInfoLayout::lastLoginText(info, ShareData::sharedInstance().currentUid() != 0);
    if (!user.nickName.empty())
        setTitle(user.nickName);
    // Measures the note for the width of the page. noteHeight is the height of the opened note
    // row, and hasMoreNote decides whether the footer with the expand button appears at all; both
    // have to be set before the table reloads.
    auto fold = UserInfoLayout::noteFoldFor(textValue(info, "231"), view()->bounds().width());
    m_noteHeight = fold.noteHeight;
    m_hasMoreNote = fold.hasMoreNote;
}

void UserInfoViewController::updateActionState()
{
    // Without a signed-in member the second argument is false, the same as for two members of
    // different sex.
    auto me = signedInMember();
    m_actionView->updateActionState(m_curUser->hasSendFate, me && me->sex == m_curUser->sex);
}

// One view serves all the messages, so text and image are both set each time. It is brought to the
// front because it shares its parent with the table and the action bar.
void UserInfoViewController::showTipViewWithMsg(const std::string& text, const std::string& image)
{
    m_noContentView->text()->setText(text);
    m_noContentView->image()->setImage(kit::ui::Image::imageNamed(image));
    m_noContentView->setHidden(false);
    view()->bringSubviewToFront(m_noContentView);
}

void UserInfoViewController::hideTipView()
{
    m_noContentView->setHidden(true);
}

// The avatar

void UserInfoViewController::downloadAvatar()
{
    // Nothing to do without an address, with an image already in hand, or while a download runs.
    // The last test relies on m_iconDownloader staying set until appImageDidLoad clears it, so a
    // refresh does not start a second download.
    if (m_curUser->avatarURL.empty() || m_curUser->avatarImage || m_iconDownloader)
        return;
    m_iconDownloader = IconDownloader::create();
    m_iconDownloader->setUserInfo(m_curUser);
    m_iconDownloader->setIndexPathInTableView({ kHeaderSection, 0 });
    m_iconDownloader->setDelegate(std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<UserInfoViewController>()));
    m_iconDownloader->startDownload();
}

void UserInfoViewController::appImageDidLoad(IndexPath)
{
    // The lookup gives nothing when the header row is not on screen. No redraw is needed then,
    // since headerCell redisplays the row when it next comes up.
    if (auto header = std::dynamic_pointer_cast<UserHeaderCell>(m_tableView->cellForRowAtIndexPath({ kHeaderSection, 0 })))
        header->redisplay();
    // Clearing it lets downloadAvatar start again for a later address.
    m_iconDownloader.reset();
    if (!isSelfPage())
        return;
    const auto& url = m_curUser->avatarURL;
    // An own avatar with no address, or with the mark in it, gets the check-state label and is not
    // copied to the signed-in member.
    if (url.empty() || url.find(kUserInfoAvatarPlaceholderMark) != std::string::npos)
        return avatarAddCheckState();
    // The page may hold its own object for the signed-in member, in which case the avatar is
    // carried over so that other screens show it. If both are the same object there is nothing to
    // copy.
    if (auto me = ShareData::sharedInstance().curUserInfo(); me && me != m_curUser) {
        me->hasAvatar = true;
        me->avatarImage = m_curUser->avatarImage;
        me->avatarURL = m_curUser->avatarURL;
    }
}

// The label is made once and then reused, so repeated calls do not stack labels on the header.
void UserInfoViewController::avatarAddCheckState()
{
    if (!m_avatarCheckLabel) {
        m_avatarCheckLabel = kit::ui::Label::create({ 11, 43, 40, 8 });
        m_avatarCheckLabel->setBackgroundColor(Color::white(0.75));
        m_avatarCheckLabel->setTextColor(Color::white(1));
        m_avatarCheckLabel->setFont(kit::ui::Font::systemFont(8));
        m_avatarCheckLabel->setTextAlignment(kit::ui::TextAlignment::Center);
        m_avatarCheckLabel->setText(kit::localized("more_avatar_checkState"));
    }
    // Adding a view that already has a parent moves it, so the label follows if the table has made
    // a new header cell. With the header off screen it is not attached.
    if (auto header = m_tableView->cellForRowAtIndexPath({ kHeaderSection, 0 }))
        header->contentView()->addSubview(m_avatarCheckLabel);
}

// Photos

void UserInfoViewController::getUserPhotoListsReturn(const kit::Value& value)
{
    auto reply = AlbumListReply::read(value);
    // A failed request and an empty album both lead to the no-photo tip through m_hasPhotos, but
    // only the failure offers a refresh.
    if (!reply.succeeded()) {
        m_hasPhotos = false;
        return stopWaitingProcessWithRefresh(true);
    }
    if (reply.urls.empty()) {
        m_hasPhotos = false;
        return stopWaitingProcessWithRefresh(false);
    }
    analyzePhotoList(reply.urls);
    // The member now shares the photo objects of the page, so images loaded for the thumbnails are
    // there for whoever is handed this member later.
    m_curUser->arrayPhotos = m_photosArray;
    stopWaitingProcessWithRefresh(false);
}

// The order matters: adoptPhotos carries over loaded images and sets m_photosArray, and the
// thumbnails are then built from that array.
void UserInfoViewController::analyzePhotoList(const std::vector<std::string>& urls)
{
    adoptPhotos(PhotoAlbumRequests::memberAlbumPhotos(urls, ShareData::sharedInstance().deviceInfo()->isOverEDGE));
    makePhotoThumbnailItems();
}

// A refresh brings new photo objects, while thumbnail downloads stay registered by index until the
// page goes. Each loaded image and each registration moves to the new photo with the same small
// address, so no thumbnail is fetched twice and none stays blank; downloads of photos that are gone
// stop.
void UserInfoViewController::adoptPhotos(std::vector<std::shared_ptr<Photo>> photos)
{
    // Collects the moved registrations under their new indexes, apart from the old map so that the
    // two numberings cannot collide. Say A and B are loading at 0 and 1 and the new list is B, C:
    // B's download gets tag 0 and goes to kept[0], A's stays behind in the old map, and C has none
    // until downloadSmallPhoto starts it.
    std::map<uint32_t, std::shared_ptr<PhotoDownloader>> kept;
    for (size_t index = 0; index < photos.size(); ++index) {
        auto earlier = shownPhotoIndex(photos[index]->smallUrlStr);
        if (!earlier)
            continue;
        // An image the new photo already has takes precedence; otherwise the earlier one is used,
        // which may itself be empty.
        if (!photos[index]->photoImage)
            photos[index]->photoImage = m_photosArray[*earlier]->photoImage;
        auto registered = m_imageDownloadsInProgress.find(uint32_t(*earlier));
        if (registered == m_imageDownloadsInProgress.end())
            continue;
        // Photo and tag have to change together: the image is delivered to the photo, and
        // photoImageDidLoad uses the tag to find both the registration and the thumbnail.
        registered->second->setUserPhoto(photos[index]);
        registered->second->setTag(int32_t(index));
        kept[uint32_t(index)] = std::move(registered->second);
        m_imageDownloadsInProgress.erase(registered);
    }
    // Whatever was not moved in the loop belongs to photos no longer listed, so cancelling the
    // rest of the old map stops exactly those.
    cancelImageDownloadActions();
    m_imageDownloadsInProgress = std::move(kept);
    // Replaced last, because shownPhotoIndex searches the old list all through the loop.
    m_photosArray = std::move(photos);
}

// Finds the place of a small address in the list now shown; if an address occurs twice, the first
// place counts.
std::optional<size_t> UserInfoViewController::shownPhotoIndex(const std::string& smallUrl) const
{
    // An empty address matches nothing, or two photos without a small address would be taken for
    // the same one and share an image.
    if (smallUrl.empty())
        return std::nullopt;
    auto found = std::find_if(m_photosArray.begin(), m_photosArray.end(),
        [&smallUrl](const auto& photo) { return photo->smallUrlStr == smallUrl; });
    if (found == m_photosArray.end())
        return std::nullopt;
    return size_t(found - m_photosArray.begin());
}

// Throws away the old thumbnails and builds one per entry of m_photosArray, so the index each cell
// captures agrees with the array as long as the two are changed together.
void UserInfoViewController::makePhotoThumbnailItems()
{
    std::vector<std::shared_ptr<PhotoCell>> cells;
    auto weak = weakSelf<UserInfoViewController>();
    for (size_t i = 0; i < m_photosArray.size(); ++i) {
        auto frame = kFirstThumbnail;
        frame.origin.x += kThumbnailStep * double(i);
        auto cell = PhotoCell::create(frame);
        cell->contactButton()->setTag(int(i));
        cell->contactButton()->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak, index = int(i)] {
            if (auto self = weak.lock())
                self->thumbnailClicked(index);
        });
        // Images already loaded, such as those adoptPhotos carried over, show at once; the rest
        // arrive through photoImageDidLoad.
        if (m_photosArray[i]->photoImage)
            cell->contactButton()->setImage(m_photosArray[i]->photoImage);
        cells.push_back(std::move(cell));
    }
    m_photoThumbnailView->setThumbnailsArray(std::move(cells));
    // Up to three thumbnails end at 10 + 2 * 70 + 60 = 210, and the content is just as wide as the
    // strip, so there is nothing to scroll. Five give 5 * 70 + 9 = 359, a little past the last
    // one, which ends at 350.
    if (m_photosArray.size() > 3)
        m_photoThumbnailView->setContentSize({ kThumbnailStep * double(m_photosArray.size()) + 9, kPhotoStripHeight });
    else
        m_photoThumbnailView->setContentSize({ m_photoThumbnailView->bounds().width(), kPhotoStripHeight });
    m_noPhotoListTipView->setHidden(true);
    // photoCell sets the tip from this flag each time the row is drawn, so the flag has to agree
    // with the line above or the tip comes back.
    m_hasPhotos = true;
}

// Runs whenever the photo row is drawn, so small images are fetched only once the row is needed.
// Calling it again is cheap: photos with an image are passed over here, and registered ones in
// startSmallPhotoDownload.
void UserInfoViewController::downloadSmallPhoto()
{
    for (size_t i = 0; i < m_photosArray.size(); ++i) {
        if (!m_photosArray[i]->photoImage)
            startSmallPhotoDownload(m_photosArray[i], uint32_t(i));
    }
}

void UserInfoViewController::startSmallPhotoDownload(const std::shared_ptr<Photo>& photo, uint32_t index)
{
    if (photo->smallUrlStr.empty() || m_imageDownloadsInProgress.contains(index))
        return;
    auto downloader = PhotoDownloader::create();
    downloader->setUserPhoto(photo);
    downloader->setTag(int32_t(index));
    downloader->setDelegate(std::static_pointer_cast<PhotoDownloaderDelegate>(sharedSelf<UserInfoViewController>()));
    // Registered before the start, so that photoImageDidLoad can find the entry however soon the
    // image arrives. The map also keeps the downloader alive, and the entry remains after loading.
    m_imageDownloadsInProgress[index] = downloader;
    downloader->startDownload();
}

void UserInfoViewController::photoImageDidLoad(int32_t tag)
{
    // The tag is the photo's present index, because adoptPhotos renumbers running downloads. If
    // the registration has been dropped meanwhile, the image is ignored.
    auto found = m_imageDownloadsInProgress.find(uint32_t(tag));
    if (found == m_imageDownloadsInProgress.end() || !found->second->userPhoto())
        return;
    m_photoThumbnailView->setSubImage(found->second->userPhoto()->photoImage, size_t(tag));
}

// Used both when the page goes and by adoptPhotos, which first moves out the downloads it wants to
// keep.
void UserInfoViewController::cancelImageDownloadActions()
{
    for (auto& [index, downloader] : m_imageDownloadsInProgress)
        downloader->cancelDownload();
    m_imageDownloadsInProgress.clear();
}

// Distance and recommendations

void UserInfoViewController::getUserDistanceReturn(const kit::Value& value)
{
    // A reply without a distance leaves the earlier value in place.
    if (auto distance = DistanceReply::read(value).distance)
        m_curUser->distance = *distance;
    stopWaitingProcessWithRefresh(false);
}

void UserInfoViewController::getRecommendUsersReturn(const kit::Value& value)
{
    auto reply = RecommendReply::read(value);
    // An empty answer keeps the footer that is there, whether blank or filled by an earlier reply.
    if (!reply.members.empty())
        fillFootRecommendUsers(std::move(reply.members));
    stopWaitingProcessWithRefresh(false);
}

// Builds a new table footer with a title bar and, below it, a sideways strip of members, replacing
// the previous footer as a whole.
void UserInfoViewController::fillFootRecommendUsers(std::vector<std::shared_ptr<UserInfo>> users)
{
    constexpr double kFooterHeight = 159;
    constexpr double kTitleTop = 4;
    constexpr double kTitleHeight = 30;
    constexpr double kStripDepth = 80;
    const double width = m_tableView->bounds().width();
    auto footer = kit::ui::View::create({ 0, 0, width, kFooterHeight });
    auto titleBar = kit::ui::ImageView::create({ 0, kTitleTop, width, kTitleHeight });
    titleBar->setBackgroundColor(Color::white(1, 0.9));
    titleBar->setImage(kit::ui::Image::imageNamed("detail_header_l"));
    auto title = kit::ui::Label::create({ 10, 0, width - 20, kTitleHeight });
    title->setFont(kit::ui::Font::boldSystemFont(16));
    title->setTextColor(Color::rgb255(178, 24, 60));
    title->setBackgroundColor(Color::clear());
    title->setText(kit::localized("recommend_recommend_users"));
    titleBar->addSubview(title);
    footer->addSubview(titleBar);
    // Built standing (rows top to bottom) and turned so that they run left to right.
    const double scale =
        kit::ui::Device::currentDevice().userInterfaceIdiom() == kit::ui::UserInterfaceIdiom::Pad ? width / 320 : 1;
    const double depth = kStripDepth * scale;
    // Width and height are swapped here because of the turn that follows. On a table 320 wide at
    // scale 1, the strip is made 80 wide and 320 high, and after three quarters of a turn it lies
    // 320 wide and 80 high.
    auto strip = UserInfoRecommendView::initWithFrame({ 0, 0, depth, width }, kit::ui::TableViewStyle::Plain);
    strip->setTransform(kit::ui::AffineTransform::makeRotation(3 * std::numbers::pi / 2));
    // A turn goes around the centre, so the centre is what fixes the final place. In the same
    // example it is (160, 74), and the strip covers 34 to 114 from the top, directly under the
    // title bar.
    strip->setCenter({ width / 2, kTitleTop + kTitleHeight + depth / 2 });
    strip->setUserSelectHander([weak = weakSelf<UserInfoViewController>()](std::shared_ptr<UserInfo> user) {
        if (auto self = weak.lock())
            self->openRecommendedUser(std::move(user));
    });
    strip->setRecomendUsers(std::move(users));
    footer->addSubview(strip);
    m_tableView->setTableFooterView(footer);
    strip->reloadData();
}

void UserInfoViewController::openRecommendedUser(std::shared_ptr<UserInfo> user)
{
    // The new page inherits the entrance of this one, so requests made from it carry the same
    // source.
    pushRegisteredScreen(MemberScreens::profile(std::move(user), m_come_from));
}

// Table

int UserInfoViewController::numberOfSectionsInTableView(kit::ui::TableView&)
{
    return kFirstFieldSection + int(m_showsAllKeys.size());
}

int UserInfoViewController::numberOfRowsInSection(kit::ui::TableView&, int section)
{
    if (section < kFirstFieldSection)
        return 1;
    // A group without codes gives a section with a title and no rows. The at() call throws on a
    // section beyond the list instead of reading past its end.
    return int(m_showsAllKeys.at(size_t(section - kFirstFieldSection)).size());
}

double UserInfoViewController::heightForRowAtIndexPath(kit::ui::TableView&, IndexPath indexPath)
{
    switch (indexPath.section) {
    case kHeaderSection: return kHeaderRowHeight;
    case kPhotoSection: return kPhotoRowHeight;
    case kHonorSection: return kHonorRowHeight;
    case kUserInfoNoteSection:
        // noteCell picks its label height with the same condition, and the two must stay alike or
        // the text no longer fits its row.
        return m_hasShowAllNote ? m_noteHeight : UserInfoLayout::kFoldedNoteHeight;
    }
    return kFieldRowHeight;
}

double UserInfoViewController::heightForHeaderInSection(kit::ui::TableView&, int section)
{
    // Must leave out the same sections for which viewForHeaderInSection returns null, namely the
    // header and photo rows.
    return section >= kHonorSection ? kSectionHeaderHeight : 0;
}

double UserInfoViewController::heightForFooterInSection(kit::ui::TableView&, int section)
{
    // The test mirrors the one in viewForFooterInSection: a height without a view would leave a
    // gap, and a view without a height would not be seen.
    return section == kUserInfoNoteSection && m_hasMoreNote ? kNoteFooterHeight : 0;
}

std::shared_ptr<kit::ui::View> UserInfoViewController::viewForHeaderInSection(kit::ui::TableView& table, int section)
{
    if (section < kHonorSection)
        return nullptr;
    auto header = kit::ui::View::create({ 0, 0, table.bounds().width(), kSectionHeaderHeight });
    auto background = kit::ui::Image::imageNamed("detail_header_l");
    if (background)
        header->setBackgroundColor(Color::colorWithPatternImage(background));
    auto label = kit::ui::Label::create({ 20, 4.5, 300, 21 });
    label->setFont(kit::ui::Font::boldSystemFont(16));
    label->setTextColor(kSectionTitleColour);
    label->setBackgroundColor(Color::clear());
    // The number in the title key is the section minus 3: the honor section asks for
    // user_info_section_-1, the note for user_info_section_0, and the first configured group,
    // section 4, for user_info_section_1.
    label->setText(kit::localized(kit::format("user_info_section_%d", section - 3)));
    header->addSubview(label);
    return header;
}

std::shared_ptr<kit::ui::View> UserInfoViewController::viewForFooterInSection(kit::ui::TableView&, int section)
{
    if (section != kUserInfoNoteSection || !m_hasMoreNote)
        return nullptr;
    // The one footer view is handed out each time, and its arrow is chosen anew, so the reload in
    // clickNoteMore is enough to turn it.
    m_noteFooterView->showImageView()->setImage(
        kit::ui::Image::imageNamed(m_hasShowAllNote ? "note_close.png" : "note_open.png"));
    return m_noteFooterView;
}

std::shared_ptr<kit::ui::TableViewCell> UserInfoViewController::cellForRowAtIndexPath(kit::ui::TableView& table,
    IndexPath indexPath)
{
    switch (indexPath.section) {
    case kHeaderSection: return headerCell(table);
    case kPhotoSection: return photoCell(table);
    case kHonorSection: return honorCell(table);
    case kUserInfoNoteSection:
        return noteCell(table);
    }
    return fieldCell(table, indexPath);
}

std::shared_ptr<kit::ui::TableViewCell> UserInfoViewController::headerCell(kit::ui::TableView& table)
{
    auto cell = table.dequeueReusableCell<UserHeaderCell>("UserHeaderCell");
    if (!cell) {
        cell = UserHeaderCell::create(kit::ui::TableViewCellStyle::Default, "UserHeaderCell");
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        // Attached only when the cell is made; on reuse it is still there, and adding it again
        // would pile up callbacks on the button.
        cell->userHeaderView()->lastLoginBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak = weakSelf<UserInfoViewController>()] {
                if (auto self = weak.lock())
                    self->nofityNeedBuyVoiceSevice();
            });
    }
    // The member object is changed in place, so the cell is told to redraw even though it may be
    // handed the same pointer as before.
    cell->setUserInfo(m_curUser);
    cell->redisplay();
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell> UserInfoViewController::photoCell(kit::ui::TableView& table)
{
    auto cell = table.dequeueReusableCellWithIdentifier("PhotoRow");
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, "PhotoRow");
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("profile-photo-bg")));
    }
    // There is one strip for the life of the page. It is moved only if the table supplies a
    // different cell, and a reload therefore does not rebuild the thumbnails.
    if (m_photoThumbnailView->superview() != cell->contentView())
        cell->contentView()->addSubview(m_photoThumbnailView);
    m_noPhotoListTipView->setHidden(m_hasPhotos);
    downloadSmallPhoto();
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell> UserInfoViewController::honorCell(kit::ui::TableView& table)
{
    auto cell = table.dequeueReusableCellWithIdentifier("HonorRow");
    // Before the first profile reply there is no dictionary, and an empty object stands in for it.
    const auto info = m_userInfoDic.value_or(kit::Value::object());
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, "HonorRow");
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        // m_honorView always points at the view in the cell made last. The table has a single
        // honor row, and a reused "HonorRow" cell means this branch has run before, so the pointer
        // is set by the time it is used below.
        m_honorView = HonorView::initWithFrame({ 0, 0, table.bounds().width(), kHonorRowHeight }, info, false);
        m_honorView->setTag(kHonorTag);
        auto weak = weakSelf<UserInfoViewController>();
        m_honorView->charmBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak] {
            if (auto self = weak.lock())
                self->clickCharmBtn();
        });
        m_honorView->trustBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak] {
            if (auto self = weak.lock())
                self->clickTrustBtn();
        });
        cell->contentView()->addSubview(m_honorView);
    }
    // Needed for a reused cell, which would otherwise go on showing the values it was created
    // with.
    m_honorView->setUserInfoDic(info);
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell> UserInfoViewController::noteCell(kit::ui::TableView& table)
{
    auto cell = table.dequeueReusableCellWithIdentifier("NoteRow");
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, "NoteRow");
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    }
    auto label = cell->textLabel();
    label->setFont(kit::ui::Font::systemFont(UserInfoLayout::kNoteFontSize));
    label->setTextColor(Color::white(0.33));
    // Zero lifts the limit on lines, so it is the height of the label that cuts a folded note
    // short.
    label->setNumberOfLines(0);
    label->setText(m_userInfoDic ? textValue(*m_userInfoDic, "231") : std::string());
    const double width = table.bounds().width() - 2 * UserInfoLayout::kNoteSideInset;
    // Follows the same choice of height as heightForRowAtIndexPath.
    label->setFrame({ UserInfoLayout::kNoteSideInset, 0, width,
        m_hasShowAllNote ? m_noteHeight : UserInfoLayout::kFoldedNoteHeight });
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell> UserInfoViewController::fieldCell(kit::ui::TableView& table, IndexPath indexPath)
{
    auto cell = table.dequeueReusableCellWithIdentifier("FieldRow");
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Value1, "FieldRow");
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(Color::white(1));
        cell->textLabel()->setFont(kit::ui::Font::systemFont(14));
        cell->detailTextLabel()->setFont(kit::ui::Font::systemFont(14));
    }
    // Cells move between rows and sections, so everything that depends on the row is set below on
    // each call; only the fixed look is set at creation.
    const auto& codes = m_showsAllKeys.at(size_t(indexPath.section - kFirstFieldSection));
    const auto& code = codes.at(size_t(indexPath.row));
    bool last = size_t(indexPath.row) + 1 == codes.size();
    auto separator = kit::ui::Image::imageNamed("dot_2.png");
    // The last row of a section has no dotted line: with three codes that is row 2, as 2 + 1
    // equals 3. Setting null is needed too, because a reused cell may still carry the line from
    // another row.
    cell->setBackgroundView(last || !separator
            ? nullptr
            : kit::ui::ImageView::create(separator->stretchableImageWithLeftCapWidth(64, 2)));
    cell->textLabel()->setText(kit::format("      %@", UserInfoLayout::fieldName(code)));
    // A field without a value gets an empty text, so that a reused cell does not show the value of
    // its previous row.
    auto value = UserInfoLayout::fieldValue(code, m_userInfoDic, *m_curUser);
    cell->detailTextLabel()->setText(value ? kit::format("%@     ", *value) : std::string());
    return cell;
}

void UserInfoViewController::clickNoteMore()
{
    m_hasShowAllNote = !m_hasShowAllNote;
    // Reloading this section makes the table ask again for row height, label and footer arrow, all
    // of which read the flag just switched.
    m_tableView->reloadSections({ kUserInfoNoteSection }, kit::ui::TableViewRowAnimation::None);
}

// Actions

bool UserInfoViewController::checkIsLogin()
{
    // Returns true when someone is signed in. Otherwise it opens the login view and returns false;
    // the callers then stop, and the tapped action is not taken up again after login.
    if (ShareData::sharedInstance().currentUid() != 0)
        return true;
    if (auto frame = AppDelegateServices::current())
        frame->switchToLoginView(m_come_from);
    return false;
}

void UserInfoViewController::clickGiftBtn()
{
    if (checkIsLogin())
        showGiftIntercept(m_curUser->uid);
}

void UserInfoViewController::clickSendMailBtn()
{
    if (!checkIsLogin())
        return;
    statTrackerEvent("ProfileMail", std::nullopt);
    // 0 marks the pending permission request as one for mail. clickSendFateBtn sets 1, so if fate
    // is tapped before the reply arrives, getSendMailPermissionsReturn does not open the compose
    // screen.
    m_relationshipType = 0;
    startWaitingProcess();
    showWaitingView(std::nullopt);
    send(ProfileRequests::getSendMailPermissions(ProfileRequester::current(), m_curUser->uid,
        createMailSrcWithEntrance(int(m_come_from))));
}

// Second half of clickSendMailBtn. A negative code is a refusal and is shown with the server's
// text, or a general one if there is none; any other code is passed on to the compose screen as
// its stamp type.
void UserInfoViewController::getSendMailPermissionsReturn(const kit::Value& value)
{
    auto reply = ActionReply::read(value, -1);
    m_relationShipRetcode = reply.retcode;
    closeWaitingAlertView();
    stopWaitingProcess();
    if (reply.retcode < 0)
        return showFailedAlert(reply.msg.value_or(kit::localized("send_mail_err")));
    if (m_relationshipType != 0)
        return;
    auto navigation = navigationController();
    // A navigation controller that was itself presented lies over the application's main screens,
    // so the page presents compose from there itself. Otherwise the application delegate opens it.
    bool insideExtraNavigation = navigation && navigation->presentingViewController();
    if (!insideExtraNavigation) {
        if (auto frame = AppDelegateServices::current())
            frame->openWriteMailViewToUser(m_curUser, reply.retcode, m_come_from);
        return;
    }
    openOwnCompose(reply.retcode);
}

void UserInfoViewController::openOwnCompose(int stampType)
{
    auto screen = ScreenRegistry::shared().makeScreen(ScreenRequest("MailWriteViewController3"));
    // The cast gives null both when no screen was made and when the screen is of another type, so
    // one test covers the two.
    auto compose = std::dynamic_pointer_cast<MailWriteScreen>(screen);
    if (!compose) {
        kit::log::notice("profile: MailWriteViewController3 is not part of this build");
        return;
    }
    // Held by the page so that the closer lives on while compose may still report to it; it brings
    // the close back to dismissAddtionNav.
    m_composeCloser = std::make_shared<ComposeCloser>(weakSelf<UserInfoViewController>());
    compose->setPresentDelegate(m_composeCloser);
    compose->setCome_from(m_come_from);
    compose->setStampType(stampType);
    compose->setUserinfo(m_curUser);
    compose->initSpeech();
    auto navigation = kit::ui::NavigationController::create(screen);
    auto bar = navigation->navigationBar();
    bar->setBarTintColor(AppColors::pink());
    bar->setTintColor(Color::white(1));
    m_ownCompose = screen;
    if (auto own = navigationController())
        own->presentViewController(navigation, true);
    compose->updateUi();
}

void UserInfoViewController::dismissAddtionNav()
{
    // Drops only the page's own hold on the screen; the navigation controller presented with it
    // still has it while the dismissal runs.
    m_ownCompose.reset();
    if (auto own = navigationController())
        own->dismissViewControllerAnimated(true);
}

void UserInfoViewController::btnLong()
{
    // Signed out, a long press does nothing, whereas the tap on the same button leads to the login
    // view.
    if (ShareData::sharedInstance().currentUid() == 0)
        return;
    auto chat = ScreenRegistry::shared().makeScreen(MemberScreens::chat(m_curUser));
    auto navigation = navigationController();
    if (!chat || !navigation) {
        kit::log::notice("profile: the chat screen is not part of this build");
        return;
    }
    chat->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(std::move(chat), true);
}

void UserInfoViewController::clickSendFateBtn()
{
    if (!checkIsLogin())
        return;
    // A member gets one fate. The flag comes from sendFateSuccessed or from the list checked in
    // analyzeBasicUserInfo, and a further try only shows a message.
    if (m_curUser->hasSendFate)
        return showFailedAlert(kit::localized("match_send_fate_has_before"));
    m_relationshipType = 1;
    ParameterList extra;
    // The position id is sent only when the page was given tracking information, so no empty
    // parameter goes out.
    if (!m_curUser->trackInfoForServer.empty())
        extra.add("posid", m_curUser->trackInfoForServer);
    beginSendFate(m_curUser->uid, 0, "ProfileFate", false, extra, int(m_come_from));
}

// Records the sent fate in all the places that offer it: the bar's button, the member, and the
// button in the open photo viewer.
void UserInfoViewController::sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog)
{
    ATViewController::sendFateSuccessed(sender, toSayHiUid, toSayHiCatalog);
    m_actionView->button(UserInfoActionBar::kFateTag)->setEnabled(false);
    m_curUser->hasSendFate = true;
    if (m_photoViewCtrl) {
        // The tag is the one layViewerFateButton gave its button, which is why the cast to a
        // control holds.
        if (auto button = m_photoViewCtrl->viewController()->view()->viewWithTag(kViewerFateTag))
            std::static_pointer_cast<kit::ui::Control>(button)->setEnabled(false);
    }
}

void UserInfoViewController::sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog,
    const std::string& error, int retcode)
{
    ATViewController::sendFateFailed(sender, toSayHiUid, toSayHiCatalog, error, retcode);
    // Only -1 leads on to the offer of products; for other codes the base's handling is all there
    // is.
    if (retcode != -1)
        return;
    statTrackerEvent("ProfileBuyAlert", std::nullopt);
    popupProductsToBuyFor("fate", m_curUser->uid);
}

// Repeats the fate for this member after a purchase, with the parameters chosen by
// FateRetrySuffix. Unlike the first try it passes true and no "ProfileFate" name.
void UserInfoViewController::resendFate(const ParameterList& additionalParams)
{
    beginSendFate(m_curUser->uid, 0, std::nullopt, true, additionalParams, int(m_come_from));
}

void UserInfoViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // Read before the base call, which is given the engine and could change its tag.
    const int tag = engine.purchaseingTag();
    ATViewController::purchaseSuccessed(engine, product);
    if (!product)
        return;
    // These two purchases change what the page may show, so it loads again. Any other product is
    // followed by another try at the fate.
    if (tag == PurchaseEngine::kPreferentialTag || tag == PurchaseEngine::kDiamondTag)
        return queryUserInfos();
    resendFate(FateRetrySuffix::afterPurchase(product->type));
}

void UserInfoViewController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    const int tag = engine.purchaseingTag();
    ATViewController::purchaseFailed(engine, product, error);
    if (tag == PurchaseEngine::kPreferentialTag)
        return;
    // Some failures still give parameters for another try; without them nothing more happens. A
    // missing product is passed on as an empty type.
    if (auto suffix = FateRetrySuffix::afterFailedPurchase(product ? product->type : std::string(), error))
        resendFate(*suffix);
}

void UserInfoViewController::clickMoreBtn()
{
    if (!checkIsLogin())
        return;
    // The order of the captions is fixed by clickedButtonAtIndex: share, follow, reminder,
    // complain answer to 0, 1, 2 and 3. Follow and reminder take their wording from the member's
    // present flags.
    auto sheet = kit::ui::ActionSheet::create("", std::static_pointer_cast<kit::ui::ActionSheetDelegate>(sharedSelf<UserInfoViewController>()),
        kit::localized("cancel"), "",
        { kit::localized("userInfo_weixin_share"),
            kit::localized(m_curUser->isFriend ? "profile_unfollow" : "profile_follow"),
            kit::localized(m_curUser->isInMyReminderForSignin ? "profile_un_remind_online" : "profile_remind_online"),
            kit::localized("complain_btn") });
    sheet->setTag(kMoreSheetTag);
    sheet->showInView(view());
}

void UserInfoViewController::nofityNeedBuyDiamond()
{
    auto sheet = kit::ui::ActionSheet::create(kit::localized("chat_buy_voice_sevice"),
        std::static_pointer_cast<kit::ui::ActionSheetDelegate>(sharedSelf<UserInfoViewController>()),
        kit::localized("cancel"), kit::localized("buy_product_diamond"));
    sheet->setTag(kDiamondSheetTag);
    sheet->showInView(view());
}

void UserInfoViewController::clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex)
{
    // All sheets of the page report here, and the tag set when each was made tells them apart. A
    // button index without a case does nothing.
    switch (sheet.tag()) {
    case kMoreSheetTag:
        switch (buttonIndex) {
        case 0: return weixinShare();
        case 1: return changeFollowInfo();
        case 2: return changeReminderForSignin();
        case 3: return clickComplainBtn();
        }
        return;
    case kPreferentialSheetTag:
        if (buttonIndex == 0)
            purchasePreferential("BuyLUMobile1");
        return;
    case kDiamondSheetTag:
        if (buttonIndex == 0)
            purchaseDiamond(std::nullopt);
        return;
    }
}

void UserInfoViewController::weixinShare()
{
    auto window = kit::ui::Application::sharedApplication().keyWindow();
    auto weak = weakSelf<UserInfoViewController>();
    MessengerShareSheet::Blocks blocks;
    // The page owns the sheet and the sheet gets these blocks, so they hold the page weakly. Each
    // removes the sheet and clears m_shareSheet, so whichever runs second finds nothing left to
    // do.
    blocks.dismiss = [weak] {
        auto self = weak.lock();
        if (self && self->m_shareSheet) {
            self->m_shareSheet->view()->removeFromSuperview();
            self->m_shareSheet.reset();
        }
    };
    blocks.send = [weak](int scene) {
        auto self = weak.lock();
        if (!self || !self->m_shareSheet)
            return;
        // This local pointer keeps the sheet alive after the member is cleared, since it is still
        // asked about the messenger and still has to send.
        auto sheet = self->m_shareSheet;
        sheet->view()->removeFromSuperview();
        self->m_shareSheet.reset();
        if (!sheet->isMessengerInstalled())
            return self->showWaitingAlertView(kit::localized(kMessengerMissing), kTipWarning, kMessengerMissingSeconds);
        sheet->sendWebPage({ kShareDescription, self->m_curUser->avatarImage,
                               ServiceHosts::shared().mobileWebHost + "/d/" },
            scene);
    };
    // With a key window the sheet covers the entire window, navigation bar included; the bounds of
    // the page are the fallback.
    m_shareSheet = MessengerShareSheet::make(window ? window->bounds() : view()->bounds(), std::move(blocks));
    if (!m_shareSheet) {
        kit::log::notice("profile: the messenger share sheet is not part of this build");
        return;
    }
    if (window)
        window->addSubview(m_shareSheet->view());
    m_shareSheet->showSheet();
}

void UserInfoViewController::changeFollowInfo()
{
    statTrackerEvent("ProfileFocus", std::nullopt);
    if (m_curUser->uid == 0)
        return;
    const auto requester = ProfileRequester::current();
    // The present flag decides the direction of the request. It is not changed here but in the
    // reply handlers, and only when the server answers 1.
    send(m_curUser->isFriend ? ProfileRequests::cancelFromFocusList(requester, m_curUser->uid)
                             : ProfileRequests::addToFocusList(requester, m_curUser->uid));
    showWaitingView(std::nullopt);
}

// Adds the login test for a direct tap; from the More sheet changeFollowInfo is called directly,
// as clickMoreBtn has already tested.
void UserInfoViewController::clickFocusBtn()
{
    if (checkIsLogin())
        changeFollowInfo();
}

void UserInfoViewController::getAddToFocusListReturn(const kit::Value& value)
{
    closeWaitingAlertView();
    stopWaitingProcess();
    switch (ActionReply::read(value).retcode) {
    // Only 1 changes the member, and only the header row is redrawn for it. The refusals below
    // leave the flag as it was, each with its own message, and an unlisted code ends the waiting
    // state without one.
    case 1:
        m_curUser->isFriend = true;
        showSucessAlert(kit::localized("focus_successful"));
        m_tableView->reloadRowsAtIndexPaths({ { kHeaderSection, 0 } }, kit::ui::TableViewRowAnimation::None);
        return;
    case 0: return showFailedAlert(kit::localized("focus_parameter_error"));
    case -1: return showFailedAlert(kit::localized("focus_friends_exist"));
    case -2: return showFailedAlert(kit::localized("focus_organization_exist"));
    case -3: return showFailedAlert(kit::localized("focus_same_sex"));
    }
}

void UserInfoViewController::getDelFromFocusListReturn(const kit::Value& value)
{
    closeWaitingAlertView();
    stopWaitingProcess();
    switch (ActionReply::read(value).retcode) {
    // Counterpart of getAddToFocusListReturn: 1 clears the flag and redraws the header row, and
    // the other codes leave the member followed.
    case 1:
        m_curUser->isFriend = false;
        showSucessAlert(kit::localized("focus_cancel_successful"));
        m_tableView->reloadRowsAtIndexPaths({ { kHeaderSection, 0 } }, kit::ui::TableViewRowAnimation::None);
        return;
    case 0: return showFailedAlert(kit::localized("focus_parameter_error"));
    case -1: return showFailedAlert(kit::localized("focus_friends_no_exist"));
    }
}

void UserInfoViewController::changeReminderForSignin()
{
    if (m_curUser->uid == 0)
        return;
    const auto requester = ProfileRequester::current();
    send(m_curUser->isInMyReminderForSignin ? ProfileRequests::cancelReminderForSignin(requester, m_curUser->uid)
                                            : ProfileRequests::addReminderForSignin(requester, m_curUser->uid));
    showWaitingView(std::nullopt);
}

void UserInfoViewController::reminderReturn(const kit::Value& value, bool adding)
{
    closeWaitingAlertView();
    auto reply = ActionReply::read(value);
    if (reply.retcode != 1)
        return showFailedAlert(reply.msg.value_or(kit::localized("operate_err")));
    // No row is reloaded for this: the More sheet reads the flag when it is next opened and words
    // its button accordingly.
    m_curUser->isInMyReminderForSignin = adding;
    showSucessAlert(kit::localized(adding ? "online_reminder_sucess" : "cancel_online_reminder_sucess"));
}

void UserInfoViewController::clickComplainBtn()
{
    if (!checkIsLogin())
        return;
    statTrackerEvent("ProfileComplain", std::nullopt);
    pushRegisteredScreen(MemberScreens::complaint(m_curUser, m_come_from));
}

void UserInfoViewController::clickCharmBtn()
{
    if (!checkIsLogin())
        return;
    ScreenRequest request("CharmViewController");
    request.member = m_curUser;
    request.memberId = m_curUser->uid;
    auto me = signedInMember();
    // Depends on the viewer, not on the member shown: 1 for a signed-in man, otherwise 0, also
    // when no signed-in member object is at hand.
    request.sortType = me && me->isMan() ? 1 : 0;
    pushRegisteredScreen(std::move(request));
}

void UserInfoViewController::clickTrustBtn()
{
    if (!checkIsLogin())
        return;
    const auto info = m_userInfoDic.value_or(kit::Value::object());
    // A missing "237" reads as -1 and leads to the offer of products instead of the trust screen.
    // The same happens if the button is tapped before the profile has arrived.
    if (getIntValueForKey(info, "237", -1) == -1)
        return popupProductsToBuyFor("trust", m_curUser->uid);
    ScreenRequest request("TrustViewController");
    request.member = m_curUser;
    request.memberId = m_curUser->uid;
    pushRegisteredScreen(std::move(request));
}

void UserInfoViewController::nofityNeedBuyVoiceSevice()
{
    // Reached from the last-login button in the header cell, hence the "lastlogin" products.
    popupProductsToBuyFor("lastlogin", m_curUser->uid);
}

// The photo viewer

void UserInfoViewController::thumbnailClicked(int index)
{
    PhotoViewer::Settings settings;
    settings.photos = m_photosArray;
    // A negative index opens the first photo; cast as it is, it would become a huge number.
    settings.beginIndex = uint32_t(std::max(0, index));
    settings.comeFrom = m_come_from;
    auto viewer = PhotoViewer::make(std::move(settings));
    if (!viewer) {
        kit::log::notice("profile: the photo viewer is not part of this build");
        return;
    }
    if (m_come_from == kJumpEntrance) {
        // The page lives in the modal navigation of a jump: the viewer goes over it, unanimated.
        auto navigation = kit::ui::NavigationController::create(viewer->viewController());
        navigation->navigationBar()->setTranslucent(true);
        presentViewController(navigation, false);
        return;
    }
    // Kept so that a sent fate and an avatar upload can reach the open viewer. The viewer of a
    // jump returns above without being stored, and it gets no fate button.
    m_photoViewCtrl = viewer;
    layViewerFateButton(*viewer);
    viewer->presentFrom(*this);
}

// Adds the fate button to the viewer with one of three results: hidden on the own page, present
// but without size when the viewer is signed out or of the same sex, and otherwise captioned and
// working.
void UserInfoViewController::layViewerFateButton(PhotoViewer& viewer)
{
    auto viewerView = viewer.viewController()->view();
    auto button = kit::ui::Button::create();
    button->setTag(kViewerFateTag);
    button->setBackgroundImage(kit::ui::Image::imageNamed("btn_gray"));
    button->setTitleColor(Color::white(1));
    button->setTitleColor(Color::white(1), kit::ui::ControlState::Highlighted);
    button->setTitleColor(Color::white(0.5), kit::ui::ControlState::Disabled);
    const auto font = kit::ui::Font::systemFont(kViewerButtonFontSize);
    button->titleLabel()->setFont(font);
    // The free top margin keeps the button at its distance from the bottom when the viewer's
    // height changes.
    button->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleTopMargin);
    viewerView->addSubview(button);
    if (isSelfPage()) {
        button->setHidden(true);
        return;
    }
    auto me = signedInMember();
    if (!me || me->sex == m_curUser->sex)
        return; // No caption and no size: nothing shows.
    const std::string caption = kit::localized("match_send_fate");
    const auto size = kit::ui::TextMeasurer::sizeOfText(caption, font);
    const auto bounds = viewerView->bounds();
    button->setTitle(caption);
    // Centred, with 5 points around the text on each side. For a text of 60 by 18 in a view of 320
    // by 480, the button starts at (125, 422) and measures 70 by 28, which leaves 30 points below
    // it.
    button->setFrame({ (bounds.width() - size.width - 10) / 2, bounds.height() - size.height - 40, size.width + 10,
        size.height + 10 });
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<UserInfoViewController>()] {
        if (auto self = weak.lock())
            self->clickSendFateBtn();
    });
    // Starts disabled if the fate was sent before; sendFateSuccessed disables it later through its
    // tag.
    button->setEnabled(!ShareData::sharedInstance().isFateUsers(m_curUser->uid));
}

void UserInfoViewController::setPhotoToAvtar()
{
    if (!m_photoViewCtrl)
        return;
    m_avtarIndex = int32_t(m_photoViewCtrl->currentPage());
    // The viewer's page number is checked against the photo list, which may have changed since the
    // viewer opened. A negative number turns into a very large one in the cast and is turned away
    // too.
    if (size_t(m_avtarIndex) >= m_photosArray.size())
        return;
    statTrackerEvent("PhotoUpload", std::nullopt);
    auto viewer = std::dynamic_pointer_cast<ATViewController>(m_photoViewCtrl->viewController());
    // A viewer of another type gets no waiting view, but the upload still goes ahead.
    if (viewer)
        viewer->showWaitingView(kit::localized("connect_update_user_info"));
    // Kept until the reply, because uploadAvatarReturn makes this very image the avatar of the
    // signed-in member.
    m_uploadTempImage = PhotoAlbumRequests::imageForUpload(m_photosArray[size_t(m_avtarIndex)]->photoImage);
    auto upload = PhotoAlbumRequests::uploadAvatar(AlbumRequester::current(), ProfileRequests::CATALOG_AVATAR);
    (void)actionQueue()->addTAction(
        TUpLoadImageAction::create(upload.url, upload.parameters, m_uploadTempImage, upload.catalog, actionDelegate()));
}

void UserInfoViewController::uploadAvatarReturn(const kit::Value& value)
{
    // Messages go to the viewer, which lies over the page. The upload counts even if there is no
    // viewer to tell, so the avatar is updated below either way.
    auto viewer = m_photoViewCtrl ? std::dynamic_pointer_cast<ATViewController>(m_photoViewCtrl->viewController()) : nullptr;
    if (viewer)
        viewer->closeWaitingAlertView();
    if (ActionReply::read(value).retcode != 1) {
        if (viewer)
            viewer->showFailedAlert(kit::localized("photo_upload_err"));
        return;
    }
    if (viewer)
        viewer->showSucessAlert(kit::localized("photo_upload_ok"));
    kit::NotificationCenter::defaultCenter().post(NSNotification_Update_Avatar);
    if (auto me = ShareData::sharedInstance().curUserInfo()) {
        me->hasAvatar = true;
        me->avatarImage = m_uploadTempImage;
        // The old address belongs to the previous picture, so it is cleared along with setting the
        // new image.
        me->avatarURL.clear();
    }
}

void UserInfoViewController::uploadAvatarFailed(const std::string& err)
{
    auto viewer = m_photoViewCtrl ? std::dynamic_pointer_cast<ATViewController>(m_photoViewCtrl->viewController()) : nullptr;
    // With no viewer to show the error on, it appears on the page itself.
    if (!viewer)
        return showFailedAlert(err);
    viewer->closeWaitingAlertView();
    viewer->showFailedAlert(err);
}

} // namespace zelmora
