/*
 * Builds the two chat list requests as plain ChatRequest values and sends nothing itself. A caller
 * takes a ChatListRequester snapshot of the shared state and passes it in; each builder joins a
 * host from ServiceHosts with its path, formats the parameters and hands both to listTextRequest,
 * which fills in the request.
 */
#include "Chat/ChatListRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"

namespace zelmora {

namespace {

constexpr const char* kMemberNamesPath = "/uic/multiinfoquery.php";
constexpr const char* kOnlineUsersPath = "/geo/getOnlineUser.php";

ChatRequest listTextRequest(std::string url, const char* httpMethod, std::string parameters, uint32_t catalog)
{
    ChatRequest request;
    request.url = std::move(url);
    request.httpMethod = httpMethod;
    request.parameters = std::move(parameters);
    request.catalog = catalog;
    return request;
}

} // namespace

ChatListRequester ChatListRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    return { share.currentUid(), share.deviceInfo()->token };
}

ChatRequest ChatListRequests::memberNames(const ChatListRequester& requester, const std::vector<uint32_t>& uids,
    uint32_t catalog)
{
    // The comma goes in front of each uid but the first, so 7 and 9 give "7,9" and an empty list
    // gives "".
    std::string joined;
    for (auto uid : uids)
        joined += (joined.empty() ? "" : ",") + std::to_string(uid);
    // The format supplies the brackets around the uids, while NAME_FIELDS carries its own.
    return listTextRequest(ServiceHosts::shared().apiHost + kMemberNamesPath, "GET",
        formatParameters("uid=%d&token=%@&uids=[%@]&userinfotypes=%@&clientid=%d", requester.uid, requester.token,
            joined, std::string(NAME_FIELDS), CLIENT_ID),
        catalog);
}

ChatRequest ChatListRequests::onlineUsers(const ChatListRequester& requester)
{
    return listTextRequest(ServiceHosts::shared().apiHost2 + kOnlineUsersPath, "POST",
        formatParameters("uid=%d&token=%@&userinfotypes=%@", requester.uid, requester.token,
            std::string(ONLINE_FIELDS)),
        CATALOG_ONLINE_USERS);
}

} // namespace zelmora
