/*
 * Runs the search screen as a race between two events: the server's reply and the end of the
 * minimum showing time. viewDidLoad starts the icon and its timer, then sends the request.
 * Whichever of searchSucessReturn and animationStopOrNotStop comes second leads through
 * fadeOutSearchIconAndProcess to processSucessDic, which picks the outcome. m_findFateDic and
 * m_isAnimateEnd record which of the two has happened, and m_processed lets the reply be acted on
 * once. Timers, observers and gestures hold the controller weakly, so a pending one does not keep
 * it alive.
 */
#include "Fate/FindFateSearchController.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Fate/FindFateRequests.h"
#include "Fate/HurtView.h"
#include "Fate/RecommendFateViewController.h"
#include "Fate/ShowFateController.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/AudioPlayer.h"
#include "kit/media/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/BasicAnimation.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/KeyframeAnimation.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TapGestureRecognizer.h"

#include <cmath>
#include <numbers>

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr Size kSearchIconSize { 72, 73 };
constexpr Size kHeartSize { 91, 79 };
constexpr Size kHurtHeartSize { 68, 59 };
constexpr double kCircleRadius = 15;
constexpr int kCircleSteps = 36;
constexpr double kPhoneFallenY = 240;

// The icon's lap: a circle of 15 points around the search centre, walked clockwise from angle 0.
std::shared_ptr<KeyframeAnimation> lapAnimation(Point centre)
{
    std::vector<AnimationValue> points;
    // The loop includes step 36, so there are 37 points at 10 degree intervals and the last falls
    // on the first. Without it the icon would jump across the gap at each repeat. Step 9, for
    // example, gives an angle of pi/2 and the point 15 below the centre.
    for (int step = 0; step <= kCircleSteps; ++step) {
        const double angle = 2 * std::numbers::pi * step / kCircleSteps;
        points.emplace_back(
            Point { centre.x + kCircleRadius * std::cos(angle), centre.y + kCircleRadius * std::sin(angle) });
    }
    auto lap = KeyframeAnimation::animationWithKeyPath("position");
    lap->setValues(std::move(points));
    lap->setDuration(FindFateSearchController::kLapSeconds);
    lap->setRepeatCount(Animation::repeatForever);
    return lap;
}

// Shrinks to 80 percent in half a second and, because it autoreverses, grows back in another half,
// so one full beat lasts a second.
std::shared_ptr<BasicAnimation> beatAnimation()
{
    auto beat = BasicAnimation::animationWithKeyPath("transform");
    beat->setFromValue(AffineTransform::identity());
    beat->setToValue(AffineTransform::makeScale(0.8, 0.8));
    beat->setDuration(0.5);
    beat->setTimingFunction(MediaTimingFunction::EaseInEaseOut);
    beat->setAutoreverses(true);
    beat->setRepeatCount(Animation::repeatForever);
    return beat;
}

} // namespace

std::shared_ptr<FindFateSearchController> FindFateSearchController::create()
{
    return std::make_shared<FindFateSearchController>();
}

FindFateSearchController::FindFateSearchController()
{
    setTitle(kit::localized("more_findfate"));
}

FindFateSearchController::~FindFateSearchController()
{
    // The check is present just while it is pending: its callback and the places that cancel it
    // empty the optional.
    if (m_minimumCheck)
        kit::RunLoop::main().cancel(*m_minimumCheck);
    if (actionQueue())
        actionQueue()->stopAllActions();
    if (m_searchAniView)
        m_searchAniView->layer().removeAllAnimations();
    kit::NotificationCenter::defaultCenter().removeObserver(this);
}

// The day and the member are both part of the text, so a new day or another member no longer
// matches what was stored. A single defaults key holds it: when a second member uses up the
// search, the first member's mark is overwritten and the server is asked again for that member.
std::string FindFateSearchController::getFateDate()
{
    const auto day = kit::DateFormatter("yyyy-MM-dd").stringFromDate(kit::Date::now());
    return kit::format("%@+%d", day, int(ShareData::sharedInstance().currentUid()));
}

