#pragma once

// The paging ad banner as host screens embed it: the ads of the host's own screen code, sliding by
// themselves, each tap reported and followed. The advertising feature hands its maker to
// setFactory() at start-up. A host makes one, starts it, shows bannerView() when told it is ready,
// takes it away when told to quit, and stops it before going away. Main thread only.

#include "Handoff/ZMAdViewDelegate.h"

#include "kit/graphics/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kit::ui {
class View;
}

namespace zelmora {

class AdBanner {
public:
    struct Settings {
        kit::ui::Rect frame;
        int32_t adTag = 0; // The host's screen code: the ad position.
        std::weak_ptr<ZMAdViewDelegate> delegate;
    };
    using Factory = std::function<std::shared_ptr<AdBanner>(Settings)>;

    static void setFactory(Factory factory);
    // A new banner, or nothing while no feature has provided one.
    static std::shared_ptr<AdBanner> make(Settings settings);

    virtual ~AdBanner() = default;
    virtual std::shared_ptr<kit::ui::View> bannerView() = 0;
    virtual void startRequest() = 0;
    virtual void stopRequest() = 0;
    // Whether the banner's rightmost 50 points close it; they are never part of the ad.
    virtual void setIsCanClosed(bool isCanClosed) = 0;
    // The height the host should give it: 40 points, 96 on tablets.
    virtual uint32_t suggestHeight() const = 0;
};

} // namespace zelmora
