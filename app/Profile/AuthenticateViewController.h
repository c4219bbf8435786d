#pragma once

// Sends the photo of a certificate for one kind of authentication (identity, education,
// property, or another kind the service lists): the kind is explained by an AuthenticateView,
// the member picks the photo through the photo picking component, "ok" uploads it, and the
// kind's new state is read back from the profile field 238. The state goes into `authState`,
// which the opener observes, and into the signed-in member's profile; then the screen closes
// itself two seconds after its tip. A refused or failed upload keeps the photo, so "ok" tries again.

#include "Parent/ATViewController.h"

#include "kit/foundation/Observable.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class BarButtonItem;
class Image;
} // namespace kit::ui

namespace zelmora {

class AuthenticateView;

class AuthenticateViewController final : public ATViewController {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kCloseDelay = 2.0;

    static std::shared_ptr<AuthenticateViewController> init();
    explicit AuthenticateViewController(Private);

    void viewDidLoad() override;
    void loadAuthType(int type);
    // The upload button: the picker, with a choice of camera or library where there is a camera.
    void uploadAuthenticatePhoto();
    // A photo was picked (already reduced to the upload size).
    void didPickPhoto(std::shared_ptr<kit::ui::Image> image);
    void uploadAuthenPhoto();
    void uploadAuthenPhotoSucess(const kit::Value& reply);
    void quryAuthInfo();
    void quryAuthInfo(const kit::Value& reply);
    void quryAuthInfoFailed(const std::string& err);
    void popNavigationController();
    void uploadAuthenticateFailed(const std::string& err);
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    void setContainer(std::weak_ptr<kit::ui::ViewController> container) { m_container = std::move(container); }
    void setComfortString(std::optional<std::string> text) { m_comfortString = std::move(text); }
    void setAuthTitle(std::optional<std::string> title) { m_authTitle = std::move(title); }
    void setAuthType(int type) { m_authType = type; }
    // The opener's observation of `authState`: `onChange` hears every new state while both this
    // screen and `observeObj` live; it ends with this screen.
    void setObserveObj(std::weak_ptr<void> observeObj, std::function<void(int)> onChange);

private:
    void finishWithState(int state);

    std::weak_ptr<kit::ui::ViewController> m_container;
    std::optional<std::string> m_comfortString;
    std::optional<std::string> m_authTitle;
    kit::Observable<int> m_authState = 0;
    std::shared_ptr<AuthenticateView> m_authView;
    int m_authType = 0;
    int m_authSevNum = 0;
    std::weak_ptr<void> m_observeObj;
    std::shared_ptr<kit::ui::BarButtonItem> m_okButton;
    kit::Observable<int>::Token m_observation; // Last: ends the observation first.
};

} // namespace zelmora
