#pragma once

// The ads of one ad position: pulled from the service now and again 600 seconds after each pull,
// kept in reply order, and announced to the delegate when they change. Also reports clicks on them.
// One manager per banner, which is its only delegate. Ads are pulled only for a signed-in member
// and never in the ad-free edition.
//
// A reply that the service marks as failed changes nothing; a reply without ads to show empties the
// list, which is how the service withdraws the ads of a position. Replacing a list tells the
// delegate that the old ads are gone before it hears of the new ones.

#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncActionDelegate.h"

#include "kit/foundation/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zelmora {

class TimerManager;
class ZMAd;

class ZMAdManagerDelegate {
public:
    virtual ~ZMAdManagerDelegate() = default;
    // The list now holds ads.
    virtual void adDidReceived() { }
    // The ads shown so far are gone.
    virtual void adDidClosed() { }
};

class ZMAdManager final : public kit::Object, public THttpAsyncActionDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kPullInterval = 600.0;

    static std::shared_ptr<ZMAdManager> initWithAdPos(uint32_t adPos);
    ZMAdManager(Private, uint32_t adPos);
    ~ZMAdManager() override;

    // Pulls now and arms the re-pull; a pull still running is stopped first.
    void startRequest();
    // Stops the re-pull and every request; the ads stay.
    void stopRequest();
    void didClickedAd(uint32_t adId);
    static bool isSupportAd();

    void adPullReturned(const kit::Value& value);

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    void setDelegate(std::weak_ptr<ZMAdManagerDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::vector<std::shared_ptr<ZMAd>>& adInfoList() const { return m_adInfoList; }

private:
    void tellDelegate(void (ZMAdManagerDelegate::*event)());

    std::weak_ptr<ZMAdManagerDelegate> m_delegate;
    std::vector<std::shared_ptr<ZMAd>> m_adInfoList;
    HttpAsyncActionQueue m_actionQueue;
    std::shared_ptr<TimerManager> m_timer;
    uint32_t m_adPos;
};

} // namespace zelmora
