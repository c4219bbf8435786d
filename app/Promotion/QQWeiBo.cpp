/*
 * Shares a text and a picture to the microblog service, with a sign-in first when no token is
 * stored. publishWithMsg() keeps the share in members and either opens the send dialog or fetches
 * a request token and pushes the authorization page. That page reports back through
 * qweiboDidLogin(), which opens the dialog with the share kept until then. The dialog's outcome
 * arrives in requestDidLoad() or requestDidFailWithError(), which inform the delegate and show an
 * alert.
 */
#include "Promotion/QQWeiBo.h"

#include "Common/AppSettings.h"
#include "Common/QLoadingView.h"
#include "Common/ShareData.h"
#include "Connect/NSURL+MQAdditions.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/DeviceInfo.h"
#include "Promotion/QVerifyWebViewController.h"
#include "Promotion/QWeiboRequests.h"
#include "Promotion/QWeiboSendView.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/NavigationController.h"

namespace zelmora {

namespace {

void showAlert(const std::string& message)
{
    kit::ui::AlertView::create(kit::localized("weibo_qq"), message, {}, kit::localized("ok"))->show();
}

} // namespace

std::shared_ptr<QQWeiBo> QQWeiBo::create()
{
    return std::make_shared<QQWeiBo>(Private {});
}

// The share is stored before the token check because the sign-in path returns long before the
// dialog is opened. Delegate and parent screen are held weakly, so either may be gone by the time
// it is needed.
void QQWeiBo::publishWithMsg(const std::string& msg, std::shared_ptr<kit::ui::Image> image,
    std::weak_ptr<WeiBoShareDelegate> delegate, std::weak_ptr<kit::ui::ViewController> parentViewCtr)
{
    m_theDelagate = std::move(delegate);
    m_theShareMsg = msg;
    m_theShreImage = std::move(image);
    m_parentViewCtr = std::move(parentViewCtr);
    if (!ShareData::sharedInstance().deviceInfo()->QQTokenKey.empty())
        return openSendView();
    initStart();
}

void QQWeiBo::openSendView()
{
    if (m_qSendView)
        m_qSendView->dismiss(false); // A new share replaces the dialog of the last one.
    m_qSendView = QWeiboSendView::initWithWeiboText(m_theShareMsg, m_theShreImage,
        std::static_pointer_cast<QWBSendViewDelegate>(sharedSelf<QQWeiBo>()));
    m_qSendView->show();
}

void QQWeiBo::initStart()
{
    // A second share during the token call starts no second call. It has already replaced the
    // stored text and picture, so the dialog after sign-in shows the newer one.
    if (m_fetchingRequestToken)
        return;
    m_fetchingRequestToken = true;
    QLoadingView::showDefaultLoadingView();
    // Address, credentials and callback are read here and copied into the background work, which
    // therefore never touches this object.
    auto url = QWeiboRequests::requestTokenUrl();
    auto credentials = QWeiboRequests::consumer();
    auto callback = AppSettings::shared().oauth1CallbackUrl;
    QWeiboRequests::tokenCallInBackground(
        [url, credentials, callback]() -> kit::Result<std::string> {
            // A missing address is reported as an error of the call, so it takes the same path as
            // a failed call and the flag and loading view are still reset.
            if (!url)
                return kit::makeError("no request-token address");
            return kit::services::OAuth1Client::requestToken(*url, credentials, callback);
        },
        [weak = weakSelf<QQWeiBo>()](kit::Result<std::string> reply) {
            // The weak reference lets this object go away during the call; the reply is then
            // dropped.
            if (auto self = weak.lock())
                self->didGetRequestToken(reply);
        });
}

void QQWeiBo::didGetRequestToken(const kit::Result<std::string>& reply)
{
    // Reset before anything can return early, otherwise a failure would block later sign-ins.
    m_fetchingRequestToken = false;
    QLoadingView::hideWithAnimated(true);
    if (reply.isError())
        kit::log::warning("microblog: the request-token call failed: " + reply.error().message);
    // A failed call leaves the token empty; the service's page then shows its own answer.
    auto fields = parseURLQueryString(reply.isError() ? std::string() : reply.value());
    auto page = QVerifyWebViewController::create();
    page->setDelegate(std::static_pointer_cast<QWBSessionDelegate>(sharedSelf<QQWeiBo>()));
    page->setOauthToken(getWholeStringValueForKey(fields, "oauth_token", ""));
    page->setOauthTokenSecret(getWholeStringValueForKey(fields, "oauth_token_secret", ""));
    // The parent screen may have closed during the call, or may stand outside a navigation. The
    // sign-in then ends here, and a new share can start it again.
    auto parent = m_parentViewCtr.lock();
    auto navigation = parent ? parent->navigationController() : nullptr;
    if (!navigation) {
        kit::log::warning("microblog: no navigation to show the authorization page on");
        return;
    }
    navigation->pushViewController(std::move(page), true);
}

void QQWeiBo::qweiboDidLogin()
{
    openSendView();
}

// Text that is not valid JSON becomes an empty value, which is why requestDidLoad() checks for an
// object before it looks up a field.
kit::Value QQWeiBo::JSONObjectWithData(const std::string& data)
{
    return kit::parseJson(data).value_or(kit::Value());
}

void QQWeiBo::requestDidLoad(const std::string& data)
{
    auto reply = JSONObjectWithData(data);
    // Only an explicit errcode 0 is a success: a reply that says nothing has not posted anything.
    const bool answered = reply.is_object() && kit::findValue(reply, "errcode");
    // A reply without the field, or with one that is no number, is given -1 and so counts as a
    // failure.
    const int errcode = answered ? getIntValueForKey(reply, "errcode", -1) : -1;
    if (answered && errcode == 0) {
        if (auto delegate = m_theDelagate.lock())
            delegate->didPublishSucessful(kRoute);
        showAlert(kit::localized("weibo_send_sucess"));
        // Only a success closes the dialog. After a failure it is left open with the user's text.
        if (m_qSendView)
            m_qSendView->dismiss(true);
        return;
    }
    // A "ret" of 3 drops the stored token, so the next share goes through sign-in again. For
    // {"ret":3,"msg":"expired"} the token is cleared and "expired" is reported.
    if (reply.is_object() && getIntValueForKey(reply, "ret", 0) == 3)
        voidAccessToken();
    std::string message = reply.is_object() ? getStringValueForKey(reply, "msg", "") : std::string();
    // The delegate and the alert get the service's own message if there is one, else a general
    // localized text.
    if (message.empty())
        message = kit::localized("weibo_send_failed_reply");
    if (auto delegate = m_theDelagate.lock())
        delegate->didPublishFailed(kRoute, message);
    showAlert(message);
}

void QQWeiBo::voidAccessToken()
{
    auto& device = *ShareData::sharedInstance().deviceInfo();
    device.QQTokenKey.clear();
    device.QQTokenSecret.clear();
    // Saved after both values are cleared, so that the old pair is not what gets saved.
    device.saveDefaultQQKey();
}

// Handles a request that brought no reply to read. The stored token is kept, as nothing here says
// that it was refused.
void QQWeiBo::requestDidFailWithError(const std::string& error)
{
    auto message = kit::format(kit::localized("weibo_send_failed_f").c_str(), error);
    if (auto delegate = m_theDelagate.lock())
        delegate->didPublishFailed(kRoute, message);
    showAlert(message);
}

} // namespace zelmora