void FindFateSearchController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    view()->setBackgroundColor(Color::whiteColor());
    // Added first and hidden, so it lies beneath every background laid later;
    // freshViewWithConnectError has to bring it to the front.
    m_noContentView = EmptyContentView::initWithFrame(view()->bounds());
    m_noContentView->setHidden(true);
    m_noContentView->image()->setImage(Image::imageNamed("coffee.png"));
    view()->addSubview(m_noContentView);
    m_groundView = layGround("more_findfate_serBg", 1);

    // A stored text equal to today's means the server has already refused this member today. The
    // early return skips the icon, the request and both observers. The bar is shown from a posted
    // task, which runs after viewDidLoad has returned.
    if (kit::UserDefaults::standard().stringForKey(kFateTimesOutKey) == getFateDate()) {
        kit::RunLoop::main().post([weak = weakSelf<FindFateSearchController>()] {
            if (auto self = weak.lock())
                self->showNavigationBar();
        });
        showAlreadyUsedNotice();
        return;
    }
    // The icon and the timer are set up before the request goes out, so a reply finds both in
    // place.
    beginAnimation();
    goSearch();
    auto& centre = kit::NotificationCenter::defaultCenter();
    centre.addObserver(this, ApplicationWillEnterForegroundNotification,
        [weak = weakSelf<FindFateSearchController>()](const kit::Notification&) {
            if (auto self = weak.lock())
                self->applicationWillEnterForeground();
        });
    centre.addObserver(this, ApplicationDidEnterBackgroundNotification,
        [weak = weakSelf<FindFateSearchController>()](const kit::Notification&) {
            if (auto self = weak.lock())
                self->applicationDidEnterBackground();
        });
}

// A full-screen background laid over what is there; phones stretch the picture, tablets fill.
std::shared_ptr<ImageView> FindFateSearchController::layGround(const char* image, double alpha)
{
    auto ground = ImageView::create(view()->bounds());
    ground->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    auto picture = Image::imageNamed(image);
    if (kit::ui::isPad())
        ground->setContentMode(ContentMode::ScaleToFill);
    else if (picture)
        picture = picture->stretchableImageWithLeftCapWidth(160, 479);
    ground->setImage(picture);
    ground->setAlpha(alpha);
    view()->addSubview(ground);
    return ground;
}

void FindFateSearchController::showNavigationBar()
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
}

// Tablets take the middle of the view, so a view 1024 points high gives 512; phones use a fixed
// 240 whatever their height.
double FindFateSearchController::fallenHeartY()
{
    return kit::ui::isPad() ? view()->bounds().height() / 2 : kPhoneFallenY;
}

// The search

void FindFateSearchController::beginAnimation()
{
    if (m_searchAniView)
        m_searchAniView->layer().removeAllAnimations();
    const Point centre = view()->bounds().center();
    m_searchAniView = ImageView::create(
        { centre.x - 36, centre.y - 36, kSearchIconSize.width, kSearchIconSize.height });
    m_searchAniView->setImage(Image::imageNamed("more_findfate_serIcon"));
    view()->addSubview(m_searchAniView);
    circleSearchIcon();
    // Kept so that an outcome reached earlier can cancel it. The callback empties the member
    // first, since the task has run and there is nothing left to cancel.
    m_minimumCheck =
        kit::RunLoop::main().postAfter(kMinimumSearchSeconds, [weak = weakSelf<FindFateSearchController>()] {
            if (auto self = weak.lock()) {
                self->m_minimumCheck.reset();
                self->animationStopOrNotStop();
            }
        });
}

void FindFateSearchController::circleSearchIcon()
{
    // The lap is centred across the view at a fixed height of 180 points on phones and 300 on
    // tablets, independent of the frame beginAnimation gave the icon.
    const Point centre { view()->bounds().midX(), kit::ui::isPad() ? 300.0 : 180.0 };
    m_searchAniView->layer().addAnimation(lapAnimation(centre), "lap");
}

