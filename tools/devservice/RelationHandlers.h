#pragma once

// The relation lists on the main API host, over RelationStore:
//
//   /app.php action=attention      fun=add (add_uid) / fun=del (friend_uid) follow and unfollow;
//                                  fun=list: a page (p, page_size) of the followed members with
//                                  countnum; fun=stop: the blocked members keyed by uid
//   /app.php action=onlinetellme   fun=addonline (touid) / fun=discardonline (discarduid);
//                                  fun=listonline: the members with a reminder keyed by uid, with num
//   /relation/http_blacklist.php   type=isblack: retcode 1 when black_uid is blocked, else 0;
//                                  type=add blocks black_uid (-1 when it already is); type=delete
//                                  unblocks it (-1 when it is not)
//   /relation/get_wholookme_info.php  six demo visitors of the other sex with visit times
//   /uic/multiinfoquery.php        the profiles of the members in uids=[...]
//   /msg/dosend_more.php           a greeting to every member of to={0:'101',...}; sucnum counts
//                                  the members that exist
//   /mobile/get_relation_charm.php a page (page, pagenum) of the members of the other sex one has
//                                  had contact with, with total
//
// Reports about members go to ReportHandlers, installed with these.
//
// Lists carry the profile codes asked for in `usertype` / `userinfotypes`.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/RelationStore.h"
#include "tools/devservice/ReportHandlers.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>

namespace devservice {

class RelationHandlers {
public:
    static constexpr int ALREADY = -1;
    static constexpr int SAME_SEX = -3;
    static constexpr int VISITORS = 6;

    RelationHandlers(ServiceContext& context, RelationStore& relations)
        : m_context(context)
        , m_relations(relations)
        , m_reportHandlers(context)
    {
    }

    void install(HostServer& api);

private:
    void attention(Exchange& exchange);
    void follow(Exchange& exchange, std::int64_t viewer, bool add);
    void focusList(Exchange& exchange, std::int64_t viewer);
    void blacklist(Exchange& exchange, std::int64_t viewer);
    void blacklistChange(Exchange& exchange);
    void onlineTellMe(Exchange& exchange);
    void remind(Exchange& exchange, std::int64_t viewer, bool add);
    void reminders(Exchange& exchange, std::int64_t viewer);
    void whoLookMe(Exchange& exchange);
    void multiInfo(Exchange& exchange);
    void groupGreeting(Exchange& exchange);
    void contacts(Exchange& exchange);
    // The member's profile under the codes asked for in `codesKey`; null for no such member.
    kit::Value profile(Exchange& exchange, std::int64_t uid, const char* codesKey);

    ServiceContext& m_context;
    RelationStore& m_relations;
    ReportHandlers m_reportHandlers;
};

} // namespace devservice
