/*
 * Runs one shake attempt at a time, from the jolt to the card. handleSample starts the animation
 * and posts uploadLocation; the report's reply leads through uploadLocationReturn to getUserInfo,
 * and the query's reply ends in shakeUserInfo. Replies come in through the two tHttpAsyncAction
 * methods, and a failure at either request goes to attemptFailed. Two flags steer this:
 * m_montionAccess lets a jolt in, and m_attemptRunning marks the attempt. At the end resetUI has
 * to clear the second before readyForNextShake sets the first.
 */
#include "Square/SquareShakeViewController.h"

#include "Common/WaitingAlertViewController.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Handoff/MemberScreens.h"
#include "Modal/UserInfo.h"
#include "Square/SquareRequests.h"
#include "Square/SquareShakeReply.h"
#include "Square/SquareShakeUserInfoView.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/SystemSound.h"

#include <cmath>

namespace zelmora {

namespace {

constexpr double kCloudHeight = 163;
constexpr double kCardBottomGap = 70;
constexpr double kShakeCycleSeconds = 1.0;

std::shared_ptr<kit::ui::ImageView> shakePicture(const char* name, kit::ui::Rect frame)
{
    auto view = kit::ui::ImageView::create(kit::ui::Image::imageNamed(name));
    view->setFrame(frame);
    return view;
}

} // namespace

std::shared_ptr<SquareShakeViewController> SquareShakeViewController::create()
{
    return std::make_shared<SquareShakeViewController>();
}

SquareShakeViewController::SquareShakeViewController()
{
    setTitle(kit::localized("square_shake_title"));
    setAdTag(kShakeAdTag);
}

// Stops the requests, the avatar download and the sensor, which would otherwise go on working for
// a screen that is gone. The queue and the motion manager may both be null here, the latter when
// the view never loaded.
SquareShakeViewController::~SquareShakeViewController()
{
    if (actionQueue())
        actionQueue()->stopAllActions();
    cancelImageDownloadActions();
    if (m_motionManager)
        m_motionManager->stopAccelerometerUpdates();
}

bool SquareShakeViewController::shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation)
{
    return orientation == kit::ui::InterfaceOrientation::Portrait;
}

void SquareShakeViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    view()->setBackgroundColor(kit::ui::Color::whiteColor());
    buildViews();
    if (auto sound = kit::Bundle::main().pathForResource("shake_sound_male", "wav"))
        m_soundID = kit::ui::SystemSound::createSystemSoundID(*sound);
    // The gate starts out closed, so until this line a sample would be dropped by handleSample.
    m_montionAccess = true;
    m_imageDownloadsInProgress.clear();
    m_motionManager = kit::services::MotionManager::create();
    if (m_motionManager->isDeviceMotionAvailable() && m_motionManager->isAccelerometerAvailable())
        motionManagerStart();
}

