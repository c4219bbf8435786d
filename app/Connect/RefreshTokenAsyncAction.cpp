/*
 * Signs on again with the stored credentials and reports the outcome as a token status
 * notification. startAction() claims a process-wide mark, builds the parameters and opens the
 * connection, whose callbacks gather the reply. An accepted reply stores its token in the shared
 * device info and ends in DoActionSucess(); a refused or failed one ends in doActionFailed(). Both
 * free the mark before they post, as does stopAction() for the renewal that holds it.
 */
#include "Connect/RefreshTokenAsyncAction.h"

#include "Common/ShareData.h"
#include "Connect/AsyncAction.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/TMutableURLRequest.h"
#include "Connect/ZelmoraEncrypt.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/ClientId.h"
#include "Modal/LoginType.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

constexpr const char* kRefreshSignOnPath = "/sign/signoninfo.php";

// The renewal whose request is in flight; only compared, never followed.
const RefreshTokenAsyncAction* s_markOwner = nullptr;

void postTokenStatus(kit::Value userInfo)
{
    kit::NotificationCenter::defaultCenter().post(AsyncAction::kTokenStatusNotification, nullptr, std::move(userInfo));
}

} // namespace

std::shared_ptr<RefreshTokenAsyncAction> RefreshTokenAsyncAction::create()
{
    return std::make_shared<RefreshTokenAsyncAction>(Private {});
}

RefreshTokenAsyncAction::~RefreshTokenAsyncAction()
{
    // A renewal destroyed while it holds the mark frees it here without posting. Otherwise
    // isRefreshing() would stay true and later calls of startAction() would return at once.
    if (s_markOwner == this)
        s_markOwner = nullptr;
}

bool RefreshTokenAsyncAction::isRefreshing()
{
    return s_markOwner != nullptr;
}

void RefreshTokenAsyncAction::startAction()
{
    // This also stops a second start of the renewal that holds the mark; its running request goes
    // on.
    if (s_markOwner)
        return;
    // Claimed before the parameters are checked, so the failure below leaves through
    // doActionFailed(), which frees it again.
    s_markOwner = this;
    auto parameters = signOnParameters();
    if (!parameters)
        return doActionFailed("");
    // Also empties the reply buffer, so the new reply does not begin with bytes of an earlier one.
    cancelConnection();
    auto request = TMutableURLRequest::requestPost(ServiceHosts::shared().apiHost + kRefreshSignOnPath, *parameters);
    m_urlConnection = kit::UrlConnection::create(std::move(request), sharedSelf<RefreshTokenAsyncAction>());
}

void RefreshTokenAsyncAction::stopAction()
{
    cancelConnection();
    if (s_markOwner != this)
        return; // A renewal that never sent its request leaves the mark to the one in flight.
    // Freed before the post, so a listener that starts a renewal during the notification is not
    // turned away by the mark.
    releaseMark();
    postTokenStatus({ { "Status", 0 }, { "error", kit::localized("connect_err") } });
}

// Nothing when the stored credentials cannot sign on.
std::optional<std::string> RefreshTokenAsyncAction::signOnParameters() const
{
    const auto& share = ShareData::sharedInstance();
    const DeviceInfo& device = *share.deviceInfo();
    // Login types other than Account sign on by user id and send the stored password unchanged;
    // Account sends the name and the SHA-1 hash of the password.
    if (device.loginType != LoginType::Account) {
        uint32_t uid = share.currentUid();
        if (uid == 0 || device.password.empty())
            return std::nullopt;
        // The stored password of an open-identity sign-on is already the digest the service gave.
        return formatParameters("uid=%d&md5pass=%@&logmod=1&channel=%d&ver=%@&deviceid=%@&reallogin=0&clientid=%d"
                                "&logtype=openid",
            uid, device.password, device.channelID, device.appVer, share.deviceID(), kClientId);
    }
    // The name goes out in lower case: "Anna" is sent as "anna".
    std::string account = kit::text::toLowerAscii(device.account);
    if (account.empty() || device.password.empty())
        return std::nullopt;
    return formatParameters("name=%@&password=%@&logmod=1&channel=%d&ver=%@&deviceid=%@&reallogin=0&clientid=%d",
        account, ZelmoraEncrypt::sha1Hash(device.password), device.channelID, device.appVer, share.deviceID(),
        kClientId);
}

void RefreshTokenAsyncAction::DoActionSucess()
{
    releaseMark();
    postTokenStatus({ { "Status", 1 } });
}

void RefreshTokenAsyncAction::doActionFailed(const std::string& err)
{
    releaseMark();
    postTokenStatus({ { "Status", 0 }, { "error", err } });
}

void RefreshTokenAsyncAction::releaseMark()
{
    if (s_markOwner == this)
        s_markOwner = nullptr;
}

bool RefreshTokenAsyncAction::isCurrentConnection(const kit::UrlConnection& connection) const
{
    // After a reset the weak pointer locks to null, which equals no connection's address, so late
    // callbacks of a dropped connection are ignored.
    return m_urlConnection.lock().get() == &connection;
}

void RefreshTokenAsyncAction::cancelConnection()
{
    if (auto connection = m_urlConnection.lock())
        connection->cancel();
    m_urlConnection.reset();
    m_valueData.clear();
}

void RefreshTokenAsyncAction::connectionDidReceiveData(kit::UrlConnection& connection, std::string_view data)
{
    if (isCurrentConnection(connection))
        m_valueData.append(data);
}

void RefreshTokenAsyncAction::connectionDidFinishLoading(kit::UrlConnection& connection)
{
    if (!isCurrentConnection(connection))
        return;
    // Parsed before the buffer is cleared. A body that is not JSON becomes null, gives retcode 0
    // and fails with the "refresh_err_0" text.
    auto reply = kit::parseJson(m_valueData).value_or(kit::Value());
    m_urlConnection.reset();
    m_valueData.clear();
    int retcode = getIntValueForKey(reply, "retcode", 0); // A reply that is no dictionary counts as 0.
    if (retcode != 1)
        return doActionFailed(kit::localized(kit::format("refresh_err_%d", retcode)));
    // Stored before success is posted, because a waiting action that restarts on the notification
    // reads the token from here.
    ShareData::sharedInstance().deviceInfo()->token = getWholeStringValueForKey(reply, "token", "");
    DoActionSucess();
}

void RefreshTokenAsyncAction::connectionDidFailWithError(kit::UrlConnection& connection, const kit::Error& error)
{
    if (!isCurrentConnection(connection))
        return;
    m_urlConnection.reset();
    m_valueData.clear();
    doActionFailed(error.message);
}

} // namespace zelmora
