/*
 * Serves two views of the mail two members have sent each other. Both admit the asker through
 * TokenGate, load the rows with between() and turn them into JSON with Entry::json. They differ in
 * the name of the id field, and the chat list also derives its retcode from the entries.
 */
#include "tools/devservice/MailExchangeHandlers.h"

#include "tools/devservice/TokenGate.h"

namespace devservice {

struct MailExchangeHandlers::Entry {
    std::int64_t id = 0;
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::string subject;
    std::string content;
    std::int64_t sentAt = 0;
    bool locked = false;

    // Content is blanked only when the entry is locked and the caller asks for hiding; the subject
    // and send time go out either way.
    kit::Value json(const char* idKey, bool hideLocked) const
    {
        return { { idKey, std::to_string(id) }, { "from_uid", from }, { "to_uid", to }, { "subject", subject },
            { "content", locked && hideLocked ? std::string() : content }, { "send_time", sentAt }, { "voicemsg", 0 } };
    }
};

void MailExchangeHandlers::install(HostServer& api)
{
    api.route("/msg/chat.php", [this](Exchange& exchange) { history(exchange); });
    api.routeAction("/app.php", "chat", [this](Exchange& exchange) {
        if (exchange.value("fun") == "chat_list")
            return chatList(exchange);
        exchange.replyJson({ { "retcode", 0 }, { "msg", "unknown fun" } });
    });
}

std::vector<MailExchangeHandlers::Entry> MailExchangeHandlers::between(std::int64_t uid, std::int64_t other)
{
    std::vector<Entry> entries;
    auto lock = m_database.lock();
    // A mail has one deletion flag per side, so the asker's own mail is tested by sender_deleted
    // and the other member's by receiver_deleted. What one side deleted stays visible to the
    // other. The id settles the order of mails sent in the same second.
    auto select = m_database.prepare(
        "SELECT id, from_uid, to_uid, subject, content, sent_at, read_free FROM site_mail "
        "WHERE (from_uid = ?1 AND to_uid = ?2 AND sender_deleted = 0) "
        "OR (from_uid = ?2 AND to_uid = ?1 AND receiver_deleted = 0) ORDER BY sent_at DESC, id DESC");
    select.bindInt(1, uid).bindInt(2, other);
    while (select.step()) {
        Entry entry { select.integer(0), select.integer(1), select.integer(2), select.text(3), select.text(4),
            select.integer(5), false };
        // Locking applies to incoming mail: a row with read_free 0 is locked for its recipient,
        // but not when its sender reads it.
        entry.locked = entry.to == uid && select.integer(6) == 0;
        entries.push_back(std::move(entry));
    }
    return entries;
}

void MailExchangeHandlers::history(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    kit::Value list = kit::Value::array();
    for (const auto& entry : between(*uid, exchange.integer("another_uid", 0)))
        list.push_back(entry.json("msg_id", false));
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" }, { "msg_list", list } });
}

void MailExchangeHandlers::chatList(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    auto entries = between(*uid, exchange.integer("another_uid", 0));
    if (entries.empty())
        return exchange.replyJson({ { "retcode", NO_EXCHANGE }, { "msg", "" }, { "list", kit::Value::array() } });
    bool locked = false;
    kit::Value list = kit::Value::array();
    for (const auto& entry : entries) {
        // One locked entry is enough to make the retcode LOCKED, yet the loop goes on so that the
        // list stays complete.
        locked = locked || entry.locked;
        list.push_back(entry.json("msgid", true));
    }
    exchange.replyJson({ { "retcode", locked ? LOCKED : 1 }, { "msg", "" }, { "list", list } });
}

} // namespace devservice