void SquareShakeViewController::buildViews()
{
    const auto bounds = view()->bounds();
    const double width = bounds.width(), height = bounds.height();
    auto background = shakePicture("shake_bg_ios6", { 0, 0, width, height - 44 });
    background->setContentMode(kit::ui::ContentMode::ScaleAspectFill);
    view()->addSubview(background);
    auto cloud = shakePicture("shake_cloud_ios6", { 0, height - kCloudHeight, width, kCloudHeight });
    cloud->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleTopMargin);
    view()->addSubview(cloud);

    auto shake = shakePicture("ShakeStatus1", { 44, 69, 232, 190 });
    shake->setTag(kShakePictureTag);
    // The two pictures share the one-second cycle, half a second each, and alternate until resetUI
    // stops them.
    shake->setAnimationImages(
        { kit::ui::Image::imageNamed("ShakeStatus1"), kit::ui::Image::imageNamed("ShakeStatus2") });
    shake->setAnimationDuration(kShakeCycleSeconds);
    shake->setAnimationRepeatCount(0);
    view()->addSubview(shake);
    // The background and the pictures were added above the tip view and would cover it, so it is
    // brought forward again. The indicator, the label and the card are added later and lie above
    // it.
    if (tipViewCtr())
        view()->bringSubviewToFront(tipViewCtr()->view());

    auto indicator = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::Gray);
    indicator->setFrame({ 69, 260, 15, 15 });
    // Lets resetUI merely stop the indicator to make it disappear, while the waiting label has to
    // be hidden by hand.
    indicator->setHidesWhenStopped(true);
    indicator->setTag(kIndicatorTag);
    view()->addSubview(indicator);

    auto waiting = kit::ui::Label::create({ 84, 252, 232, 30 });
    waiting->setTag(kWaitingLabelTag);
    waiting->setText(kit::localized("shake_loading"));
    waiting->setFont(kit::ui::Font::systemFont(12));
    waiting->setBackgroundColor(kit::ui::Color::clear());
    waiting->setHidden(true);
    view()->addSubview(waiting);

    m_userInfoView = SquareShakeUserInfoView::initWithFrame({ 0, (height - SquareShakeUserInfoView::kCardHeight) / 2,
        SquareShakeUserInfoView::kCardWidth, SquareShakeUserInfoView::kCardHeight });
    m_userInfoView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleTopMargin | kit::ui::AutoresizingMask::FlexibleBottomMargin);
    m_userInfoView->setHidden(true);
    // The screen owns the card and the card owns the button, so a strong pointer in this handler
    // would close a cycle and keep the screen alive.
    m_userInfoView->userInfoBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside,
        [weak = weakSelf<SquareShakeViewController>()] {
            if (auto self = weak.lock())
                self->getInUserInfoView();
        });
    view()->addSubview(m_userInfoView);
}

void SquareShakeViewController::viewDidAppear(bool animated)
{
    ATViewController::viewDidAppear(animated);
    // Resumes the updates that viewDidDisappear stopped. If an attempt is still running on return,
    // its closed gate makes handleSample drop the samples.
    motionManagerStart();
}

void SquareShakeViewController::viewDidDisappear(bool animated)
{
    ATViewController::viewDidDisappear(animated);
    if (m_motionManager)
        m_motionManager->stopAccelerometerUpdates();
}

// The sensor

void SquareShakeViewController::motionManagerStart()
{
    // The manager is created in viewDidLoad, so a call before that does nothing.
    if (!m_motionManager)
        return;
    m_motionManager->startAccelerometerUpdates(
        [weak = weakSelf<SquareShakeViewController>()](const std::optional<kit::services::Acceleration>& sample,
            const std::optional<kit::Error>& error) {
            // Holds the screen for the whole sample, so it can't be destroyed on another thread
            // while handleSample uses its members.
            auto self = weak.lock();
            if (!self)
                return;
            self->handleSample(sample, error);
            // The last hold on the screen is let go on the main loop, where screens end.
            kit::RunLoop::main().post([held = std::move(self)] {});
        });
}

void SquareShakeViewController::handleSample(const std::optional<kit::services::Acceleration>& sample,
    const std::optional<kit::Error>& error)
{
    auto manager = m_motionManager;
    // A sensor error ends the updates, and they stay off until motionManagerStart is called again,
    // for instance by viewDidAppear. The alert is view work, so it is posted to the main loop with
    // its own copy of the text, which is empty when there is neither a sample nor an error.
    if (error || !sample) {
        if (manager)
            manager->stopAccelerometerUpdates();
        std::string text = error ? error->message : std::string();
        kit::RunLoop::main().post([weak = weakSelf<SquareShakeViewController>(), text] {
            if (auto self = weak.lock())
                self->showFailedAlert(text);
        });
        return;
    }
    const float x = float(sample->x);
    // The sign doesn't matter and the limit itself is not enough: -2.0 passes as 2.0, while
    // exactly 1.8 is refused. Writing the test as a negated "greater than" refuses NaN as well.
    if (!(std::fabs(x) > kShakeThreshold))
        return;
    bool open = true;
    // Tests and closes the gate in one step. If two samples get here together, one finds true and
    // goes on; the other finds false and leaves.
    if (!m_montionAccess.compare_exchange_strong(open, false))
        return;
    if (m_attemptRunning)
        return; // The gate stays closed until that attempt ends.
    auto weak = weakSelf<SquareShakeViewController>();
    // Waits until the main loop has run shakeAnimationStart, so m_attemptRunning is set before the
    // upload is posted. The main loop must not itself be waiting for the sensor's thread at this
    // point, or neither would go on.
    kit::RunLoop::main().invokeAndWait([weak] {
        if (auto self = weak.lock())
            self->shakeAnimationStart();
    });
    if (manager)
        manager->stopAccelerometerUpdates();
    // Posted only after the stop above. Were it posted earlier, an attempt that failed at once
    // could restart the updates, and the stop would then turn them off again.
    kit::RunLoop::main().post([weak] {
        if (auto self = weak.lock())
            self->uploadLocation();
    });
}