// With a reply already held, the outcome starts now; a reply after 1.2 seconds has thus waited
// until 3. With none yet, the flag alone is set, and a reply after 5 seconds is handled on
// arrival. After a failed request there is neither a reply nor an icon, so nothing happens.
void FindFateSearchController::animationStopOrNotStop()
{
    m_isAnimateEnd = true;
    if (m_findFateDic && m_searchAniView && m_searchAniView->superview())
        fadeOutSearchIconAndProcess();
}

// The answer arrives in one of the two tHttpAsyncAction overrides, which pass it on when its
// catalog is CATALOG_FIND.
void FindFateSearchController::goSearch()
{
    (void)actionQueue()->addTAction(FindFateRequests::findFate(FindFateRequester::current()).action(actionDelegate()));
}

void FindFateSearchController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    if (catalog == FindFateRequests::CATALOG_FIND)
        searchSucessReturn(value);
}

void FindFateSearchController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    ATViewController::tHttpAsyncActionFailed(catalog, err);
    if (catalog == FindFateRequests::CATALOG_FIND)
        searchFailReturn(err);
}

void FindFateSearchController::searchSucessReturn(const kit::Value& value)
{
    // Stored before anything else, because animationStopOrNotStop tests it and processSucessDic
    // reads the outcome from it.
    m_findFateDic = value;
    // A used-up search has nothing to build up to, so it skips the minimum showing time and its
    // timer is dropped. Other replies wait for m_isAnimateEnd.
    const bool alreadyUsed = FindFateReply::read(value).retcode == FindFateReply::ALREADY_USED;
    if (alreadyUsed && m_minimumCheck) {
        kit::RunLoop::main().cancel(*m_minimumCheck);
        m_minimumCheck.reset();
    }
    if (alreadyUsed || m_isAnimateEnd)
        fadeOutSearchIconAndProcess();
}

// The base has shown the failure text.
void FindFateSearchController::searchFailReturn(const std::string&)
{
    // Removing the icon also makes the timer, if still pending, end without effect.
    removeSearchIcon();
    freshViewWithConnectError(true);
}

// The icon fades while the reply is acted on.
void FindFateSearchController::fadeOutSearchIconAndProcess()
{
    if (auto icon = m_searchAniView) {
        // The closures keep the icon alive through the fade. The completion compares it with the
        // member so that an icon begun in the meantime, or one already removed, is left alone.
        View::animateWithDuration(
            kFadeSeconds, [icon] { icon->setAlpha(0); },
            [weak = weakSelf<FindFateSearchController>(), icon](bool) {
                auto self = weak.lock();
                if (self && self->m_searchAniView == icon)
                    self->removeSearchIcon();
            });
    }
    // Called at once, not from the completion, so the outcome begins to appear during the fade.
    processSucessDic();
}

// May be called again when the icon is already gone. Emptying the member tells
// animationStopOrNotStop and the foreground handler that no search is on screen.
void FindFateSearchController::removeSearchIcon()
{
    if (!m_searchAniView)
        return;
    m_searchAniView->layer().removeAllAnimations();
    m_searchAniView->removeFromSuperview();
    m_searchAniView.reset();
}

