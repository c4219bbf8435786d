/*
 * Runs the meet screen: cards are answered one after another against a short countdown, and a
 * finished batch is followed by a two-hour wait. m_currentPageIndex is the card being answered and
 * m_currentLoadIndex the next picture to fetch; pictures that come early wait in m_workImageDic.
 * Button presses and the countdown both end in answer, which moves the index on and starts the
 * flight that flightEnded completes. The cards left over, or the date of the next chance, are kept
 * in MeetArchive, from which readArchive decides how the next visit starts.
 */
#include "Square/MeetViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/PhotoAlbumRequests.h"
#include "Connect/TUpLoadImageAction.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/PhotoPicker.h"
#include "Modal/TimerManager.h"
#include "Modal/UserInfo.h"
#include "Square/MeetArchive.h"
#include "Square/MeetExpiredView.h"
#include "Square/MeetListViewController.h"
#include "Square/SquareRequests.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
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

#include <algorithm>

namespace zelmora {

namespace {

// Tells an upload reply from a batch reply, so it must differ from CATALOG_MEET_BATCH, which the
// reply handlers test first.
constexpr uint32_t kCatalogUpload = 0;
// Taken off each side of a button for the flight target: at scale 1 a button of 103 by 40 leaves
// 33 by 14, so the card shrinks as it flies.
constexpr double kButtonInsetX = 35;
constexpr double kButtonInsetY = 13;

bool meetIsTablet()
{
    return kit::ui::Device::currentDevice().userInterfaceIdiom() == kit::ui::UserInterfaceIdiom::Pad;
}

// The backgrounds stretch about fixed caps on phones and are scaled whole on tablets.
std::shared_ptr<kit::ui::ImageView> background(const char* name, kit::ui::Rect frame)
{
    auto picture = kit::ui::Image::imageNamed(name);
    auto view = kit::ui::ImageView::create(
        meetIsTablet() ? picture : picture->stretchableImageWithLeftCapWidth(160, 417));
    view->setFrame(frame);
    if (meetIsTablet())
        view->setContentMode(kit::ui::ContentMode::ScaleToFill);
    view->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    return view;
}

std::shared_ptr<kit::ui::ImageView> meetPicture(const char* name, kit::ui::Rect frame)
{
    auto view = kit::ui::ImageView::create(kit::ui::Image::imageNamed(name));
    view->setFrame(frame);
    return view;
}

// Gives 0 for a negative number or one above 2147483647, so "2147483648" becomes 0 and is not sent
// as it stands.
uint32_t meetUidOf(const MeetCard& card)
{
    long long uid = kit::longLongValueOfText(card.uid);
    return uid < 0 || uid > INT32_MAX ? 0 : uint32_t(uid);
}

} // namespace

std::shared_ptr<MeetViewController> MeetViewController::create()
{
    return std::make_shared<MeetViewController>();
}

MeetViewController::MeetViewController()
{
    setAdTag(kMeetAdTag);
    setTitle(kit::localized("more_meet"));
}

MeetViewController::~MeetViewController()
{
    cancelAllActions();
    // Saves the unanswered cards as the screen goes; this needs only the list and the index, not
    // the views.
    processLeavesData();
    if (m_meetTimerManager)
        m_meetTimerManager->stopTimer();
}

// The order matters. notifyNoPhoto sets the flag that holds the countdown back, and the timer, the
// picture views and the notice view must exist, before readArchive runs, as it may take a saved
// batch or open the waiting view at once.
void MeetViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    m_backgroundObserver =
        kit::NotificationCenter::defaultCenter().addObserver(kit::ui::ApplicationDidEnterBackgroundNotification,
            [weak = weakSelf<MeetViewController>()](const kit::Notification&) {
                if (auto self = weak.lock())
                    self->applicationDidEnterBackgroun();
            });
    m_meetTimerManager = TimerManager::create();
    notifyNoPhoto();
    initViews();
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("more_meet_recodefate"),
        kit::ui::BarButtonItemStyle::Plain, [weak = weakSelf<MeetViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->rightButtonDown();
        }));
    m_noContentView = EmptyContentView::initWithFrame(view()->bounds());
    m_noContentView->image()->setImage(kit::ui::Image::imageNamed("coffee.png"));
    m_noContentView->setHidden(true);
    view()->addSubview(m_noContentView);
    readArchive();
}

