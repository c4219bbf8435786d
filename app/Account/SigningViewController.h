#pragma once

// The base of the three screens that sign a member on (the sign-in screen, the open-identity web
// sign-in and the open-identity binding): a base screen that runs the sign-on exchange with its
// own queue, tip box and statistics.

#include "Account/SignOnExchange.h"
#include "Account/SignOnExchangeHost.h"
#include "Parent/ATViewController.h"

#include <memory>
#include <string>

namespace zelmora {

class SigningViewController : public ATViewController, public SignOnExchangeHost {
public:
    ~SigningViewController() override;

    // Sends the sign-on of the screen's login type.
    virtual void doSignin(const std::string& account, const std::string& password, int realLogin);

    int32_t loginType() const { return m_signOn.loginType(); }
    void setLoginType(int32_t loginType) { m_signOn.setLoginType(loginType); }

    HttpAsyncActionQueue& signOnActionQueue() override;
    std::weak_ptr<THttpAsyncActionDelegate> signOnRequestDelegate() override { return actionDelegate(); }
    void signOnShowWaiting(const std::string& text) override { showWaitingView(text); }
    void signOnCloseWaiting() override { closeWaitingAlertView(); }
    void signOnShowFailure(const std::string& text) override { showFailedAlert(text); }
    void signOnStopWaitingProcess() override { stopWaitingProcess(); }
    void signOnTrackEvent(const std::string& eventId, const std::string& label) override
    {
        statTrackerEvent(eventId, label);
    }

protected:
    explicit SigningViewController(SignOnScreen screen);

    SignOnExchange m_signOn;
};

} // namespace zelmora
