#pragma once

// The customer service on the main API host: a member's message to the service is taken as
// feedback, and the service's answers come back as administrator mail.
//
//   /javaapi/api_feedback.php  uid, token, text (client_type, channelId, versionId are recorded)
//                              -> {"retcode":1}; the service's thanks wait as a mail at once
//   /msg/listadm.php           uid, token, mintime (seconds since 1970, decimals allowed),
//                              page_size (at most 50), p -> {"retcode":1,"msg_list":[{"msg_id",
//                              "send_time", "user_info_detail", "nickname", "to_status" (1 read)}]},
//                              the mails sent after mintime, newest first
//
// A new data folder has one welcome mail waiting for the demo account.

#include "tools/devservice/Database.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>
#include <string>

namespace devservice {

class ServiceMailHandlers {
public:
    static constexpr int EMPTY_TEXT = -2;
    static constexpr std::size_t MAX_TEXT_LENGTH = 2000;
    static constexpr std::int64_t MAX_PAGE_SIZE = 50;
    static constexpr const char* SERVICE_NICKNAME = "Zelmora Service";

    ServiceMailHandlers(ServiceContext& context, Database& database)
        : m_context(context)
        , m_database(database)
    {
    }

    [[nodiscard]] kit::Status prepare();
    void install(HostServer& api);

private:
    void feedback(Exchange& exchange);
    void listMails(Exchange& exchange);
    bool addMail(std::int64_t to, std::int64_t sentAt, const std::string& detail);

    ServiceContext& m_context;
    Database& m_database;
};

} // namespace devservice
