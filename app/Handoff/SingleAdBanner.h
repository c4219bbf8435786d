#pragma once

// The single-ad banner as host screens embed it: one ad of the host's own screen code, a line of
// text over a background picture or an image, whose tap opens a screen or a web page. The
// advertising feature hands its maker to setFactory() at start-up. The banner's view is built, in
// the display mode of the settings, when bannerView() is first asked for; the host places it when
// told the ad is ready, gives it an empty frame when told it is gone, and stops it before going
// away. Main thread only.

#include "Handoff/ZMAdMobDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kit::ui {
class Image;
class View;
class ViewController;
} // namespace kit::ui

namespace zelmora {

class SingleAdBanner {
public:
    static constexpr int kImageMode = 0;
    static constexpr int kTextMode = 1;

    struct Settings {
        int admobType = kTextMode;
        int32_t adPosition = 0; // The host's screen code.
        std::weak_ptr<kit::ui::ViewController> rootViewController; // Its navigation receives web pages.
        std::weak_ptr<ZMAdMobDelegate> delegate;
        std::shared_ptr<kit::ui::Image> bgImage; // Behind the text.
    };
    using Factory = std::function<std::shared_ptr<SingleAdBanner>(Settings)>;

    static void setFactory(Factory factory);
    // A new banner, or nothing while no feature has provided one.
    static std::shared_ptr<SingleAdBanner> make(Settings settings);

    virtual ~SingleAdBanner() = default;
    virtual std::shared_ptr<kit::ui::View> bannerView() = 0;
    // One pull (none in the ad-free edition).
    virtual void startRequest() = 0;
    virtual void stopRequest() = 0;
    virtual uint32_t suggestHeight() const = 0;
    virtual bool isAdShown() const = 0;
    virtual void setIsAdShown(bool isAdShown) = 0;
};

} // namespace zelmora
