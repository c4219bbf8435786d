/*
 * Takes a filled registration form through to a signed-in member: it registers the account,
 * uploads the avatar if there is one, fetches the member's information and hands over to an editor
 * screen. Each step is started by the reply to the one before, on the host's action queue, and the
 * host does the showing of waiting, progress and messages. The form's user, the device info and
 * the current user in ShareData carry the state between steps. Once the service has accepted the
 * registration, a failed upload or information request no longer stops the sequence.
 */
#include "Account/RegisterCompletion.h"

#include "Account/AccountRequests.h"
#include "Account/RegisterForm.h"
#include "Account/RegisterRequest.h"
#include "Account/SignOnExchange.h"
#include "Common/ShareData.h"
#include "Common/SignOnCredentials.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Connect/TUpLoadImageAction.h"
#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Application.h"

#include <algorithm>

namespace zelmora {

namespace {

// The factory is created empty on first use and stays so until setMatchConditionEditorFactory is
// called, which has to happen before a registration reaches handOver.
RegisterCompletion::MatchConditionEditorFactory& editorFactory()
{
    static RegisterCompletion::MatchConditionEditorFactory factory;
    return factory;
}

void setNetworkActivity(bool visible)
{
    kit::ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(visible);
}

DeviceInfo& device()
{
    return *ShareData::sharedInstance().deviceInfo();
}

} // namespace

void RegisterCompletion::setMatchConditionEditorFactory(MatchConditionEditorFactory factory)
{
    editorFactory() = std::move(factory);
}

RegisterCompletion::MatchConditionEditorRequest RegisterCompletion::matchConditionEditorRequest()
{
    return { kit::localized("more_choosen_condition"), { "127", "129", "132", "133", "136", "135", "131" }, true, true };
}

RegisterCompletion::RegisterCompletion(RegisterForm& form, RegisterCompletionHost& host)
    : m_form(form)
    , m_host(host)
{
}

// Account and password go into the device info before the request, because storeCredentials reads
// them from there when the reply comes. The nickname is likewise set on the form's user before the
// parameters are built from the form.
void RegisterCompletion::dealRegister2(const std::string& account, const std::string& password, const std::string& nickname)
{
    setNetworkActivity(true);
    m_host.registerShowWaiting(kit::localized("reg_doing"));
    device().account = account;
    device().password = password;
    m_form.curUser->nickName = nickname;
    RegisterRequest::Submission submission { account, password, ShareData::sharedInstance().deviceID(), device().channelID };
    auto request = AccountRequests::registerAccount(RegisterRequest::dicParameters(m_form, submission));
    // One registration at a time.
    (void)m_host.registerActionQueue().addTAction(request.action(m_host.registerRequestDelegate()));
}

// Catalogs above CATALOG_USER_INFO are left untouched and answered with false, so the caller can
// deal with them. A new step needs a catalog within that bound as well as a case in the switch,
// here and in tHttpAsyncActionFailed.
bool RegisterCompletion::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    if (catalog > AccountRequests::CATALOG_USER_INFO)
        return false;
    // The action must be off the queue before its handler runs: registerUserOK finishes only on an
    // empty queue and would otherwise be held back by the very reply that should end the sequence.
    m_host.registerActionQueue().removeFinishedAction(catalog);
    switch (catalog) {
    case AccountRequests::CATALOG_REGISTER:
        registerAcountReturn(value);
        break;
    case AccountRequests::CATALOG_UPLOAD_AVATAR:
        uploadAvatarReturn(value);
        break;
    case AccountRequests::CATALOG_USER_INFO:
        getUserInfoReturn(value);
        break;
    }
    return true;
}

bool RegisterCompletion::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    if (catalog > AccountRequests::CATALOG_USER_INFO)
        return false;
    m_host.registerActionQueue().removeFinishedAction(catalog);
    switch (catalog) {
    case AccountRequests::CATALOG_REGISTER:
        registerAcountFailed(err);
        break;
    case AccountRequests::CATALOG_UPLOAD_AVATAR:
        // The account already exists at this point, so a failed upload only costs the picture: the
        // progress is cleared and the sequence goes on.
        m_host.registerUploadProgress(std::nullopt);
        getUserInfo();
        break;
    case AccountRequests::CATALOG_USER_INFO:
        registerUserOK();
        break;
    }
    return true;
}

// Reports the sent share of the avatar, for example 512 of 2048 bytes as 0.25. An expected size
// below 1 is skipped, as no share can be worked out from it.
void RegisterCompletion::tHttpAsyncActionSent(uint32_t catalog, int32_t bytes, int32_t expectedBytesToSend)
{
    if (catalog == AccountRequests::CATALOG_UPLOAD_AVATAR && expectedBytesToSend >= 1)
        m_host.registerUploadProgress(float(bytes) / float(expectedBytesToSend));
}