// Three ways to start, in this order: saved cards, a wait still running, or a new batch. A saved
// date already past counts as no wait.
void MeetViewController::readArchive()
{
    auto archive = MeetArchive::read();
    // An empty saved list shows nothing and would never ask again, so it counts as no list.
    if (archive.dataSource && !archive.dataSource->empty())
        return getMeetDataFromDisk(*archive.dataSource);
    auto now = kit::Date::now();
    if (archive.date && *archive.date > now) {
        // Set before showExpiredView, because the waiting view takes its expiry from here. A date
        // three hours ahead, as after a clock set back, is replaced by two hours from now.
        m_noDataDate = archive.date;
        if (archive.date->timeIntervalSince(now) > kNextChanceSeconds)
            reWriteExpireDate();
        return showExpiredView();
    }
    getMeetData();
}

void MeetViewController::initViews()
{
    const auto bounds = view()->bounds();
    const double scale = bounds.width() / 320;
    m_groundView = background("more_meet_bg", bounds);
    view()->addSubview(m_groundView);
    buildCards(scale);
    m_timerImageView = meetPicture("more_meet_timebg", { 135 * scale, 265 * scale, 48 * scale, 48 * scale });
    view()->addSubview(m_timerImageView);
    m_countDownLable = kit::ui::Label::create(m_timerImageView->bounds());
    m_countDownLable->setBackgroundColor(kit::ui::Color::clear());
    m_countDownLable->setTextColor(kit::ui::Color::whiteColor());
    m_countDownLable->setTextAlignment(kit::ui::TextAlignment::Center);
    m_countDownLable->setFont(kit::ui::Font::fontWithName("Arial-BoldMT", 30));
    m_timerImageView->addSubview(m_countDownLable);
    buildButtons(scale, bounds.height());
}

// Lays two frames side by side, turned by the same angle in opposite directions. The picture
// rectangle leaves a border of 6 on each side at scale 1: 123 - 12 = 111 and 150 - 12 = 138.
void MeetViewController::buildCards(double scale)
{
    const kit::ui::Rect card { 0, 101 * scale, 123 * scale, 150 * scale };
    m_otherOriginRect = { 6 * scale, 6 * scale, 111 * scale, 138 * scale };
    m_myAvatarView = meetPicture("more_meet_bolder", card.offsetBy(35, 0));
    m_myAvatarView->setTransform(kit::ui::AffineTransform::makeRotation(-kCardTurn));
    view()->addSubview(m_myAvatarView);
    auto me = ShareData::sharedInstance().curUserInfo();
    if (me && me->avatarImage) {
        auto avatar = kit::ui::ImageView::create(me->avatarImage);
        avatar->setFrame(m_otherOriginRect);
        m_myAvatarView->addSubview(avatar);
    }
    m_otherImageView = meetPicture("more_meet_bolder", card.offsetBy(m_myAvatarView->frame().width() + 15, 0));
    m_otherImageView->setTransform(kit::ui::AffineTransform::makeRotation(kCardTurn));
    view()->addSubview(m_otherImageView);
    // Two picture views share one place. The upper one flies off with the answered card and
    // uncovers the lower one, which takes the next picture; the view added last lies on top and so
    // starts as m_otherTopImageView.
    for (auto* slot : { &m_otherCopyImageView, &m_otherAvatarImageView }) {
        *slot = kit::ui::ImageView::create(nullptr);
        (*slot)->setFrame(m_otherOriginRect);
        (*slot)->setBackgroundColor(kit::ui::Color::white(0.8));
        m_otherImageView->addSubview(*slot);
    }
    m_otherTopImageView = m_otherAvatarImageView;
}

