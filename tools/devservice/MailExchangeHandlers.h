#pragma once

// The exchange of site mail between the signed-in member and one other member, on the main API
// host, over the site-mail table of MailHandlers. Both carry uid, token and another_uid.
//
//   /msg/chat.php                 -> {"retcode":1,"msg_list":[...]}: every mail between the two,
//                                    newest first, with msg_id, from_uid, to_uid, subject, content,
//                                    send_time and voicemsg 0
//   /app.php action=chat          fun=chat_list -> {"retcode","list":[...]} with the same entries
//                                    under msgid: retcode 2 when the two never wrote, -1 while mail
//                                    of the other member waits for a stamp (its content left
//                                    empty), else 1
//
// Mail deleted by the member from its own box is left out.

#include "tools/devservice/Database.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>
#include <vector>

namespace devservice {

class MailExchangeHandlers {
public:
    static constexpr int NO_EXCHANGE = 2;
    static constexpr int LOCKED = -1;

    MailExchangeHandlers(ServiceContext& context, Database& database)
        : m_context(context)
        , m_database(database)
    {
    }

    void install(HostServer& api);

private:
    struct Entry;

    void history(Exchange& exchange);
    void chatList(Exchange& exchange);
    std::vector<Entry> between(std::int64_t uid, std::int64_t other);

    ServiceContext& m_context;
    Database& m_database;
};

} // namespace devservice
