#pragma once

// The requests of the mail boxes, all GET on the API host with client id 11:
//
//   2        /msg/listcount.php     the count of a box: uid, token, boxtype (inbox, inbox&order=1 for
//                                   the unread mail, outbox); /msg/listadmcount.php for the
//                                   administrator box
//   1        /msg/list.php          a page of 15: uid, token, boxtype, page_size, p, channelid, ver,
//                                   filter=1, ad=1; /msg/listadm.php for the administrator box
//   100+row  /msg/showmsg.php       one mail of a list
//   3        /msg/deletemsgs.php    msgid={0:'a',1:'b'} and the box
//   1, 2     /msg/showmsg.php       the administrator reader, with and without adm=1
//
// Every text goes in escaped as a value (the msgid list text too); the service decodes them back.

#include "kit/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class THttpAsyncAction;
class THttpAsyncActionDelegate;

// Who asks, read once from the shared state.
struct MailRequester {
    uint32_t uid = 0;
    std::string token;
    uint32_t channelID = 1;
    std::string appVer;

    static MailRequester current();
};

struct MailRequest {
    std::string url;
    std::string httpMethod;
    std::string parameters;
    uint32_t catalog = 0;
    kit::Value fields = nullptr; // A dictionary goes as multipart form fields instead of `parameters`.

    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

class MailRequests {
public:
    // Boxes of the lists.
    static constexpr uint32_t BOX_UNREAD = 0;
    static constexpr uint32_t BOX_INBOX = 1;
    static constexpr uint32_t BOX_OUTBOX = 2;
    static constexpr uint32_t BOX_ADMIN = 3;

    static constexpr uint32_t CATALOG_PAGE = 1;
    static constexpr uint32_t CATALOG_COUNT = 2;
    static constexpr uint32_t CATALOG_DELETE = 3;
    static constexpr uint32_t CATALOG_READ_BASE = 100;
    static constexpr uint32_t CATALOG_ADMIN_MAIL = 1;
    static constexpr uint32_t CATALOG_ADMIN_MAIL_EX = 2;

    static constexpr int32_t CLIENT_ID = 11;
    static constexpr uint32_t PAGE_SIZE = 15;
    static constexpr int32_t ORDER_UNREAD = 20;
    static constexpr int32_t ORDER_OTHER = 19;

    static MailRequest count(const MailRequester& requester, uint32_t box);
    static MailRequest page(const MailRequester& requester, uint32_t box, uint32_t page);
    // `num` is the row's place in the list, `pageIndex` the last page loaded.
    static MailRequest read(const MailRequester& requester, uint32_t box, const std::string& msgId, uint32_t pageIndex,
        uint32_t num, uint32_t catalog);
    static MailRequest deleteMsgs(const MailRequester& requester, uint32_t box, const std::string& msgid);
    // "{0:'a',1:'b'}": one entry per id, counted from 0.
    static std::string msgidText(const std::vector<std::string>& ids);
    static MailRequest showAdminMail(const MailRequester& requester, const std::string& msgId, bool adm);
    // Pages of a box for a count: 15 to a page, a remainder adding one.
    static uint32_t pagesForCount(uint32_t count) { return count / PAGE_SIZE + (count % PAGE_SIZE ? 1 : 0); }
};

} // namespace zelmora
