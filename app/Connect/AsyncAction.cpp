/*
 * Runs one request at a time for its subclasses and takes it up again once the login token is
 * renewed. Bytes of the current connection gather in m_receivedData until takeReceivedData hands
 * them over and forgets the connection. doTokenExpired sets the waiting flag and starts the
 * renewal, whose announced outcome comes back through processRefrshToken. observeTokenStatus must
 * have run by then, or the outcome goes unheard.
 */
#include "Connect/AsyncAction.h"

#include "Connect/RefreshTokenAsyncAction.h"
#include "Connect/RequestLimits.h"
#include "Connect/TMutableURLRequest.h"
#include "Extends/NSDictionary+Additions.h"

#include "kit/net/UrlError.h"
#include "kit/net/UrlEscaping.h"

namespace zelmora {

AsyncAction::~AsyncAction()
{
    if (m_refreshTokenAction)
        m_refreshTokenAction->stopAction();
}

void AsyncAction::stopAction()
{
    m_isWatingForRefreshToken = false; // A stopped action must not be restarted by a later renewal.
    if (m_refreshTokenAction)
        m_refreshTokenAction->stopAction();
    if (auto connection = m_urlConnection.lock())
        connection->cancel();
    clearConnection();
}

bool AsyncAction::isTokenExpired(const kit::Value& reply)
{
    for (const char* key : { "retcode", "code" }) {
        if (const kit::Value* entry = kit::findValue(reply, key)) {
            // The first integer found ends the search: retcode 0 beside code -1025 gives false. An
            // entry that yields no integer lets the loop go on to the next key.
            if (auto number = kit::intValue(*entry))
                return *number == kTokenExpiredCode;
        }
    }
    return false;
}

std::optional<std::string> AsyncAction::normalizedRequestParameters(const kit::Value& parameters) const
{
    if (!parameters.is_object() || parameters.empty())
        return std::nullopt;
    std::string query;
    for (const auto& [name, value] : parameters.items()) {
        // The separator goes before each pair but the first, so {"a": 5, "b": 7} becomes a=5&b=7
        // with no "&" left over.
        if (!query.empty())
            query += '&';
        std::string text = TMutableURLRequest::textForm(value);
        query.append(name).append("=").append(value.is_string() ? kit::url::escapeParameterValue(text) : text);
    }
    return query;
}

std::optional<kit::Value> AsyncAction::JSONObjectWithData(std::string_view data) const
{
    return parseJsonReply(data);
}

std::optional<kit::Value> AsyncAction::parseJsonReply(std::string_view data)
{
    auto parsed = kit::parseJson(data);
    if (!parsed || !(parsed->is_object() || parsed->is_array()))
        return std::nullopt;
    return parsed;
}

void AsyncAction::setUrlConnection(std::shared_ptr<kit::UrlConnection> connection)
{
    auto previous = m_urlConnection.lock();
    // Setting the same connection again must not cancel it.
    if (previous && previous != connection)
        previous->cancel();
    m_urlConnection = connection;
}

void AsyncAction::observeTokenStatus()
{
    m_tokenStatusObserver = kit::NotificationCenter::defaultCenter().addObserver(kTokenStatusNotification,
        [weak = weakSelf<AsyncAction>()](const kit::Notification& notification) {
            if (auto self = weak.lock())
                self->processRefrshToken(notification);
        });
}

void AsyncAction::startConnection(kit::UrlRequest request)
{
    m_receivedData.clear();
    // Last chance to change the limits, since the request is moved into the connection next.
    limitRequest(request);
    setUrlConnection(kit::UrlConnection::create(std::move(request), sharedSelf<AsyncAction>()));
}

bool AsyncAction::isCurrentConnection(const kit::UrlConnection& connection) const
{
    return m_urlConnection.lock().get() == &connection;
}

std::string AsyncAction::takeReceivedData()
{
    // Moved out first, because clearConnection empties the buffer.
    std::string data = std::move(m_receivedData);
    clearConnection();
    return data;
}

void AsyncAction::clearConnection()
{
    m_urlConnection.reset();
    m_receivedData.clear();
}

void AsyncAction::letRenewalGo()
{
    m_refreshTokenAction.reset();
}

void AsyncAction::doTokenExpired()
{
    m_isWatingForRefreshToken = true;
    if (!m_refreshTokenAction)
        m_refreshTokenAction = RefreshTokenAsyncAction::create();
    auto renewal = m_refreshTokenAction; // Its outcome may arrive at once and stop this action.
    renewal->startAction();
}

void AsyncAction::processRefrshToken(const kit::Notification& notification)
{
    // The notice reaches every observing action; those not waiting for a renewal ignore it.
    if (!m_isWatingForRefreshToken)
        return;
    // Cleared before the outcome is handled: a restart may find the token expired again and set
    // the flag anew, which a later reset would undo.
    m_isWatingForRefreshToken = false;
    auto keepAlive = sharedSelf<AsyncAction>(); // The delegate may release this action.
    // A notice without "Status" counts as a failure.
    if (getIntValueForKey(notification.userInfo, "Status", 0) != 0)
        refreshTokenSucess();
    else
        refreshTokenFailed(getStringValueForKey(notification.userInfo, "error", ""));
}

void AsyncAction::connectionDidReceiveData(kit::UrlConnection& connection, std::string_view data)
{
    if (!isCurrentConnection(connection))
        return;
    // Checked before appending, so the buffer does not grow past the cap even for one large chunk.
    if (m_receivedData.size() + data.size() > RequestLimits::of(RequestLimits::Kind::Json).replyBytes)
        return refuseReply(connection, kit::makeUrlError(kit::UrlErrorCode::DataLengthExceedsMaximum));
    m_receivedData.append(data);
}

void AsyncAction::refuseReply(kit::UrlConnection& connection, const kit::Error& error)
{
    auto keepAlive = sharedSelf<AsyncAction>(); // The cancelled connection lets go of this action.
    connection.cancel();
    // m_urlConnection still names this connection, so overrides that test isCurrentConnection
    // handle the failure as their own.
    connectionDidFailWithError(connection, error);
}

} // namespace zelmora