// One attempt

void SquareShakeViewController::shakeAnimationStart()
{
    // Runs on the main loop and needs the views from buildViews, as the card is used without a
    // null check. Hiding the card removes the member found by the previous shake.
    m_attemptRunning = true;
    m_userInfoView->setHidden(true);
    if (auto indicator = std::dynamic_pointer_cast<kit::ui::ActivityIndicatorView>(
            view()->viewWithTag(kIndicatorTag))) {
        indicator->setHidden(false);
        indicator->startAnimating();
    }
    if (auto label = view()->viewWithTag(kWaitingLabelTag))
        label->setHidden(false);
    kit::ui::SystemSound::playSystemSound(m_soundID);
    if (auto shake = std::dynamic_pointer_cast<kit::ui::ImageView>(view()->viewWithTag(kShakePictureTag)))
        shake->startAnimating();
}

void SquareShakeViewController::resetUI()
{
    if (auto indicator = std::dynamic_pointer_cast<kit::ui::ActivityIndicatorView>(view()->viewWithTag(kIndicatorTag)))
        indicator->stopAnimating();
    if (auto shake = std::dynamic_pointer_cast<kit::ui::ImageView>(view()->viewWithTag(kShakePictureTag)))
        shake->stopAnimating();
    if (auto label = view()->viewWithTag(kWaitingLabelTag))
        label->setHidden(true);
    // Has to be cleared before readyForNextShake opens the gate. A jolt meeting an open gate while
    // this flag is still set would close the gate and return, and no running attempt would be left
    // to open it again.
    m_attemptRunning = false;
}

void SquareShakeViewController::uploadLocation()
{
    (void)actionQueue()->addTAction(SquareRequests::shakeReport(SquareRequester::current()).action(actionDelegate()));
}

void SquareShakeViewController::uploadLocationReturn(const kit::Value& value)
{
    if (SquareShakeReply::readCode(value) != 0) {
        resetUI();
        return attemptFailed(kit::localized("shake_fail_msg"));
    }
    // The attempt goes on through these 3 seconds: resetUI is not called, so the animation keeps
    // playing and the gate stays closed. The weak pointer lets the query lapse if the screen is
    // gone by then.
    kit::RunLoop::main().postAfter(kQueryDelay, [weak = weakSelf<SquareShakeViewController>()] {
        if (auto self = weak.lock())
            self->getUserInfo();
    });
}

// Reads the requester afresh, so the query carries the position known after the delay, which may
// differ from the one reported.
void SquareShakeViewController::getUserInfo()
{
    (void)actionQueue()->addTAction(SquareRequests::shakeQuery(SquareRequester::current()).action(actionDelegate()));
}