void MeetViewController::buildButtons(double scale, double height)
{
    auto make = [&](double x, const char* titleKey, kit::ui::Color titleColor) {
        auto button = kit::ui::Button::create(
            { x * scale - 5, height - 100 * scale - 3, 93 * scale + 10, 34 * scale + 6 });
        auto art = kit::ui::Image::imageNamed("gift_send_btn");
        auto size = art->size();
        button->setBackgroundImage(art->stretchableImageWithLeftCapWidth(int(size.width / 2), int(size.height / 2)));
        button->setTitle(kit::localized(titleKey));
        button->setTitleColor(titleColor);
        button->titleLabel()->setFont(kit::ui::Font::boldSystemFont(14));
        button->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleTopMargin);
        view()->addSubview(button);
        return button;
    };
    auto weak = weakSelf<MeetViewController>();
    m_nofeelBtn = make(40, "more_meet_nofeel", kit::ui::Color::white(0.4));
    // The plain pointer avoids a button that keeps itself alive through its own handler. A
    // non-null sender also tells answer that the press came from the member and not from the
    // countdown.
    m_nofeelBtn->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak, button = m_nofeelBtn.get()] {
        if (auto self = weak.lock())
            self->nofeelBtnDown(button);
    });
    m_getFateBtn = make(166, "more_meet_getfate", kit::ui::Color::rgb255(223, 45, 108));
    m_getFateBtn->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak, button = m_getFateBtn.get()] {
        if (auto self = weak.lock())
            self->getFateBtnDown(button);
    });
    // First values only; viewDidAppear replaces them with targets in the card frame's coordinates.
    m_nofeelRect = m_nofeelBtn->frame();
    m_getFateRect = m_getFateBtn->frame();
}

// Acts only on a return from the past meets. The interrupted card gets its full time again; if the
// batch is still on its way, clearing the flag lets getMeetReturnSucess start the countdown.
void MeetViewController::viewWillAppear(bool animated)
{
    ATViewController::viewWillAppear(animated);
    if (!m_rightButtonDown)
        return;
    m_rightButtonDown = false;
    if (batchLoaded())
        reStartTimer();
}

void MeetViewController::viewDidAppear(bool animated)
{
    ATViewController::viewDidAppear(animated);
    // Where an answered card flies: over its button, in the card frame's own (turned) coordinates.
    auto target = [this](const kit::ui::Button& button) {
        return m_otherImageView->convertRectFromView(button.frame().insetBy(kButtonInsetX, kButtonInsetY),
            view().get());
    };
    m_nofeelRect = target(*m_nofeelBtn);
    m_getFateRect = target(*m_getFateBtn);
}

// Batches

void MeetViewController::getMeetData()
{
    showWaitingView(std::nullopt);
    (void)actionQueue()->addTAction(SquareRequests::meetBatch(SquareRequester::current()).action(actionDelegate()));
}

void MeetViewController::getMeetReturnSucess(const kit::Value& value)
{
    m_meetDataDic = value;
    m_dataSourceArray.clear();
    auto reply = MeetReply::read(value);
    if (reply.retcode != MeetReply::kSucceeded) {
        showFailedAlert(reply.msg);
        return freshViewWithConnectError(false);
    }
    takeBatch(std::move(reply.cards));
    // While the past meets or the avatar prompt are open, the cards are taken but the clock stays
    // still; viewWillAppear and avatarPickingEnded start it later.
    if (batchLoaded() && !m_rightButtonDown && !m_selectAvatarPhoto)
        reStartTimer();
}

void MeetViewController::getMeetReturnFailed(const std::string& error)
{
    showFailedAlert(error);
    freshViewWithConnectError(true);
}

void MeetViewController::getMeetDataFromDisk(const std::vector<MeetCard>& cards)
{
    takeBatch(cards);
    if (batchLoaded() && !m_selectAvatarPhoto)
        reStartTimer();
}

// Starts the first kLoadAhead pictures, or fewer for a short batch. answer starts one more per
// card, so loading keeps the same lead. A later batch needs both indexes back at 0, which
// dateExpried sees to.
void MeetViewController::takeBatch(std::vector<MeetCard> cards)
{
    m_dataSourceArray = std::move(cards);
    for (size_t i = 0; i < std::min<size_t>(m_dataSourceArray.size(), kLoadAhead); ++i)
        startIconDownload();
    if (batchLoaded())
        showCountTitle();
}

void MeetViewController::showCountTitle()
{
    // Includes the card on screen: 10 cards at index 3 give 7. The min keeps the unsigned
    // subtraction from wrapping below 0.
    size_t left = m_dataSourceArray.size() - std::min<size_t>(m_currentPageIndex, m_dataSourceArray.size());
    if (left == 0)
        return setTitle(kit::localized("more_meet"));
    setTitle(kit::format("%@(%d)", kit::localized("more_meet"), int(left)));
}

void MeetViewController::freshViewWithConnectError(bool connectError)
{
    m_noContentView->text()->setText(kit::localized(connectError ? "connect_err_list" : "more_meet_empty"));
    m_noContentView->image()->setImage(
        kit::ui::Image::imageNamed(connectError ? "no_connect.png" : "search_no_result.png"));
    m_noContentView->setHidden(false);
    view()->bringSubviewToFront(m_noContentView);
}

