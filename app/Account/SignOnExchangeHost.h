#pragma once

#include <memory>
#include <string>

namespace zelmora {

class HttpAsyncActionQueue;
class THttpAsyncActionDelegate;

// The screen that runs a sign-on exchange: its request queue, its tip box and its statistics.
// Each operation stands for the base screen's operation of the same meaning (actionQueue,
// showWaitingView:, closeWaitingAlertView, showFailedAlert:, stopWaitingProcess,
// statTrackerEvent:eventLabel:); the names differ so that a screen can forward to its base.
class SignOnExchangeHost {
public:
    virtual ~SignOnExchangeHost() = default;

    virtual HttpAsyncActionQueue& signOnActionQueue() = 0;
    // The delegate of the sign-on request (the screen), whose callbacks hand the outcome back to
    // SignOnExchange::tHttpAsyncActionSucess / tHttpAsyncActionFailed.
    virtual std::weak_ptr<THttpAsyncActionDelegate> signOnRequestDelegate() = 0;
    virtual void signOnShowWaiting(const std::string& text) = 0;
    virtual void signOnCloseWaiting() = 0;
    virtual void signOnShowFailure(const std::string& text) = 0;
    virtual void signOnStopWaitingProcess() = 0;
    virtual void signOnTrackEvent(const std::string& eventId, const std::string& label) = 0;
    // The credentials are stored; ZelmoraSignState follows at once.
    virtual void signOnWillAnnounce() { }
};

} // namespace zelmora
