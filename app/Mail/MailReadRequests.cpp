#include "Mail/MailReadRequests.h"

#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"

namespace zelmora {

namespace {

MailRequest mailReadGet(const char* path, std::string parameters, uint32_t catalog)
{
    return { ServiceHosts::shared().apiHost + path, "GET", std::move(parameters), catalog };
}

MailRequest blacklist(const char* pattern, const MailRequester& r, uint32_t correspondent, uint32_t catalog)
{
    return mailReadGet("/relation/http_blacklist.php", formatParameters(pattern, r.uid, correspondent, r.token),
        catalog);
}

} // namespace

MailRequest MailReadRequests::profile(const MailRequester& r, uint32_t correspondent)
{
    return mailReadGet("/uic/infoquery.php",
        formatParameters("q_uid=%d&userinfotypes=%@&token=%@&uid=%d&ifself=0&clientid=%d", correspondent, PROFILE_CODES,
            r.token, r.uid, MailRequests::CLIENT_ID),
        CATALOG_PROFILE);
}

MailRequest MailReadRequests::history(const MailRequester& r, uint32_t correspondent)
{
    return mailReadGet("/msg/chat.php",
        formatParameters("uid=%d&another_uid=%d&token=%@&clientid=%d", r.uid, correspondent, r.token,
            MailRequests::CLIENT_ID),
        CATALOG_HISTORY);
}

MailRequest MailReadRequests::exchange(const MailRequester& r, uint32_t member)
{
    return mailReadGet("/app.php",
        formatParameters("action=chat&fun=chat_list&uid=%d&another_uid=%d&token=%@", r.uid, member, r.token),
        CATALOG_HISTORY);
}

MailRequest MailReadRequests::lockedMail(const MailRequester& r, const std::string& msgId)
{
    return mailReadGet("/msg/showmsg.php",
        formatParameters("uid=%d&msg_id=%@&token=%@&boxtype=inbox&clientid=%d", r.uid, msgId, r.token,
            MailRequests::CLIENT_ID),
        CATALOG_LOCKED_MAIL);
}

MailRequest MailReadRequests::blockState(const MailRequester& r, uint32_t correspondent)
{
    return blacklist("uid=%d&type=isblack&black_uid=%d&mod=0&token=%@", r, correspondent, CATALOG_BLOCK_STATE);
}

MailRequest MailReadRequests::block(const MailRequester& r, uint32_t correspondent)
{
    return blacklist("uid=%d&type=add&black_uid=%d&mod=0&token=%@", r, correspondent, CATALOG_BLOCK);
}

MailRequest MailReadRequests::unblock(const MailRequester& r, uint32_t correspondent)
{
    return blacklist("uid=%d&type=delete&black_uid=%d&mod=0&token=%@", r, correspondent, CATALOG_UNBLOCK);
}

MailRequest MailReadRequests::reply(const MailRequester& r, uint32_t correspondent, const std::string& content,
    const std::string& replyMsgId)
{
    kit::Value fields = { { "from", std::to_string(r.uid) }, { "to", std::to_string(correspondent) },
        { "subject", REPLY_SUBJECT }, { "content", content }, { "token", r.token },
        { "clientid", std::to_string(MailRequests::CLIENT_ID) }, { "src", REPLY_SRC } };
    if (!replyMsgId.empty())
        fields["reply_msg_id"] = replyMsgId;
    MailRequest request { ServiceHosts::shared().apiHost + "/msg/dosend.php", "POST", {}, CATALOG_REPLY };
    request.fields = std::move(fields);
    return request;
}

} // namespace zelmora
