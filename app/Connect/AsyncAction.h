#pragma once

// What every request action shares: one running connection with its received bytes, and the
// renewal of an expired login token. A reply with "retcode" (or, without a numeric one, "code")
// -1025 means the token has expired: the action waits for the one renewal of the process
// (RefreshTokenAsyncAction), which announces its outcome with "ZelmoraTokenStatus"; on success the
// action puts the new token into its parameters and starts again, at most three times in its life.
//
// Ownership: a queue holds its actions; a running connection holds its action until it has
// finished, failed or been cancelled; delegates are held weakly. A stopped action delivers nothing.
//
// Limits: the request builders give each request the limits of its kind (RequestLimits), and a
// download widens them to its own in limitRequest(). Whatever the request's cap, the part of a
// reply kept in memory is read as JSON and stays within the JSON cap: past it the connection is
// cancelled and the action fails as for a network error (DataLengthExceedsMaximum).

#include "Connect/RefreshTokenDelegate.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Object.h"
#include "kit/foundation/Value.h"
#include "kit/net/UrlConnection.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

class RefreshTokenAsyncAction;

class AsyncAction : public kit::Object, public RefreshTokenDelegate, public kit::UrlConnectionDelegate {
public:
    static constexpr const char* kTokenStatusNotification = "ZelmoraTokenStatus";
    static constexpr int kTokenExpiredCode = -1025;
    static constexpr uint32_t kMaxRestarts = 3;

    ~AsyncAction() override;

    virtual void startAction() = 0;
    // No callback follows; a running connection is cancelled and a renewal of this action stopped.
    virtual void stopAction();

    // `retcode` decides when it answers an integer; otherwise `code` does.
    static bool isTokenExpired(const kit::Value& reply);
    // Joins a dictionary as a query: name=value pairs in the dictionary's order, "&" between them,
    // nothing for an empty one. Text values are escaped as parameter values; numbers stay in decimal.
    virtual std::optional<std::string> normalizedRequestParameters(const kit::Value& parameters) const;
    // A JSON object or array; anything else (scalars, text that is no JSON) gives nothing.
    virtual std::optional<kit::Value> JSONObjectWithData(std::string_view data) const;
    // The same, safe on any thread.
    static std::optional<kit::Value> parseJsonReply(std::string_view data);

    // The running connection, which the network backend holds while it runs.
    void setUrlConnection(std::shared_ptr<kit::UrlConnection> connection);

protected:
    AsyncAction() = default;

    // Wiring that needs a shared self; every create() calls it.
    void observeTokenStatus();
    // A fresh buffer and a new connection carrying `request`, limited by limitRequest(); a previous
    // connection is cancelled.
    void startConnection(kit::UrlRequest request);
    // Downloads put their kind's limits on the request the builder made; others keep the builder's.
    virtual void limitRequest(kit::UrlRequest&) const { }
    // Callbacks of a connection that is no longer this action's are ignored.
    bool isCurrentConnection(const kit::UrlConnection& connection) const;
    // The body received, with the connection and buffer cleared.
    std::string takeReceivedData();
    void clearConnection();
    // Counts one restart; false once the restarts are used up.
    bool takeRestart() { return m_tryTimes++ < kMaxRestarts; }
    void letRenewalGo();

    virtual void doTokenExpired();
    virtual void processRefrshToken(const kit::Notification& notification);
    virtual void reStartAction() = 0;
    void refreshTokenSucess() override { reStartAction(); }

    // Keeps the bytes in memory, within the JSON cap.
    void connectionDidReceiveData(kit::UrlConnection& connection, std::string_view data) override;
    // Cancels the connection and reports it failed, as a network error, through the subclass.
    void refuseReply(kit::UrlConnection& connection, const kit::Error& error);

    std::string m_receivedData;

private:
    // Weak: the connection holds this action while it runs, and must not be kept alive by it.
    std::weak_ptr<kit::UrlConnection> m_urlConnection;
    std::shared_ptr<RefreshTokenAsyncAction> m_refreshTokenAction;
    bool m_isWatingForRefreshToken = false;
    uint32_t m_tryTimes = 0;
    kit::ObserverToken m_tokenStatusObserver; // Last: removed first when the action goes away.
};

} // namespace zelmora
