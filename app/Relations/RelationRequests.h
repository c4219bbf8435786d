#pragma once

// The requests of the relation lists, all GET on the main API host:
//
//   1    /relation/get_wholookme_info.php  the visitors: uid, token, userinfotypes, clientid=11
//   2    /msg/dosend_more.php              greets several members at once: from, to ("{0:'101',1:'202'}"),
//                                          withtype=1, token, clientid=11, src=2, or with the member's own
//                                          text: from, to, subject=sent_from_iphone, content, token, ...
//   1    /app.php action=attention         fun=list: one page of 13 followed members (p, page_size,
//                                          usertype, ver, clientid=11, order=1); fun=stop: the blacklist
//   100  /relation/http_blacklist.php      type=delete: unblocks black_uid
//   1    /app.php action=onlinetellme      fun=listonline: the members with an online reminder
//   100  /app.php action=onlinetellme      fun=discardonline: ends the reminder of discarduid
//   101+ /uic/multiinfoquery.php           the profile details of up to 20 members (uids=[...])
//   101  /app.php action=attentionNew       on the second API host; fun=dynamicinfo: one page of 13
//                                          activities of followed members (code=9, p, page_size, lang)
//   100  /msg/send.php                     whether a mail may be written to a member: from, to, token,
//                                          clientid=11, lang, src, lang (sent twice)
//   0    /mobile/get_relation_charm.php    one page of 13 contacts: uid, token, page, pagenum
//
// Every text value, the member's own greeting among them, is escaped as one parameter value.

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

class THttpAsyncAction;
class THttpAsyncActionDelegate;

// Who asks, read once from the shared state.
struct RelationRequester {
    uint32_t uid = 0; // 0 while nobody is signed in: the lists then ask for nothing.
    std::string token;
    std::string appVer;
    bool systemGreeting = true;          // The match setting: greet with the service's text.
    std::optional<std::string> greeting; // The member's own greeting text otherwise.
    std::string appLang;
    std::string preferredLanguage; // The first of the device's preferred languages.

    static RelationRequester current();
};

struct RelationRequest {
    std::string url;
    std::string parameters;
    uint32_t catalog = 0;

    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

class RelationRequests {
public:
    static constexpr uint32_t CATALOG_LIST = 1;
    static constexpr uint32_t CATALOG_CONTACTS = 0;
    static constexpr uint32_t CATALOG_GROUP_GREETING = 2;
    static constexpr uint32_t CATALOG_REMOVE = 100;
    // The first group of member details; each further group of 20 takes the next number.
    static constexpr uint32_t CATALOG_DETAILS = 101;
    static constexpr uint32_t CATALOG_ACTIVITY = 101;
    static constexpr uint32_t CATALOG_MAIL_PERMISSION = 100;
    static constexpr int FOCUS_PAGE_SIZE = 13;
    static constexpr int CONTACTS_PAGE_SIZE = 13;
    static constexpr size_t DETAILS_GROUP_SIZE = 20;

    static RelationRequest whoLookMe(const RelationRequester& requester);
    static RelationRequest groupGreeting(const RelationRequester& requester, const std::vector<std::string>& uids);
    // "{0:'101',1:'202'}": the recipients as the group greeting names them.
    static std::string recipientList(const std::vector<std::string>& uids);

    static RelationRequest focusPage(const RelationRequester& requester, int page);
    static RelationRequest activityPage(const RelationRequester& requester, int page);
    // `src` is the mail source of the asking screen's entrance code.
    static RelationRequest mailPermission(const RelationRequester& requester, uint32_t toUid, unsigned src);
    static RelationRequest blacklist(const RelationRequester& requester);
    static RelationRequest unblock(const RelationRequester& requester, uint32_t blackUid);
    static RelationRequest reminders(const RelationRequester& requester);
    static RelationRequest endReminder(const RelationRequester& requester, uint32_t discardUid);
    static RelationRequest contactsPage(const RelationRequester& requester, int page);
    static RelationRequest memberDetails(const RelationRequester& requester, const std::vector<std::string>& uids,
        uint32_t catalog);
};

} // namespace zelmora