// Pictures

void MeetViewController::startIconDownload()
{
    uint32_t index = m_currentLoadIndex++;
    if (index >= m_dataSourceArray.size())
        return;
    auto downloader = ImageDownloader::create();
    downloader->setTag(index);
    downloader->setDelegate(std::static_pointer_cast<ImageDownloaderDelegate>(sharedSelf<MeetViewController>()));
    // Entered before the download starts, so its callbacks find the entry; while the entry exists,
    // countDownTimer waits for that card.
    m_iconDownloadDic[index] = downloader;
    downloader->startDownload(m_dataSourceArray[index].avatarURL);
}

// The tag is the card's index. With card 2 current, picture 2 is shown at once, picture 4 waits in
// m_workImageDic and picture 1 is dropped because its card was answered.
void MeetViewController::appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag)
{
    if (!image)
        return appImageLoadFailedWithTag({}, tag);
    m_iconDownloadDic.erase(tag);
    // While the answered card still flies, the upper view is leaving; the current card is the lower one.
    if (tag == m_currentPageIndex)
        return (m_isAnimation ? otherLowerImageView() : m_otherTopImageView)->setImage(image);
    if (tag > m_currentPageIndex)
        m_workImageDic[tag] = image;
}

// Removing the entry lets the countdown go on for a card whose picture will not come.
void MeetViewController::appImageLoadFailedWithTag(const std::string&, uint32_t tag)
{
    m_iconDownloadDic.erase(tag);
}

// The per-card countdown

void MeetViewController::reStartTimer()
{
    m_currentLeaveTime = kSecondsPerCard;
    showLeaveTime();
    m_meetTimerManager->startTimerWithTimeInterval(1.0, sharedSelf<MeetViewController>(),
        &MeetViewController::countDownTimer, true);
}

void MeetViewController::countDownTimer()
{
    // The five seconds are the member's to look at the picture, so they wait for it.
    if (m_iconDownloadDic.contains(m_currentPageIndex))
        return;
    --m_currentLeaveTime;
    showLeaveTime();
    if (m_currentLeaveTime > 0)
        return;
    // Time running out counts as a no-feel answer. The null sender keeps answer from restarting
    // the timer, which is already ticking, so only the count is refilled here.
    nofeelBtnDown(nullptr);
    m_currentLeaveTime = kSecondsPerCard;
    showLeaveTime();
}

void MeetViewController::showLeaveTime()
{
    m_countDownLable->setText(std::to_string(m_currentLeaveTime));
}

// Answers

void MeetViewController::nofeelBtnDown(kit::ui::Button* sender)
{
    answer(SquareRequests::MEET_NO_FEEL, m_nofeelRect, sender != nullptr);
}

void MeetViewController::getFateBtnDown(kit::ui::Button* sender)
{
    answer(SquareRequests::MEET_GET_FATE, m_getFateRect, sender != nullptr);
}

// Shared end of both buttons and the countdown. Further answers are refused during a flight,
// because both picture views are in use until flightEnded swaps them.
void MeetViewController::answer(uint32_t control, kit::ui::Rect target, bool fromButton)
{
    if (m_currentPageIndex >= m_dataSourceArray.size() || m_isAnimation)
        return;
    // Built before the index moves on, as the answer belongs to the card still on screen.
    auto query = SquareRequests::meetAnswer(SquareRequester::current(),
        meetUidOf(m_dataSourceArray[m_currentPageIndex]), control);
    if (auto services = AppDelegateServices::current())
        services->meetUserProcess(std::move(query), m_currentPageIndex);
    // From here the next card is current although the old one has yet to fly; a picture arriving
    // during the flight goes to the lower view.
    ++m_currentPageIndex;
    startIconDownload();
    showCountTitle();
    bool lastCard = m_currentPageIndex >= m_dataSourceArray.size();
    // Already now, not only when the card has flown: a member who leaves during the flight must get
    // neither the answered cards back nor a new batch before the two hours.
    if (lastCard)
        reWriteExpireDate();
    // A picture loaded ahead must be in the lower view before the upper one uncovers it.
    if (auto waiting = m_workImageDic.find(m_currentPageIndex); waiting != m_workImageDic.end()) {
        otherLowerImageView()->setImage(waiting->second);
        m_workImageDic.erase(waiting);
    }
    flyOff(target, lastCard);
    if (fromButton)
        reStartTimer();
}

