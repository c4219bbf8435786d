#pragma once

// The site-mail boxes of the stand-in on the main API host. Every request carries uid and token.
//
//   /msg/listcount.php    boxtype (inbox, outbox), order=1 for unread mail only -> {"retcode":1,"count"}
//   /msg/list.php         boxtype, order, page_size (at most 50), p, ad=1 -> {"retcode":1,"msg_list":[...]},
//                         newest first; the first inbox page carries the service's ad row (msg_type 9)
//   /msg/showmsg.php      msg_id, boxtype -> the mail's from_uid, subject and content, marked read;
//                         mail that costs a stamp takes one (-8 when none is left), after which all
//                         mail of that sender is free; adm=1 reads the customer-service mail instead
//   /msg/deletemsgs.php   msgid={0:'12',1:'13'}, boxtype -> {"retcode":1}; ids not in the member's
//                         box refuse the whole request (-1), nothing is deleted then
//
// Mail written through /msg/dosend.php and voice mail through /soundmsg/send.php come in through
// deliver(). A new data folder gives the demo account an inbox of members' mail (three unread, one of them
// from a service account and one that costs a stamp) and an outbox of two.

#include "tools/devservice/Database.h"
#include "tools/devservice/GreetingStore.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devservice {

class MailHandlers {
public:
    static constexpr std::int64_t MAX_PAGE_SIZE = 50;
    static constexpr std::int64_t SERVICE_ACCOUNT = 7508;
    static constexpr int NO_STAMP = -8;
    static constexpr const char* AD_ID = "ad-mail-1";
    static constexpr std::size_t SUBJECT_LENGTH = 30;

    MailHandlers(ServiceContext& context, Database& database, GreetingStore& greetings)
        : m_context(context)
        , m_database(database)
        , m_greetings(greetings)
    {
    }

    [[nodiscard]] kit::Status prepare();
    void install(HostServer& api);

    // A mail written by `from` to `to` lands in both boxes; a demo member answers it at once in the
    // writer's inbox. False when it could not be stored.
    bool deliver(std::int64_t from, std::int64_t to, const std::string& content);

    // The ids of "{0:'a',1:'b'}"; none when the text is not of that form.
    static std::optional<std::vector<std::string>> parseMsgidText(std::string_view text);

private:
    struct StoredMail;

    void count(Exchange& exchange);
    void list(Exchange& exchange);
    void show(Exchange& exchange);
    void showServiceMail(Exchange& exchange, std::int64_t uid);
    void remove(Exchange& exchange);
    kit::Status seed();
    bool addMail(std::int64_t from, std::int64_t to, const std::string& subject, const std::string& content,
        std::int64_t sentAt, int toStatus, int readFree, int rudeType);
    bool answersMail(std::int64_t member) const;
    std::optional<StoredMail> find(std::int64_t uid, const std::string& msgId, bool outbox);
    kit::Value rowOf(const StoredMail& mail, bool outbox);

    ServiceContext& m_context;
    Database& m_database;
    GreetingStore& m_greetings;
};

} // namespace devservice
