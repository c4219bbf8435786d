/*
 * Runs a share to the OAuth 2.0 microblog from sign-on to the closing of the dialog.
 * sinaWeiBoLogin starts the engine, whose callbacks either open a send dialog, filled with a
 * member's or the application's text and picture, or show an alert. The dialog's callbacks then
 * close it and drop it. The user and the screen must be set before the sign-on starts, because the
 * text and picture are chosen only when it succeeds.
 */
#include "Promotion/SinaWeiBo.h"

#include "Common/AppSettings.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/MemberProfilePage.h"
#include "Handoff/NamedEvents.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/ViewController.h"

namespace zelmora {

namespace {

// The member id the microblog's readers see: the id plus 1000000.
constexpr long long kShownIdOffset = 1000000;

constexpr const char* kSentAlert = "weibo_alert_sent";
constexpr const char* kFailedAlert = "weibo_alert_failed";
constexpr const char* kLogInFailedAlert = "weibo_alert_login_failed";
constexpr const char* kLogInAgainAlert = "weibo_alert_login_again";
constexpr const char* kOk = "weibo_alert_ok";

void weiboAlert(const char* message)
{
    kit::ui::AlertView::create("", kit::localized(message), {}, kit::localized(kOk))->show();
}

} // namespace

std::shared_ptr<SinaWeiBo> SinaWeiBo::init()
{
    // The engine is created after make_shared, because createEngine hands out sharedSelf and
    // weakSelf, which need an owner.
    auto wrapper = std::make_shared<SinaWeiBo>(Private {});
    wrapper->createEngine();
    return wrapper;
}

void SinaWeiBo::createEngine()
{
    const auto& settings = AppSettings::shared();
    m_weiBoEngine = kit::services::OAuth2Engine::create({ settings.oauth2AppKey, settings.oauth2AppSecret,
        settings.oauth2RedirectUri, ServiceHosts::shared().oauth2Host, false });
    m_weiBoEngine->setDelegate(std::static_pointer_cast<kit::services::OAuth2EngineDelegate>(sharedSelf<SinaWeiBo>()));
    // The sign-on may come back to the application as an opened URL; it reaches the engine through
    // this notification. The weak reference keeps the observer from holding the wrapper, and a
    // missing "url" is passed on as an empty string.
    m_openUrlObserver = kit::NotificationCenter::defaultCenter().addObserver(Notification_HandleOpenUrl,
        [weak = weakSelf<SinaWeiBo>()](const kit::Notification& note) {
            if (auto self = weak.lock())
                self->m_weiBoEngine->handleOpenURL(getWholeStringValueForKey(note.userInfo, "url", ""));
        });
}

void SinaWeiBo::sinaWeiBoLogin()
{
    // The answer comes through the delegate: a user who is already signed on takes the same path
    // as one who has just signed on.
    m_weiBoEngine->logIn();
}

// True only while the screen still exists, is a member's page and a user is set. Text and picture
// both ask this, so they agree on whose share it is.
bool SinaWeiBo::presentsMemberPage() const
{
    auto parent = m_parentUIViewController.lock();
    return parent && std::dynamic_pointer_cast<MemberProfilePage>(parent) && m_shareUserInfo;
}

std::string SinaWeiBo::shareText() const
{
    if (!presentsMemberPage())
        return kit::localized("share_soft_weibo");
    // Id 25 is shown as 1000025. The sum is made in long long so that a large 32-bit id cannot
    // wrap, and translations of the format must take the text first and the long long second.
    return kit::format(kit::localized("share_user_weibo_body_f").c_str(), m_shareUserInfo->sexDesc().value_or(""),
        (long long)m_shareUserInfo->uid + kShownIdOffset);
}

std::shared_ptr<kit::ui::Image> SinaWeiBo::shareImage() const
{
    if (!presentsMemberPage())
        return kit::ui::Image::imageNamed("Default");
    // The member's stored picture is used as it is, with no fallback to the application's.
    return m_shareUserInfo->avatarImage;
}

void SinaWeiBo::engineAlreadyLoggedIn(kit::services::OAuth2Engine& engine)
{
    engineDidLogIn(engine);
}

void SinaWeiBo::engineDidLogIn(kit::services::OAuth2Engine&)
{
    const auto& settings = AppSettings::shared();
    // A dialog left from an earlier sign-on is hidden without animation before its reference is
    // replaced, so that two are not on screen together.
    if (m_sendView)
        m_sendView->hide(false);
    m_sendView = kit::services::OAuth2SendView::create(settings.oauth2AppKey, settings.oauth2AppSecret, shareText(),
        shareImage(), m_weiBoEngine);
    m_sendView->setDelegate(std::static_pointer_cast<kit::services::OAuth2SendViewDelegate>(sharedSelf<SinaWeiBo>()));
    m_sendView->show(true);
}

void SinaWeiBo::engineDidFailToLogInWithError(kit::services::OAuth2Engine&, const kit::Error& error)
{
    kit::log::info("microblog: sign-in failed: " + error.message);
    weiboAlert(kLogInFailedAlert);
}

void SinaWeiBo::engineAuthorizeExpired(kit::services::OAuth2Engine&)
{
    weiboAlert(kLogInAgainAlert);
}

void SinaWeiBo::logInDidFailWithErrorInfo(kit::services::OAuth2Engine&, const kit::Value& errorInfo)
{
    // A cancelled sign-on ("21330") and every other refusal end the share without a word.
    kit::log::info("microblog: single sign-on ended with " + getWholeStringValueForKey(errorInfo, "error_code", ""));
}

void SinaWeiBo::logInAlertViewLogInWithUserID(kit::services::OAuth2Engine& engine, const std::string& userID,
    const std::string& password)
{
    engine.logInUsingUserID(userID, password);
}

// Asks for a dismissal only if the parent is presenting something, so repeated calls do no harm
// once it has nothing up.
void SinaWeiBo::dismissParentModal()
{
    if (auto parent = m_parentUIViewController.lock(); parent && parent->presentedViewController())
        parent->dismissModalViewControllerAnimated(true);
}

// Closes whatever the parent presents, then the dialog, and only then shows the alert, so the
// alert is not put up before the screens beneath it are told to close. A null message ends the
// share silently.
void SinaWeiBo::endDialog(const char* message)
{
    // Dropping the dialog or calling out to the screen may release the wrapper's last owner while
    // this method still runs.
    auto keepAlive = sharedSelf<SinaWeiBo>();
    dismissParentModal();
    if (m_sendView)
        m_sendView->hide(true);
    m_sendView.reset();
    if (message)
        weiboAlert(message);
}

void SinaWeiBo::sendViewDidFinishSending(kit::services::OAuth2SendView&) { endDialog(kSentAlert); }

void SinaWeiBo::sendViewDidFailWithError(kit::services::OAuth2SendView&, const kit::Error&) { endDialog(kFailedAlert); }

void SinaWeiBo::sendViewNotAuthorized(kit::services::OAuth2SendView&)
{
    // No alert is shown here, unlike after a failed post. The second dismissal acts only if the
    // parent still reports a presented screen.
    endDialog(nullptr);
    dismissParentModal();
}

void SinaWeiBo::sendViewAuthorizeExpired(kit::services::OAuth2SendView&)
{
    endDialog(nullptr);
    dismissParentModal();
}

void SinaWeiBo::sendViewDidDisappear(kit::services::OAuth2SendView&)
{
    // Also covers a dialog that goes away without a result; letting go of it here means the next
    // sign-on starts with a new one.
    dismissParentModal();
    m_sendView.reset();
}

} // namespace zelmora