std::shared_ptr<kit::ui::ImageView> MeetViewController::otherLowerImageView() const
{
    return m_otherTopImageView == m_otherAvatarImageView ? m_otherCopyImageView : m_otherAvatarImageView;
}

void MeetViewController::flyOff(kit::ui::Rect target, bool lastCard)
{
    m_isAnimation = true;
    auto moved = m_otherTopImageView;
    if (lastCard) {
        m_meetTimerManager->stopTimer();
        // No card follows, so the flight must not uncover a picture left over from an earlier one.
        otherLowerImageView()->setImage(nullptr);
    }
    kit::ui::View::animateWithDuration(
        kFlightSeconds, [moved, target] { moved->setFrame(target); },
        [weak = weakSelf<MeetViewController>(), moved, lastCard](bool) {
            if (auto self = weak.lock())
                self->flightEnded(moved, lastCard);
        });
}

void MeetViewController::flightEnded(const std::shared_ptr<kit::ui::ImageView>& moved, bool lastCard)
{
    m_isAnimation = false;
    // Sent to the back before it returns to its place, where it would otherwise cover the next
    // card. The two views then swap roles.
    m_otherImageView->sendSubviewToBack(moved);
    moved->setFrame(m_otherOriginRect);
    m_otherTopImageView = moved == m_otherAvatarImageView ? m_otherCopyImageView : m_otherAvatarImageView;
    if (!lastCard)
        return;
    m_otherAvatarImageView->setImage(nullptr);
    m_otherCopyImageView->setImage(nullptr);
    reWriteExpireDate(); // The two hours shown start when the last card has gone.
    showExpiredView();
}

// The archive and the next chance

void MeetViewController::processLeavesData()
{
    // A finished batch saves nothing here and leaves the date already written alone. With 10 cards
    // and index 3, the cards at indexes 4 to 9 are saved.
    if (m_dataSourceArray.empty() || m_currentPageIndex >= m_dataSourceArray.size())
        return;
    // The card on screen is not kept. With none after it the archive is emptied, so an older saved
    // list cannot bring back cards already answered.
    std::vector<MeetCard> rest(m_dataSourceArray.begin() + m_currentPageIndex + 1, m_dataSourceArray.end());
    (void)(rest.empty() ? MeetArchive::writeEmpty() : MeetArchive::writeCards(rest));
}

// Sets the date in memory for the waiting view and in the archive for the next visit, so both
// agree.
void MeetViewController::reWriteExpireDate()
{
    m_noDataDate = kit::Date::now().addingTimeInterval(kNextChanceSeconds);
    (void)MeetArchive::writeDate(*m_noDataDate);
}

void MeetViewController::showExpiredView()
{
    if (m_expriedView)
        m_expriedView->removeFromSuperview();
    m_expriedView = MeetExpiredView::initWithFrame(view()->bounds(), weakSelf<MeetViewController>());
    m_expriedView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    view()->addSubview(m_expriedView);
}

// Called by the waiting view when its time is up. Indexes and early pictures go back to a fresh
// start, since the tags of the new batch begin at 0 again.
void MeetViewController::dateExpried()
{
    if (m_expriedView) {
        m_expriedView->removeFromSuperview();
        m_expriedView.reset();
    }
    (void)MeetArchive::writeEmpty();
    m_currentPageIndex = 0;
    m_currentLoadIndex = 0;
    m_workImageDic.clear();
    // Must come before getMeetData, or it would cancel the new request too. Without it, late
    // pictures of the old batch could land on new cards with the same index.
    cancelAllActions();
    getMeetData();
}

void MeetViewController::applicationDidEnterBackgroun()
{
    // Saved here as well, as the app may be ended in the background without the destructor
    // running. The list in memory is unchanged, so the member can go on and a later save writes a
    // shorter rest.
    if (batchLoaded())
        processLeavesData();
}

// The avatar

void MeetViewController::notifyNoPhoto()
{
    auto me = ShareData::sharedInstance().curUserInfo();
    if (!me || me->hasAvatar || me->uid == 0)
        return;
    // Holds the countdown until avatarPickingEnded clears it; each way out of the prompt, the
    // picker and the upload has to end there.
    m_selectAvatarPhoto = true;
    auto alert = kit::ui::AlertView::create(kit::localized("photo_empty_avatar"),
        kit::localized("photo_empty_avatar_tip"), weakSelf<MeetViewController>(),
        kit::localized("photo_empty_avatar_cancel"), { kit::localized("photo_empty_avatar_ok") });
    alert->setTag(kAvatarAlertTag);
    alert->show();
}

