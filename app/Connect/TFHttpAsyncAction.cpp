/*
 * Sends a dictionary of parameters as a GET, a form POST or a file upload and hands the parsed
 * reply to a delegate. A finished connection passes its body to dealWithReturnedJsonData(), which
 * either begins the token renewal or reports the result. After a renewal reStartAction() puts the
 * new token into the stored parameters and sends the request again.
 */
#include "Connect/TFHttpAsyncAction.h"

#include "Common/ShareData.h"
#include "Connect/TMutableURLRequest.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"

namespace zelmora {

std::shared_ptr<TFHttpAsyncAction> TFHttpAsyncAction::create(std::string url, kit::Value dicParameters,
    kit::Value fileInfo, std::weak_ptr<TFHttpAsyncActionDelegate> delegate)
{
    auto action = std::make_shared<TFHttpAsyncAction>(Private {}, std::move(url), std::move(dicParameters),
        std::move(fileInfo), std::move(delegate));
    action->observeTokenStatus();
    return action;
}

TFHttpAsyncAction::TFHttpAsyncAction(Private, std::string url, kit::Value dicParameters, kit::Value fileInfo,
    std::weak_ptr<TFHttpAsyncActionDelegate> delegate)
    : m_baseUrlStr(std::move(url))
    , m_dicFileInfos(fileInfo.is_object() ? std::move(fileInfo) : kit::Value())
    , m_delegate(std::move(delegate))
{
    setDicParameters(std::move(dicParameters));
}

void TFHttpAsyncAction::setDicParameters(kit::Value parameters)
{
    // Anything but a dictionary becomes an empty one, so reStartAction() can write its token into
    // it.
    m_dicParameters = parameters.is_object() ? std::move(parameters) : kit::Value::object();
}

void TFHttpAsyncAction::startAction()
{
    // Tested first, so a GET is sent even when files are set.
    if (m_mustGet)
        startConnection(TMutableURLRequest::requestGet(m_baseUrlStr, normalizedRequestParameters(m_dicParameters)));
    else if (m_dicFileInfos.is_object())
        startConnection(TMutableURLRequest::requestPostWithFile(m_dicFileInfos, m_baseUrlStr, m_dicParameters));
    else
        startConnection(TMutableURLRequest::requestPost(m_baseUrlStr, m_dicParameters));
}

void TFHttpAsyncAction::stopAction()
{
    // Dropped first, so nothing during the stop reaches the owner. A later start reports to no one
    // until setDelegate() is called.
    m_delegate.reset();
    AsyncAction::stopAction();
    letRenewalGo(); // A later expiry makes a new one.
}

void TFHttpAsyncAction::dealWithReturnedJsonData(std::string_view data)
{
    auto parsed = JSONObjectWithData(data);
    // Only a dictionary can report an expired token. An array goes straight to the delegate, and
    // an unreadable body arrives there as null, not as a failure.
    if (parsed && parsed->is_object() && isTokenExpired(*parsed))
        return doTokenExpired();
    doHttpActionFinished(parsed.value_or(kit::Value()));
}

void TFHttpAsyncAction::reStartAction()
{
    // Once no restart is left the action fails, which ends a loop of expiries and renewals.
    if (!takeRestart())
        return doHttpActionFailed(kit::localized("connect_err"));
    m_dicParameters["token"] = ShareData::sharedInstance().deviceInfo()->token;
    startAction();
}

void TFHttpAsyncAction::doHttpActionFinished(const kit::Value& info)
{
    // The locked pointer keeps the delegate alive during the call; if it is already gone, the
    // result is dropped.
    if (auto delegate = m_delegate.lock())
        delegate->tFHttpAsyncActionDidFinishWithInfo(*this, info);
}

void TFHttpAsyncAction::doHttpActionFailed(const std::string& err)
{
    if (auto delegate = m_delegate.lock())
        delegate->tFHttpAsyncActionDidFailWithError(*this, err);
}

void TFHttpAsyncAction::connectionDidFinishLoading(kit::UrlConnection& connection)
{
    if (isCurrentConnection(connection))
        dealWithReturnedJsonData(takeReceivedData());
}

void TFHttpAsyncAction::connectionDidFailWithError(kit::UrlConnection& connection, const kit::Error& error)
{
    if (!isCurrentConnection(connection))
        return;
    // Cleared before the report, so a delegate that starts the action again from the callback does
    // not have its new connection cleared.
    clearConnection();
    doHttpActionFailed(error.message);
}

} // namespace zelmora
