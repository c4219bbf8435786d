/*
 * Shows the stored splash images once, then grows and fades the view and tells the owner that the
 * splash is over. The constructor reads the stored information and picks the images, so the need
 * for a splash is settled before the view loads. From there viewDidAppear starts the frames and a
 * timer of the same length, the timer starts the fade, and the end of the fade leads to endSplash.
 * With no images, loading the view goes straight to endSplash.
 */
#include "App/SplashScreenViewController.h"

#include "App/SplashInfo.h"
#include "Modal/TimerManager.h"

#include "kit/foundation/Date.h"
#include "kit/ui/BasicAnimation.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Screen.h"

namespace zelmora {

using kit::ui::AutoresizingMask;

std::shared_ptr<SplashScreenViewController> SplashScreenViewController::create(std::weak_ptr<SplashScreenOwner> owner)
{
    return std::make_shared<SplashScreenViewController>(Private {}, std::move(owner));
}

SplashScreenViewController::SplashScreenViewController(Private, std::weak_ptr<SplashScreenOwner> owner)
    : m_owner(std::move(owner))
{
    setWantsFullScreenLayout(true);
    initData();
}

SplashScreenViewController::~SplashScreenViewController()
{
    m_timerManager->stopTimer();
}

void SplashScreenViewController::initData()
{
    m_timerManager = TimerManager::create();
    m_splashDic = SplashInfo::read();
    // Needs m_splashDic from the line above. The images are held from here on, so the later steps
    // do not look in the cache again.
    m_imagesToShow = getTheImagesToShow();
    m_isNeedSplash = !m_imagesToShow.empty();
}

std::vector<std::shared_ptr<kit::ui::Image>> SplashScreenViewController::getTheImagesToShow() const
{
    if (!m_splashDic || !SplashInfo::isShowingAt(*m_splashDic, kit::Date::now()))
        return {};
    return SplashInfo::cachedImages(*m_splashDic);
}

double SplashScreenViewController::animationDuration() const
{
    // With nothing stored, the empty dictionary yields the default duration.
    return SplashInfo::animationDuration(m_splashDic.value_or(kit::Value::object()));
}

void SplashScreenViewController::endSplash()
{
    if (m_ended)
        return; // The owner hears of the end once.
    m_ended = true;
    // Without this reference the controller could be destroyed inside the owner's callback, while
    // this method is still running.
    auto keepAlive = sharedSelf<SplashScreenViewController>(); // The owner releases this controller.
    if (auto owner = m_owner.lock())
        owner->applicationChangedState(kSplashEndedState);
    else if (isViewLoaded())
        view()->removeFromSuperview();
}

void SplashScreenViewController::loadView()
{
    auto view = kit::ui::View::create(kit::ui::Screen::mainScreen().bounds());
    view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    setView(std::move(view));
}

void SplashScreenViewController::viewDidLoad()
{
    m_imageView = kit::ui::ImageView::create(view()->bounds());
    m_imageView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    view()->addSubview(m_imageView);
    // The owner may hear of the end while the view is still loading. If the view appears all the
    // same, viewDidAppear calls endSplash again, and m_ended makes that call do nothing.
    if (m_imagesToShow.empty()) {
        m_isNeedSplash = false;
        return endSplash();
    }
    m_isNeedSplash = true;
    m_imageView->setImage(m_imagesToShow.front());
    m_imageView->setAnimationImages(m_imagesToShow);
    m_imageView->setAnimationDuration(animationDuration());
    m_imageView->setAnimationRepeatCount(1);
}

void SplashScreenViewController::viewDidAppear(bool)
{
    if (!m_isNeedSplash)
        return endSplash();
    // One shot, as long as the single pass of frames set up in viewDidLoad, so the fade begins
    // when the pass is due to end.
    m_timerManager->startTimerWithTimeInterval(animationDuration(), sharedSelf<SplashScreenViewController>(),
        &SplashScreenViewController::animateTimeFired, false);
    // A still image under the animation would show between its frames.
    if (m_imagesToShow.size() > 1)
        m_imageView->setImage(nullptr);
    m_imageView->startAnimating();
}

void SplashScreenViewController::animateTimeFired()
{
    m_isNeedSplash = false;
    fadeLayer();
}

void SplashScreenViewController::fadeLayer()
{
    scalAnimations();
    fadeAnimations();
}

void SplashScreenViewController::scalAnimations()
{
    auto pulse = kit::ui::BasicAnimation::animationWithKeyPath("transform");
    pulse->setToValue(kit::ui::AffineTransform::makeScale(1.5, 1.5));
    pulse->setDuration(kFadeDuration);
    pulse->setTimingFunction(kit::ui::MediaTimingFunction::EaseInEaseOut);
    auto& layer = view()->layer();
    layer.addAnimation(pulse, "pulseAnimation");
    // The layer's own opacity matches the value the fade ends on. Otherwise the splash would flash
    // back to full strength once the animation is removed.
    layer.setOpacity(0.1);
}

void SplashScreenViewController::fadeAnimations()
{
    auto fade = kit::ui::BasicAnimation::animationWithKeyPath("opacity");
    // Given explicitly because scalAnimations has already set the layer to 0.1; starting from the
    // layer's own value, the fade would run from 0.1 to 0.1.
    fade->setFromValue(1.0);
    fade->setToValue(0.1);
    fade->setDuration(kFadeDuration);
    fade->setTimingFunction(kit::ui::MediaTimingFunction::EaseInEaseOut);
    // Only the fade has a delegate. The pulse runs for the same time and ends unreported, so one
    // finished animation leads to endSplash.
    fade->setDelegate(std::weak_ptr<kit::ui::AnimationDelegate>(sharedSelf<SplashScreenViewController>()));
    view()->layer().addAnimation(fade, "opacityAnimation");
}

void SplashScreenViewController::animationDidStop(kit::ui::Animation&, bool finished)
{
    if (finished)
        endSplash();
}

} // namespace zelmora
