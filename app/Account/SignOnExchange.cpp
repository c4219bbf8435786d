/*
 * Runs a sign-on from the request to the announced result. doSignin keeps what it sends and queues
 * one request; the host screen hands the outcome back, and an accepted reply passes through
 * doSigninReturn, getUserInfoReturn and userLoginOK in that order. On the way the shared
 * DeviceInfo and the current member are filled, the credentials are stored, and ZelmoraSignState
 * is posted last. The rules fixed at construction settle how the screens differ, while the login
 * type chooses between account and open-identity handling and so must be set before doSignin.
 */
#include "Account/SignOnExchange.h"

#include "Account/AccountRequests.h"
#include "Common/ShareData.h"
#include "Common/SignOnCredentials.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/NamedEvents.h"
#include "Modal/LoginType.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Application.h"

#include <algorithm>

namespace zelmora {

namespace {

void setExchangeNetworkActivity(bool visible)
{
    kit::ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(visible);
}

// Clamps before the cast: a reply value of -1 gives 0, where a bare cast to uint32_t would give
// 4294967295. A missing key gives 0 too.
uint32_t unsignedValue(const kit::Value& dictionary, const char* key)
{
    return uint32_t(std::max(0, getIntValueForKey(dictionary, key, 0)));
}

// The refusal text of the reply; an empty one would show an empty notice.
std::string refusalText(const kit::Value& reply, const char* key)
{
    auto text = getStringValueForKey(reply, key, "");
    return text.empty() ? kit::localized("login_err") : text;
}

// The keys are the server's numeric field codes written as strings. A missing field falls back to
// the default given on its line, so a partial profile still yields a complete member.
void fillFromUserinfo(UserInfo& member, const kit::Value& info)
{
    member.sex = getWholeStringValueForKey(info, "2", "m");
    member.nickName = getStringValueForKey(info, "3", "");
    member.birthday_year = getWholeStringValueForKey(info, "6", "");
    member.birthday = getWholeStringValueForKey(info, "5", "");
    member.location = getWholeStringValueForKey(info, "100", "");
    member.subLocation = getWholeStringValueForKey(info, "101", "");
    member.degree = getWholeStringValueForKey(info, "104", "");
    member.marriage = getWholeStringValueForKey(info, "105", "");
    member.height = unsignedValue(info, "112");
    member.salary = getWholeStringValueForKey(info, "114", "");
    member.hasAvatar = getBoolValueForKey(info, "115", false);
    member.zodiac = getWholeStringValueForKey(info, "117", "");
    member.house = getWholeStringValueForKey(info, "121", "");
    member.avatarURL = getWholeStringValueForKey(info, "221", "");
    if (const kit::Value* services = kit::findValue(info, "232"); services && !services->is_null())
        member.arrayService = *services;
    member.status = unsignedValue(info, "206");
    // Takes no argument and so can work only from what the member already holds; keep it after the
    // birthday lines.
    member.generateAge();
    member.shortNote = getStringValueForKey(info, "231", "");
}

} // namespace

// Both open-identity screens share one set of rules. The catalog, 1 or 2, is also what the
// callbacks compare to recognise their own reply.
SignOnExchange::Rules SignOnExchange::rulesFor(SignOnScreen screen)
{
    if (screen == SignOnScreen::Login)
        return { 1, AccountRequests::kLoginCodeList, true, "msg", true };
    return { 2, AccountRequests::kOpenIdCodeList, false, "errmsg", false };
}

SignOnExchange::SignOnExchange(SignOnScreen screen, SignOnExchangeHost& host)
    : m_host(host)
    , m_rules(rulesFor(screen))
{
}

void SignOnExchange::doSignin(const std::string& account, const std::string& password, int realLogin,
    std::optional<std::string> typedAccount)
{
    m_account = account;
    m_password = password;
    // Without a typed account the sent one is stored. If the user typed "Anna " and the screen
    // sent "anna", m_account is "anna" and m_typedAccount stays "Anna ".
    m_typedAccount = typedAccount.value_or(account);
    m_host.signOnShowWaiting(kit::localized("logining_desc"));
    setExchangeNetworkActivity(true);
    // Any login type other than Account turns the request into the open-identity form.
    SignOnForm form { m_loginType != LoginType::Account, account, password, realLogin, m_rules.codeList,
        m_rules.sendsLang };
    auto request = AccountRequests::signOn(AccountRequester::current(), form, m_rules.catalog);
    // A sign-on still running keeps its place.
    (void)m_host.signOnActionQueue().addTAction(request.action(m_host.signOnRequestDelegate()));
}

bool SignOnExchange::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    if (catalog != m_rules.catalog)
        return false;
    // Taken off the queue before the reply is handled, because an action still queued under this
    // catalog would hold its place against a new sign-on.
    m_host.signOnActionQueue().removeFinishedAction(catalog);
    if (m_rules.isSignInScreen)
        m_host.signOnStopWaitingProcess();
    doSigninReturn(value);
    return true;
}