void RegisterCompletion::registerAcountReturn(const kit::Value& reply)
{
    int retcode = getIntValueForKey(reply, "retcode", 0);
    if (retcode != 1) {
        m_host.registerCloseWaiting();
        // The text key is built from the code, so -3 looks up "register_err_-3" and a reply
        // without a retcode looks up "register_err_0".
        m_host.registerShowFailure(kit::localized(kit::format("register_err_%d", retcode)));
        setNetworkActivity(false);
        return;
    }
    m_host.registerTrackEvent("RegisterSucess", "RegisterSucess");
    // The member, token and credentials are recorded before the next step, since the requests that
    // follow are built for the current requester.
    recordMember(reply);
    storeCredentials(reply);
    SignOnCredentials::rememberAutomaticSignIn();
    if (m_form.imageAvatar)
        uploadAvatar();
    else
        getUserInfo();
}

void RegisterCompletion::registerAcountFailed(const std::string& err)
{
    setNetworkActivity(false);
    m_host.registerCloseWaiting();
    m_host.registerShowFailure(err);
}

void RegisterCompletion::recordMember(const kit::Value& reply)
{
    // A missing or negative id becomes 0; converted directly, -1 would turn into 4294967295.
    m_form.curUser->uid = uint32_t(std::max(0, getIntValueForKey(reply, "uid", 0)));
    device().token = getWholeStringValueForKey(reply, "token", "");
    ShareData::sharedInstance().setCurUserInfo(m_form.curUser);
    device().loginType = m_form.loginType;
}

// An ordinary registration stores the account and password the visitor registered with. One from
// an open identity stores the returned member id and digest instead, and the digest also replaces
// the password in the device info, which must happen before it is passed on below.
void RegisterCompletion::storeCredentials(const kit::Value& reply)
{
    if (!m_form.isOpenIdentity()) {
        SignOnCredentials::storeAccount(device().account, device().password);
        return;
    }
    device().rh = getWholeStringValueForKey(reply, "rh", "");
    device().ch = getWholeStringValueForKey(reply, "ch", "");
    device().password = getWholeStringValueForKey(reply, "md5pass", "");
    SignOnCredentials::storeOpenIdentity(m_form.loginType, getWholeStringValueForKey(reply, "uid", ""),
        device().password);
}

// Showing 0 at once makes the progress appear before the first bytes are reported; the reply or
// the failure clears it with nullopt.
void RegisterCompletion::uploadAvatar()
{
    m_host.registerUploadProgress(0.0f);
    auto request = AccountRequests::uploadAvatar(AccountRequester::current());
    auto action = TUpLoadImageAction::create(request.url, request.parameters.value_or(""), m_form.imageAvatar,
        request.catalog, m_host.registerRequestDelegate());
    (void)m_host.registerActionQueue().addTAction(std::move(action));
}

void RegisterCompletion::uploadAvatarReturn(const kit::Value& reply)
{
    m_host.registerUploadProgress(std::nullopt);
    auto member = ShareData::sharedInstance().curUserInfo();
    // Only a confirmed upload marks the member as having an avatar. Whatever the retcode, the
    // information request follows.
    if (member && getIntValueForKey(reply, "retcode", 0) == 1)
        member->hasAvatar = true;
    getUserInfo();
}

void RegisterCompletion::getUserInfo()
{
    auto request = AccountRequests::ownUserInfo(AccountRequester::current());
    (void)m_host.registerActionQueue().addTAction(request.action(m_host.registerRequestDelegate()));
}

void RegisterCompletion::getUserInfoReturn(const kit::Value& reply)
{
    if (getIntValueForKey(reply, "retcode", 0) == 1) {
        auto& share = ShareData::sharedInstance();
        kit::Value info = getDictionaryValueForKey(reply, "userinfo", kit::Value::object());
        // A reply without the account keeps the one registered, which the web-page credentials need.
        if (auto account = getWholeStringValueForKey(info, "1", ""); !account.empty())
            device().account = account;
        auto member = SignOnExchange::userInfoWithReply(reply);
        // The member built from the reply is about to replace the current one, so the avatar mark
        // set after the upload has to be carried over first, together with the picture from the
        // form.
        if (auto current = share.curUserInfo(); current && current->hasAvatar) {
            member->hasAvatar = true;
            member->avatarImage = m_form.imageAvatar;
        }
        share.setCurUserInfo(std::move(member));
    }
    // Reached for other retcodes too, in which case the member recorded at registration stays
    // current.
    registerUserOK();
}

// Ends the waiting view and network indicator that dealRegister2 started, whether the information
// request succeeded or failed.
void RegisterCompletion::registerUserOK()
{
    if (!m_host.registerActionQueue().dicActions().empty())
        return; // The last reply comes back here.
    setNetworkActivity(false);
    m_host.registerCloseWaiting();
    m_host.registerShowSuccess(kit::localized("reg_ok"));
    handOver();
}

// An unset factory and one that returns null are treated alike: the error is logged and the
// screens stay as they are.
void RegisterCompletion::handOver()
{
    const auto& factory = editorFactory();
    auto editor = factory ? factory(matchConditionEditorRequest()) : nullptr;
    if (!editor)
        return kit::log::error("registration: no match-condition editor to finish the sign-in with");
    m_host.registerReplaceScreens(std::move(editor));
}

} // namespace zelmora
