#pragma once

// The promotional splash laid over the window at launch. It reads the splash information kept by
// the background assistant (SplashInfo) once, at creation, and has something to show only inside
// the information's date window and only with images already in the image cache, so a launch never
// waits for the network. Its images play once over the information's duration (at most five
// seconds); then the view zooms to 1.5 and fades to 0.1 over half a second, and the splash ends.
//
// The application delegate creates it, lays its view directly on the window, calls viewDidAppear
// once the view is there, and removes it when told the splash is over (applicationChangedState 3);
// a splash with nothing to show says so at once. Without an owner the splash removes its own view.

#include "kit/foundation/Value.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit::ui {
class Image;
class ImageView;
}

namespace zelmora {

class TimerManager;

// Whom the splash tells that it is over: the application delegate.
class SplashScreenOwner {
public:
    virtual ~SplashScreenOwner() = default;
    virtual void applicationChangedState(int state) = 0;
};

class SplashScreenViewController final : public kit::ui::ViewController, public kit::ui::AnimationDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int kSplashEndedState = 3;
    static constexpr double kFadeDuration = 0.5;

    static std::shared_ptr<SplashScreenViewController> create(std::weak_ptr<SplashScreenOwner> owner = {});
    SplashScreenViewController(Private, std::weak_ptr<SplashScreenOwner> owner);
    ~SplashScreenViewController() override;

    bool isNeedSplash() const { return m_isNeedSplash; }
    std::vector<std::shared_ptr<kit::ui::Image>> getTheImagesToShow() const;
    void endSplash();

    // The whole screen, status bar included.
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void animateTimeFired();
    void fadeLayer();
    void scalAnimations();
    void fadeAnimations();
    void animationDidStop(kit::ui::Animation& animation, bool finished) override;

    double animationDuration() const;

private:
    void initData();

    std::weak_ptr<SplashScreenOwner> m_owner;
    std::optional<kit::Value> m_splashDic;
    std::vector<std::shared_ptr<kit::ui::Image>> m_imagesToShow;
    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::shared_ptr<TimerManager> m_timerManager;
    bool m_isNeedSplash = false;
    bool m_ended = false;
};

} // namespace zelmora
