#pragma once

// The OAuth 2.0 microblog route of the share manager: signs the member in to the service through
// its client (kit::services::OAuth2Engine) when needed, then opens the client's post dialog with a
// text and image of its own: the application's recommendation, or the shown member's profile when
// the share starts on the member profile page. Results are shown in alerts of fixed texts; the
// share manager's delegate is not told.
//
// Ownership: the share manager owns the wrapper; the wrapper owns its client and the dialog under
// way; the presenting screen is held weakly.

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Object.h"
#include "kit/services/OAuth2Engine.h"
#include "kit/services/OAuth2SendView.h"

#include <memory>
#include <string>

namespace kit::ui {
class Image;
class ViewController;
}

namespace zelmora {

class UserInfo;

class SinaWeiBo final : public kit::Object, public kit::services::OAuth2EngineDelegate,
                        public kit::services::OAuth2SendViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<SinaWeiBo> init();
    explicit SinaWeiBo(Private) { }

    void setCurUser(std::shared_ptr<UserInfo> user) { m_shareUserInfo = std::move(user); }
    void setViewController(std::weak_ptr<kit::ui::ViewController> controller) { m_parentUIViewController = std::move(controller); }
    void sinaWeiBoLogin();

    // The text and image the post dialog opens with, for the presenting screen.
    std::string shareText() const;
    std::shared_ptr<kit::ui::Image> shareImage() const;

    void engineAlreadyLoggedIn(kit::services::OAuth2Engine& engine) override;
    void engineDidLogIn(kit::services::OAuth2Engine& engine) override;
    void engineDidFailToLogInWithError(kit::services::OAuth2Engine&, const kit::Error&) override;
    void engineAuthorizeExpired(kit::services::OAuth2Engine&) override;
    void engineNotAuthorized(kit::services::OAuth2Engine&) override { }
    void logInDidFailWithErrorInfo(kit::services::OAuth2Engine&, const kit::Value& errorInfo) override;
    void logInAlertViewLogInWithUserID(kit::services::OAuth2Engine&, const std::string& userID,
        const std::string& password) override;

    void sendViewDidFinishSending(kit::services::OAuth2SendView& view) override;
    void sendViewDidFailWithError(kit::services::OAuth2SendView& view, const kit::Error&) override;
    void sendViewNotAuthorized(kit::services::OAuth2SendView& view) override;
    void sendViewAuthorizeExpired(kit::services::OAuth2SendView& view) override;
    void sendViewDidDisappear(kit::services::OAuth2SendView&) override;

private:
    void createEngine();
    bool presentsMemberPage() const;
    void dismissParentModal();
    void endDialog(const char* alert);

    std::shared_ptr<kit::services::OAuth2Engine> m_weiBoEngine;
    std::shared_ptr<UserInfo> m_shareUserInfo;
    std::weak_ptr<kit::ui::ViewController> m_parentUIViewController;
    std::shared_ptr<kit::services::OAuth2SendView> m_sendView;
    kit::ObserverToken m_openUrlObserver;
};

} // namespace zelmora