void MeetViewController::clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex)
{
    if (alertView.tag() != kAvatarAlertTag)
        return;
    if (buttonIndex != 1)
        return avatarPickingEnded();
    // Posted so that the picker opens after this alert callback has returned.
    kit::RunLoop::main().post([weak = weakSelf<MeetViewController>()] {
        if (auto self = weak.lock())
            self->selectAvatar();
    });
}

void MeetViewController::avatarPickingEnded()
{
    m_selectAvatarPhoto = false;
    if (batchLoaded())
        reStartTimer();
}

void MeetViewController::selectAvatar()
{
    auto weak = weakSelf<MeetViewController>();
    PhotoPicker::Settings settings;
    settings.rootViewController = weakSelf<kit::ui::ViewController>();
    settings.sourceType = PhotoPicker::kSourceAsk;
    settings.actionSheetTitle = kit::localized("upload_avatar_title");
    settings.ipadPresentRect = { view()->bounds().width() / 2 - 10, 10, 20, 20 };
    settings.finished = [weak](std::shared_ptr<kit::ui::Image> image) {
        auto self = weak.lock();
        if (!self)
            return;
        if (!image)
            return self->avatarPickingEnded();
        self->m_myAvatarImage = std::move(image);
        self->m_myAvatarView->setImage(self->m_myAvatarImage);
        self->uploadAvatar();
    };
    settings.cancelled = [weak] {
        if (auto self = weak.lock())
            self->avatarPickingEnded();
    };
    // A false result must end the avatar step as well, or the countdown would stay held.
    if (!PhotoPicker::pick(std::move(settings)))
        avatarPickingEnded();
}

void MeetViewController::uploadAvatar()
{
    statTrackerEvent(std::string("PhotoUpload"), std::nullopt);
    showWaitingView(kit::localized("connect_update_user_info"));
    auto request = PhotoAlbumRequests::uploadAvatar(AlbumRequester::current(), kCatalogUpload);
    (void)actionQueue()->addTAction(request.uploadAction(m_myAvatarImage, actionDelegate()));
}

void MeetViewController::uploadAvatarReturn(const kit::Value& value)
{
    if (AlbumUploadReply::read(value).succeeded()) {
        if (auto me = ShareData::sharedInstance().curUserInfo()) {
            // The shared user is brought up to date before the notification goes out, so observers
            // already see the new picture; hasAvatar also keeps notifyNoPhoto from asking again.
            me->hasAvatar = true;
            me->avatarImage = m_myAvatarImage;
            me->avatarURL.clear();
        }
        showSucessAlert(kit::localized("photo_upload_ok"));
        kit::NotificationCenter::defaultCenter().post(uploadAvatarSucess);
    } else {
        showFailedAlert(kit::localized("photo_upload_err"));
    }
    avatarPickingEnded();
}

void MeetViewController::uploadAvatarFailed(const std::string& error)
{
    showFailedAlert(error);
    avatarPickingEnded();
}

// Past meets

void MeetViewController::rightButtonDown()
{
    // The flag stops a batch that arrives meanwhile from starting the timer, and tells
    // viewWillAppear to start it on return.
    m_rightButtonDown = true;
    m_meetTimerManager->stopTimer();
    if (auto navigation = navigationController())
        navigation->pushViewController(MeetListViewController::create(), true);
}

// Replies

void MeetViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == SquareRequests::CATALOG_MEET_BATCH)
        getMeetReturnSucess(value);
    else if (catalog == kCatalogUpload)
        uploadAvatarReturn(value);
}

void MeetViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == SquareRequests::CATALOG_MEET_BATCH)
        getMeetReturnFailed(err);
    else if (catalog == kCatalogUpload)
        uploadAvatarFailed(err);
}

void MeetViewController::cancelAllActions()
{
    ATViewController::cancelAllActions();
    // Moved out first, so a callback that erases its entry during cancelDownload cannot disturb
    // the loop. The clear gives the moved-from map a defined empty state.
    auto downloads = std::move(m_iconDownloadDic);
    m_iconDownloadDic.clear();
    for (auto& [index, downloader] : downloads)
        downloader->cancelDownload();
}

} // namespace zelmora