void FindFateSearchController::processSucessDic()
{
    // Guards against a second outcome, which would push another controller or drop another heart.
    if (m_processed || !m_findFateDic)
        return;
    m_processed = true;
    // The timer can still be pending here when a return to the foreground has set m_isAnimateEnd
    // ahead of it.
    if (m_minimumCheck) {
        kit::RunLoop::main().cancel(*m_minimumCheck);
        m_minimumCheck.reset();
    }
    const auto reply = FindFateReply::read(*m_findFateDic);
    // Tested before the retcode, so a reply with seven 0 and retcode -2 opens the recommendation
    // and stores no used-up mark.
    if (reply.isRecommendation()) {
        auto recommendation = RecommendFateViewController::create();
        recommendation->setRecommendDic(*m_findFateDic);
        if (auto navigation = navigationController())
            navigation->pushViewController(recommendation, true);
        return showNavigationBar();
    }
    switch (reply.retcode) {
    case FindFateReply::FOUND:
        return showFindFateJumpView();
    case FindFateReply::NOBODY:
        return showHertView();
    case FindFateReply::ALREADY_USED:
        // Stores the text that viewDidLoad compares, so opening the screen again today goes
        // straight to the notice.
        kit::UserDefaults::standard().setString(kFateTimesOutKey, getFateDate());
        showNavigationBar();
        return showAlreadyUsedNotice();
    // Any other retcode, such as 0, gets the alert and the empty page with the no-result picture,
    // not the connection one.
    default:
        showFailedAlert(kit::localized("connect_loaded_err"));
        return freshViewWithConnectError(false);
    }
}

// The outcomes

// The outcome's heart, kept in `heartView`, falls from the top to its place while the background
// fades in; `landed` runs once it is there.
void FindFateSearchController::dropHeart(std::shared_ptr<ImageView>& heartView, const char* image, Size size,
    double seconds, std::function<void()> landed)
{
    auto ground = layGround("more_findfate_fateBg", 0);
    // The new background becomes the current one, so later hiding or fading applies to it; the
    // search background stays underneath and shows through until the fade is done.
    m_groundView = ground;
    auto heart = ImageView::create({ 0, 0, size.width, size.height });
    heart->setImage(Image::imageNamed(image));
    heart->setCenter({ view()->bounds().midX(), 0 });
    heart->setAlpha(0);
    // Set before the animation starts, so the caller can use its member as soon as dropHeart
    // returns, and `landed` finds it too.
    heartView = heart;
    view()->addSubview(heart);
    const double fallenY = fallenHeartY();
    View::animateWithDuration(
        seconds,
        [heart, ground, fallenY] {
            heart->setCenter({ heart->center().x, fallenY });
            heart->setAlpha(1);
            ground->setAlpha(1);
        },
        [landed = std::move(landed)](bool) { landed(); });
}

void FindFateSearchController::showFindFateJumpView()
{
    auto weak = weakSelf<FindFateSearchController>();
    dropHeart(m_finffateJumpView, "more_findfate_heart", kHeartSize, kHeartFallSeconds, [weak] {
        auto self = weak.lock();
        if (!self || !self->m_finffateJumpView)
            return;
        // Added after the fall, so the moving heart takes no taps. The heart belongs to the
        // controller and holds the recognizer, so a strong capture here would form an ownership
        // cycle.
        auto tap = TapGestureRecognizer::create([weak](GestureRecognizer&) {
            if (auto screen = weak.lock())
                screen->tapJumpHeart();
        });
        self->m_finffateJumpView->setUserInteractionEnabled(true);
        self->m_finffateJumpView->addGestureRecognizer(tap);
        self->beginAnimatingLayer();
    });
    m_finffateJumpView->setAccessibilityLabel(kit::localized("more_findfate_heart"));
}

// Needs m_finffateJumpView to be set, which the landing callback checks first. The flag tells
// applicationWillEnterForeground to put the beat back.
void FindFateSearchController::beginAnimatingLayer()
{
    m_isBeginAnimate = true;
    m_finffateJumpView->layer().addAnimation(beatAnimation(), kHeartJumpAnimation);
    // A missing sound leaves the heart beating silently.
    if (auto path = kit::Bundle::main().pathForResource("Heartbeat4", "mp3")) {
        if (auto player = kit::media::AudioPlayer::createWithContentsOfFile(*path); !player.isError()) {
            m_heartBitPlayer = player.value();
            m_heartBitPlayer->play();
        }
    }
}

