/*
 * Turns one stored URL, method and set of parameters into a request and its end into a call on the
 * delegate. A factory fills either the parameter text or the dictionary, and startAction builds
 * the request for that mode. The reply is parsed at once or in the background, and both ways meet
 * in replyDidParse, which reports it or hands an expired token to the base class. A restart writes
 * the current token into the parameters and starts again. m_starts ties a background parse to the
 * start it belongs to.
 */
#include "Connect/THttpAsyncAction.h"

#include "Common/ShareData.h"
#include "Connect/DecodeInBackground.h"
#include "Connect/TMutableURLRequest.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/net/UrlEscaping.h"

namespace zelmora {

namespace {

// About a frame's worth of the main thread to parse, more in the sanitizer build. A list reply of
// thousands of rows, within the JSON cap, once took the main thread seconds.
constexpr std::size_t kParseInBackgroundBytes = 64 * 1024;

} // namespace

std::shared_ptr<THttpAsyncAction> THttpAsyncAction::create(std::string url, std::string httpMethod,
    std::optional<std::string> parameters, uint32_t catalog, std::weak_ptr<THttpAsyncActionDelegate> delegate)
{
    auto action = std::make_shared<THttpAsyncAction>(Private {}, std::move(url), std::move(httpMethod), catalog,
        std::move(delegate));
    action->m_parameters = std::move(parameters);
    // Runs once the shared_ptr owns the object; inside the constructor a weak reference to self
    // would still be empty.
    action->observeTokenStatus();
    return action;
}

std::shared_ptr<THttpAsyncAction> THttpAsyncAction::createWithDicParameters(std::string url, std::string httpMethod,
    kit::Value dicParameters, uint32_t catalog, std::weak_ptr<THttpAsyncActionDelegate> delegate)
{
    auto action = std::make_shared<THttpAsyncAction>(Private {}, std::move(url), std::move(httpMethod), catalog,
        std::move(delegate));
    // Anything but an object is dropped and the empty object from the field's initializer stays,
    // so putCurrentToken can still write by key. An array [1, 2] therefore sends no fields.
    if (dicParameters.is_object())
        action->m_dicParameters = std::move(dicParameters);
    action->m_isDicMode = true;
    action->observeTokenStatus();
    return action;
}

THttpAsyncAction::THttpAsyncAction(Private, std::string url, std::string httpMethod, uint32_t catalog,
    std::weak_ptr<THttpAsyncActionDelegate> delegate)
    : m_catalog(catalog)
    , m_delegate(std::move(delegate))
    , m_baseUrlStr(std::move(url))
    , m_httpMethod(std::move(httpMethod))
{
}

void THttpAsyncAction::startAction()
{
    // Outdates a parse still running for an earlier start: one begun under 1 finds 2 here and its
    // reply is dropped.
    ++m_starts;
    if (m_httpMethod != "GET") {
        // The mode picks the overload: a dictionary goes out as multipart, a text as a
        // form-encoded body, empty when no text was set.
        startConnection(m_isDicMode ? TMutableURLRequest::requestPost(m_baseUrlStr, m_dicParameters)
                                    : TMutableURLRequest::requestPost(m_baseUrlStr, m_parameters.value_or("")));
        return;
    }
    // An unset text stays unset, so requestGet adds no "?"; an empty but set text would leave a
    // bare "?" at the end.
    std::optional<std::string> query = m_parameters;
    if (m_isDicMode)
        query = normalizedRequestParameters(m_dicParameters);
    startConnection(TMutableURLRequest::requestGet(m_baseUrlStr, query));
}

void THttpAsyncAction::stopAction()
{
    ++m_starts;
    // A later start reports to nobody until setDelegate is called again.
    m_delegate.reset();
    AsyncAction::stopAction();
}

void THttpAsyncAction::reStartAction()
{
    // When no further restart is granted, the delegate gets the localized error and nothing is
    // sent.
    if (!takeRestart())
        return notifyFailed(kit::localized("connect_err"));
    // Must come before startAction, which builds the request from the stored parameters.
    // startAction is virtual, so an upload rebuilds its own body here.
    putCurrentToken();
    startAction();
}

void THttpAsyncAction::putCurrentToken()
{
    const std::string& token = ShareData::sharedInstance().deviceInfo()->token;
    if (m_isDicMode) {
        // Dictionary mode adds the key when it is missing, while text mode only replaces a token
        // already there.
        m_dicParameters["token"] = token;
        return;
    }
    if (!m_parameters)
        return;
    // With a new token N, "a=1&token=old&b=2" becomes "a=1&token=N&b=2". Only the first match is
    // replaced, and a name that merely ends in "token" does not match.
    auto components = kit::text::split(*m_parameters, "&");
    for (auto& component : components) {
        if (component.starts_with("token=")) {
            // Escaped because the text is sent as written; a raw "&" in the token would start
            // another parameter.
            component = "token=" + kit::url::escapeParameterValue(token);
            m_parameters = kit::text::join(components, "&");
            return;
        }
    }
}

void THttpAsyncAction::doHttpActionFinished(const kit::Value& reply)
{
    // The delegate is held weakly, so an outcome that arrives after it is gone is dropped
    // silently.
    if (auto delegate = m_delegate.lock())
        delegate->tHttpAsyncActionSucess(m_catalog, reply);
}

void THttpAsyncAction::notifyFailed(const std::string& err)
{
    if (auto delegate = m_delegate.lock())
        delegate->tHttpAsyncActionFailed(m_catalog, err);
}

void THttpAsyncAction::notifySent(long long totalBytesWritten, long long totalBytesExpected)
{
    if (auto delegate = m_delegate.lock())
        delegate->tHttpAsyncActionSent(m_catalog, static_cast<int32_t>(totalBytesWritten),
            static_cast<int32_t>(totalBytesExpected));
}

kit::Value THttpAsyncAction::replyDictionary(std::optional<kit::Value> parsed) const
{
    if (parsed && parsed->is_object())
        return std::move(*parsed);
    if (parsed && parsed->is_array())
        return kit::Value { { "msg_list", std::move(*parsed) }, { "retcode", "1" } };
    // Failed parses and bare numbers or texts end here, so later steps can rely on an object.
    return kit::Value::object();
}

void THttpAsyncAction::connectionDidFinishLoading(kit::UrlConnection& connection)
{
    // Ignores a connection that is no longer the current one, so its end cannot pass for the reply
    // of a newer request.
    if (!isCurrentConnection(connection))
        return;
    std::string data = takeReceivedData();
    // 65,535 bytes are still parsed here; 65,536 go to the background.
    if (data.size() < kParseInBackgroundBytes)
        return replyDidParse(JSONObjectWithData(data));
    // The closure owns the text because this function returns before the parse is done, and the
    // start number is captured by value for the later comparison.
    decodeInBackground(
        weakSelf<THttpAsyncAction>(), [data = std::move(data)] { return parseJsonReply(data); },
        [started = m_starts](THttpAsyncAction& self, std::optional<kit::Value> parsed) {
            if (self.m_starts == started) // Neither stopped nor started again meanwhile.
                self.replyDidParse(std::move(parsed));
        });
}

void THttpAsyncAction::replyDidParse(std::optional<kit::Value> parsed)
{
    kit::Value reply = replyDictionary(std::move(parsed));
    // An expired token is not reported as a reply; doTokenExpired takes over instead.
    if (isTokenExpired(reply))
        doTokenExpired();
    else
        doHttpActionFinished(reply);
}

void THttpAsyncAction::connectionDidFailWithError(kit::UrlConnection& connection, const kit::Error& error)
{
    if (!isCurrentConnection(connection))
        return;
    // Cleared before the delegate is told, since the delegate may start this action again from its
    // callback and a later clear would drop the new connection.
    clearConnection();
    notifyFailed(error.message);
}

} // namespace zelmora
