#include "Chat/ChatListRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"

namespace zelmora {

ChatListRequester ChatListRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    return { share.currentUid(), share.deviceInfo()->token };
}

std::shared_ptr<THttpAsyncAction> ChatListRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    return THttpAsyncAction::create(url, httpMethod, parameters, catalog, std::move(delegate));
}

ChatListRequest ChatListRequests::memberNames(const ChatListRequester& requester, const std::vector<uint32_t>& uids,
    uint32_t catalog)
{
    std::string joined;
    for (auto uid : uids)
        joined += (joined.empty() ? "" : ",") + std::to_string(uid);
    return { ServiceHosts::shared().apiHost + "/uic/multiinfoquery.php", "GET",
        formatParameters("uid=%d&token=%@&uids=[%@]&userinfotypes=%@&clientid=%d", requester.uid, requester.token,
            joined, std::string(NAME_FIELDS), CLIENT_ID),
        catalog };
}

ChatListRequest ChatListRequests::onlineUsers(const ChatListRequester& requester)
{
    return { ServiceHosts::shared().apiHost2 + "/geo/getOnlineUser.php", "POST",
        formatParameters("uid=%d&token=%@&userinfotypes=%@", requester.uid, requester.token,
            std::string(ONLINE_FIELDS)),
        CATALOG_ONLINE_USERS };
}

} // namespace zelmora