void FindFateSearchController::endAnimatingLayer()
{
    m_isBeginAnimate = false;
    if (m_finffateJumpView)
        m_finffateJumpView->layer().removeAnimationForKey(kHeartJumpAnimation);
    // Dropping the member gives up this screen's hold on the player.
    m_heartBitPlayer.reset();
}

// Stops the beat and clears its flag before leaving, so a later return to the foreground does not
// start it again. The whole reply is handed to the next screen.
void FindFateSearchController::tapJumpHeart()
{
    endAnimatingLayer();
    if (!m_findFateDic)
        return;
    auto found = ShowFateController::create();
    found->setUserWithDic(*m_findFateDic);
    if (auto navigation = navigationController())
        navigation->pushViewController(found, true);
    showNavigationBar();
}

void FindFateSearchController::showHertView()
{
    m_noContentView->setHidden(true);
    auto weak = weakSelf<FindFateSearchController>();
    dropHeart(m_hurtHeartView, "more_intimate_hurtHeart", kHurtHeartSize, kBrokenHeartSeconds, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // The recognizer sits on the whole view, so once the heart has landed a tap anywhere
        // leaves the screen.
        self->view()->addGestureRecognizer(TapGestureRecognizer::create([weak](GestureRecognizer&) {
            if (auto screen = weak.lock())
                screen->clickOnAbandonFate();
        }));
    });
}

void FindFateSearchController::clickOnAbandonFate()
{
    showNavigationBar();
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void FindFateSearchController::showAlreadyUsedNotice()
{
    const double width = view()->bounds().width();
    auto frame = HurtView::frameInViewOfWidth(width);
    // Keeps just the size from HurtView and centres it. In a view of 320 by 480 the notice is 297
    // by 140 and its origin becomes (11.5, 170).
    frame.origin = { (width - frame.width()) / 2, (view()->bounds().height() - frame.height()) / 2 };
    m_hurtView = HurtView::initWithFrame(frame, kit::localized("more_findfate_fail"));
    m_hurtView->setAlpha(0);
    view()->addSubview(m_hurtView);
    auto notice = m_hurtView;
    auto ground = m_groundView;
    // The notice fades in while the current background fades out, leaving it on the view's white.
    // The locals let the animation work without capturing the controller.
    View::animateWithDuration(kNoticeSeconds, [notice, ground] {
        notice->setAlpha(1);
        if (ground)
            ground->setAlpha(0);
    });
}

// True stands for a request that failed, false for a reply with a retcode the screen does not
// handle. The two differ in text and picture.
void FindFateSearchController::freshViewWithConnectError(bool connectError)
{
    if (m_groundView)
        m_groundView->setHidden(true);
    showNavigationBar();
    m_noContentView->text()->setText(kit::localized(connectError ? "connect_err_list" : "more_findfate_fail"));
    m_noContentView->image()->setImage(Image::imageNamed(connectError ? "no_connect.png" : "search_no_result.png"));
    m_noContentView->setHidden(false);
    view()->bringSubviewToFront(m_noContentView);
}

// Leaving and coming back to the application

void FindFateSearchController::applicationDidEnterBackground()
{
    if (m_searchAniView)
        m_searchAniView->setAlpha(0);
}

void FindFateSearchController::applicationWillEnterForeground()
{
    // Ends the minimum showing time early: a reply that arrives from now on is handled at once.
    // One already held still waits for the timer.
    m_isAnimateEnd = true;
    // Undoes the hiding done on entering the background and starts the lap afresh if the icon is
    // still in the view.
    if (m_searchAniView) {
        m_searchAniView->setAlpha(1);
        if (m_searchAniView->superview())
            circleSearchIcon();
    }
    if (m_isBeginAnimate && m_finffateJumpView)
        m_finffateJumpView->layer().addAnimation(beatAnimation(), kHeartJumpAnimation);
}

void FindFateSearchController::cancelAllActions()
{
    actionQueue()->stopAllActions();
    closeWaitingAlertView();
}

} // namespace zelmora