void SquareShakeViewController::shakeUserInfo(const kit::Value& value)
{
    // Comes first because both outcomes below end the attempt and open the gate, which requires
    // the running flag to be cleared already.
    resetUI();
    // A reply that is no dictionary ends the attempt like a refusal, rather than leaving the gate
    // closed and the sensor off for good.
    auto reply = SquareShakeReply::read(value.is_object() ? value : kit::Value::object());
    if (reply.code != 0 || !reply.member) {
        closeWaitingAlertView();
        kit::ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
        return attemptFailed(kit::localized("shake_fail_msg"));
    }
    m_curUser = reply.member;
    const double height = view()->bounds().height();
    m_userInfoView->setHidden(false);
    // Puts the card back in the middle, since the previous slide left it at the bottom. In a view
    // 480 high it starts at (480 - 60) / 2 = 210 and slides to 480 - 70 = 410, which leaves 10
    // free below its height of 60.
    m_userInfoView->setFrame({ 0, (height - SquareShakeUserInfoView::kCardHeight) / 2,
        SquareShakeUserInfoView::kCardWidth, SquareShakeUserInfoView::kCardHeight });
    kit::ui::View::animateWithDuration(kCardSlideSeconds, [card = m_userInfoView, height] {
        card->setFrame(
            { 0, height - kCardBottomGap, SquareShakeUserInfoView::kCardWidth, SquareShakeUserInfoView::kCardHeight });
    });
    // The gate opens before the avatar is fetched, so the next shake need not wait for the
    // picture.
    readyForNextShake();
    // The card's download always uses the path {0, 0}, and its entry stays in the map after the
    // image has loaded. Without this call startIconDownload would find the old entry and skip the
    // new member's avatar.
    cancelImageDownloadActions();
    m_userInfoView->setCurUser(m_curUser);
    startIconDownload(m_curUser, { 0, 0 });
}

// Callers run resetUI first, as the three in this class do, because the gate opens here.
void SquareShakeViewController::attemptFailed(const std::string& text)
{
    showFailedAlert(text);
    readyForNextShake();
}

void SquareShakeViewController::readyForNextShake()
{
    m_montionAccess = true;
    motionManagerStart();
}

void SquareShakeViewController::getInUserInfoView()
{
    if (m_curUser)
        pushRegisteredScreen(MemberScreens::profile(m_curUser, uint32_t(kShakeAdTag)));
}

// Replies

void SquareShakeViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    // The finished action is taken off the queue before its handler runs. The catalog is the
    // number SquareRequests put into the request: 1001 leads to the query step, 1002 to the card,
    // and other numbers are ignored.
    actionQueue()->removeFinishedAction(catalog);
    if (catalog == SquareRequests::CATALOG_SHAKE_REPORT)
        uploadLocationReturn(value);
    else if (catalog == SquareRequests::CATALOG_SHAKE_QUERY)
        shakeUserInfo(value);
}

void SquareShakeViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    // The catalog isn't looked at here: a failed report and a failed query end the attempt alike,
    // with the error text shown as it came.
    resetUI();
    attemptFailed(err);
}

// The card's avatar

void SquareShakeViewController::startIconDownload(const std::shared_ptr<UserInfo>& user,
    kit::ui::IndexPath forIndexPath)
{
    // A member without an avatar address starts no download, and the path check keeps a second one
    // from starting for the same place.
    if (!user || user->avatarURL.empty() || m_imageDownloadsInProgress.contains(forIndexPath))
        return;
    auto downloader = IconDownloader::create();
    downloader->setUserInfo(user);
    downloader->setIndexPathInTableView(forIndexPath);
    downloader->setDelegate(std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<SquareShakeViewController>()));
    // Entered before the start, so that even an image that arrives at once finds its entry. The
    // map also keeps the downloader alive while it works.
    m_imageDownloadsInProgress.emplace(forIndexPath, downloader);
    downloader->startDownload();
}

void SquareShakeViewController::appImageDidLoad(kit::ui::IndexPath indexPath)
{
    if (m_imageDownloadsInProgress.contains(indexPath))
        m_userInfoView->setNeedsDisplay();
    // The card copied the avatar pointer when the member was first set, so the member is handed
    // over again to pick up the image that has arrived since.
    m_userInfoView->setCurUser(m_curUser);
    m_userInfoView->setNeedsDisplay();
}

void SquareShakeViewController::cancelImageDownloadActions()
{
    // The map is emptied before the first cancel, so a callback made during cancelDownload finds
    // no entry and can't alter the map being looped over. The clear() is needed because a
    // moved-from map has no guaranteed content.
    auto downloads = std::move(m_imageDownloadsInProgress);
    m_imageDownloadsInProgress.clear();
    for (auto& [indexPath, downloader] : downloads)
        downloader->cancelDownload();
}

} // namespace zelmora