bool SignOnExchange::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    if (catalog != m_rules.catalog)
        return false;
    m_host.signOnActionQueue().removeFinishedAction(catalog);
    doSigninFailed(err);
    return true;
}

void SignOnExchange::doSigninReturn(const kit::Value& reply)
{
    // A reply without a retcode reads as 0 and is treated as a refusal.
    if (getIntValueForKey(reply, "retcode", 0) != 1) {
        m_host.signOnShowFailure(refusalText(reply, m_rules.errorKey));
        if (m_rules.isSignInScreen) {
            // A refused automatic open-identity sign-in must not be retried at the next launch.
            SignOnCredentials::deleteOpenIdentity(m_loginType);
            SignOnCredentials::setAutoLoginOpenId(0);
        }
        return;
    }
    DeviceInfo& device = *ShareData::sharedInstance().deviceInfo();
    device.token = getWholeStringValueForKey(reply, "token", "");
    // storeOpenIdentityForm reads the type back from here, so it has to be set before
    // getUserInfoReturn runs.
    device.loginType = m_loginType;
    if (m_loginType != LoginType::Account) {
        device.rh = getWholeStringValueForKey(reply, "rh", "");
        device.ch = getWholeStringValueForKey(reply, "ch", "");
    }
    // The same reply also carries the profile, so no second request is needed.
    getUserInfoReturn(reply);
}

void SignOnExchange::doSigninFailed(const std::string& err)
{
    if (m_rules.isSignInScreen)
        m_host.signOnStopWaitingProcess();
    else
        m_host.signOnCloseWaiting();
    m_host.signOnShowFailure(err);
}

void SignOnExchange::getUserInfoReturn(const kit::Value& reply)
{
    if (getIntValueForKey(reply, "retcode", 0) != 1) {
        m_host.signOnShowFailure(kit::localized("multiqueryinfo_err"));
        setExchangeNetworkActivity(false);
        return;
    }
    auto& share = ShareData::sharedInstance();
    kit::Value info = getDictionaryValueForKey(reply, "userinfo", kit::Value::object());
    // Left empty when the profile has no field "1"; the store methods then fill in the account
    // used for signing on.
    share.deviceInfo()->account = getWholeStringValueForKey(info, "1", "");
    auto member = userInfoWithReply(reply);
    if (m_rules.isSignInScreen) // A new address at every sign-in, so no cached avatar is shown.
        member->avatarURL = kit::format("%@?time=%g", member->avatarURL, kit::Clock::current().wall());
    // The member must be in place before userLoginOK posts the event, since the application
    // delegate's handler loads the current user's configuration straight away.
    share.setCurUserInfo(std::move(member));
    m_host.signOnCloseWaiting();
    setExchangeNetworkActivity(false);
    userLoginOK();
}

// The order matters: credentials are stored and flushed first, then the host is told, and the
// event goes out last, because its handlers may close the screen that owns this exchange.
void SignOnExchange::userLoginOK()
{
    if (m_loginType == LoginType::Account)
        storeAccountForm();
    else
        storeOpenIdentityForm();
    (void)kit::UserDefaults::standard().synchronize();
    if (m_rules.isSignInScreen)
        m_host.signOnTrackEvent("LoginSucess", "LoginSucess");
    m_host.signOnWillAnnounce();
    kit::NotificationCenter::defaultCenter().post(ZelmoraSignState, nullptr, { { "SignStatus", 1 } });
}

void SignOnExchange::storeAccountForm()
{
    DeviceInfo& device = *ShareData::sharedInstance().deviceInfo();
    if (device.account.empty())
        device.account = m_typedAccount;
    device.password = m_password;
    SignOnCredentials::storeAccount(m_typedAccount, m_password);
    SignOnCredentials::rememberAutomaticSignIn();
}

void SignOnExchange::storeOpenIdentityForm()
{
    DeviceInfo& device = *ShareData::sharedInstance().deviceInfo();
    // For an open identity the fallback is the uid that was sent, as no account name was typed.
    if (device.account.empty())
        device.account = m_account;
    device.password = m_password;
    if (m_rules.isSignInScreen) // Signed on with the stored items: they stay as they are.
        SignOnCredentials::setAutoLoginOpenId(m_loginType);
    else
        SignOnCredentials::storeOpenIdentity(device.loginType, m_account, m_password);
}

// Builds a new member without touching shared state. A reply without userinfo gives an empty
// object, hence a member with defaults and the uid. infoDic keeps the raw profile, including
// fields that fillFromUserinfo does not map.
std::shared_ptr<UserInfo> SignOnExchange::userInfoWithReply(const kit::Value& reply)
{
    auto member = std::make_shared<UserInfo>();
    member->uid = unsignedValue(reply, "uid");
    kit::Value info = getDictionaryValueForKey(reply, "userinfo", kit::Value::object());
    fillFromUserinfo(*member, info);
    member->infoDic = info;
    return member;
}

} // namespace zelmora
