/*
 * Turns mail operations into request descriptions: an address, a method, a parameter string and a
 * catalog number. The requester supplies the member's and device's values, and the box picks the
 * path and the pattern. Nothing is sent while a description is built; action() later makes the
 * asynchronous action from it. The catalog travels along so that the delegate can tell which kind
 * of request an answer belongs to.
 */
#include "Mail/MailRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Modal/DeviceInfo.h"

namespace zelmora {

namespace {

MailRequest mailGet(const char* path, std::string parameters, uint32_t catalog)
{
    return { ServiceHosts::apiUrl(path), "GET", std::move(parameters), catalog };
}

} // namespace

MailRequester MailRequester::current()
{
    // Reads the shared data at the moment of the call; deviceInfo must already be set, as it is
    // dereferenced here.
    const auto& share = ShareData::sharedInstance();
    const auto& device = *share.deviceInfo();
    return { share.currentUid(), device.token, device.channelID, device.appVer };
}

std::shared_ptr<THttpAsyncAction> MailRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    // An object in fields takes precedence, and the parameters string is then not passed on.
    if (fields.is_object())
        return THttpAsyncAction::createWithDicParameters(url, httpMethod, fields, catalog, std::move(delegate));
    return THttpAsyncAction::create(url, httpMethod, parameters, catalog, std::move(delegate));
}

MailRequest MailRequests::count(const MailRequester& r, uint32_t box)
{
    switch (box) {
    // Unread mail is the inbox with order=1 added, not a box type of its own.
    case BOX_UNREAD:
        return mailGet("/msg/listcount.php",
            formatParameters("uid=%d&token=%@&boxtype=inbox&order=1&clientid=%d", r.uid, r.token, CLIENT_ID),
            CATALOG_COUNT);
    case BOX_OUTBOX:
        return mailGet("/msg/listcount.php",
            formatParameters("uid=%d&token=%@&boxtype=outbox&clientid=%d", r.uid, r.token, CLIENT_ID), CATALOG_COUNT);
    case BOX_ADMIN:
        return mailGet("/msg/listadmcount.php",
            formatParameters("uid=%d&token=%@&clientid=%d", r.uid, r.token, CLIENT_ID), CATALOG_COUNT);
    // A box value without a case of its own is counted as the plain inbox. All boxes share one
    // catalog, so the catalog alone does not tell the delegate which box was counted.
    default:
        return mailGet("/msg/listcount.php",
            formatParameters("uid=%d&token=%@&boxtype=inbox&clientid=%d", r.uid, r.token, CLIENT_ID), CATALOG_COUNT);
    }
}

MailRequest MailRequests::page(const MailRequester& r, uint32_t box, uint32_t page)
{
    // Admin mail has its own path and sends no boxtype, so it is handled before the shared
    // patterns.
    if (box == BOX_ADMIN) {
        return mailGet("/msg/listadm.php",
            formatParameters("uid=%d&token=%@&page_size=%d&p=%d&clientid=%d&channelid=%d&filter=1&ver=%@&ad=1", r.uid,
                r.token, PAGE_SIZE, page, CLIENT_ID, r.channelID, r.appVer),
            CATALOG_PAGE);
    }
    // The three patterns share one argument list, so their placeholders must keep the same order
    // and types; a change to one has to be made in all three and in the call below.
    const char* pattern = box == BOX_UNREAD
        ? "uid=%d&token=%@&boxtype=inbox&order=1&page_size=%d&p=%d&clientid=%d&channelid=%d&filter=1&ver=%@&ad=1"
        : box == BOX_OUTBOX
        ? "uid=%d&token=%@&boxtype=outbox&page_size=%d&p=%d&clientid=%d&channelid=%d&filter=1&ver=%@&ad=1"
        : "uid=%d&token=%@&boxtype=inbox&page_size=%d&p=%d&clientid=%d&channelid=%d&filter=1&ver=%@&ad=1";
    return mailGet("/msg/list.php",
        formatParameters(pattern, r.uid, r.token, PAGE_SIZE, page, CLIENT_ID, r.channelID, r.appVer), CATALOG_PAGE);
}

MailRequest MailRequests::read(const MailRequester& r, uint32_t box, const std::string& msgId, uint32_t pageIndex,
    uint32_t num, uint32_t catalog)
{
    // An outbox mail is asked for by its id alone; the other boxes also send the mail's place in
    // the list.
    if (box == BOX_OUTBOX) {
        return mailGet("/msg/showmsg.php",
            formatParameters("uid=%d&msg_id=%@&token=%@&boxtype=outbox&clientid=%d", r.uid, msgId, r.token, CLIENT_ID),
            catalog);
    }
    // Every box but the unread one, admin mail included, uses ORDER_OTHER. Here pagenum carries
    // the page size, while page and num come from the caller, who also picks the catalog.
    int32_t order = box == BOX_UNREAD ? ORDER_UNREAD : ORDER_OTHER;
    return mailGet("/msg/showmsg.php",
        formatParameters("uid=%d&msg_id=%@&token=%@&boxtype=inbox&clientid=%d&page=%d&pagenum=%d&num=%d&order=%d",
            r.uid, msgId, r.token, CLIENT_ID, pageIndex, PAGE_SIZE, num, order),
        catalog);
}

std::string MailRequests::msgidText(const std::vector<std::string>& ids)
{
    // Writes a map from position to id: the ids 7 and 9 give {0:'7',1:'9'}, and an empty list
    // gives {}. Only the first entry goes without a leading comma.
    std::string text = "{";
    for (size_t i = 0; i < ids.size(); ++i)
        text += kit::format(i == 0 ? "%d:'%@'" : ",%d:'%@'", int(i), ids[i]);
    return text + "}";
}

MailRequest MailRequests::deleteMsgs(const MailRequester& r, uint32_t box, const std::string& msgid)
{
    // Takes the ids as ready text under msgid, unlike the single msg_id used for reading. Admin
    // mail is deleted as inbox mail marked adm=1, and any box other than outbox and admin uses the
    // plain inbox pattern.
    const char* pattern = box == BOX_OUTBOX ? "uid=%d&msgid=%@&token=%@&boxtype=outbox&clientid=%d"
        : box == BOX_ADMIN                  ? "uid=%d&msgid=%@&token=%@&boxtype=inbox&adm=1&clientid=%d"
                                            : "uid=%d&msgid=%@&token=%@&boxtype=inbox&clientid=%d";
    return mailGet("/msg/deletemsgs.php", formatParameters(pattern, r.uid, msgid, r.token, CLIENT_ID), CATALOG_DELETE);
}

MailRequest MailRequests::showAdminMail(const MailRequester& r, const std::string& msgId, bool adm)
{
    // The flag changes both the adm=1 parameter and the catalog, so the delegate can tell the two
    // kinds of answer apart although they share a path.
    if (adm) {
        return mailGet("/msg/showmsg.php",
            formatParameters("adm=1&uid=%d&msg_id=%@&token=%@&boxtype=inbox&clientid=%d", r.uid, msgId, r.token,
                CLIENT_ID),
            CATALOG_ADMIN_MAIL);
    }
    return mailGet("/msg/showmsg.php",
        formatParameters("uid=%d&msg_id=%@&token=%@&boxtype=inbox&clientid=%d", r.uid, msgId, r.token, CLIENT_ID),
        CATALOG_ADMIN_MAIL_EX);
}

} // namespace zelmora
