/*
 * Takes members' messages into `service_feedback` and hands out the service's answers from
 * `service_mail`, two tables of one database. `prepare` creates the tables and so has to succeed
 * before the routes are used. Both handlers pass the token gate first and work for the uid it
 * returns. Mails are written through `addMail`, which takes the database lock itself, so its
 * callers let go of theirs first.
 */
#include "tools/devservice/ServiceMailHandlers.h"

#include "tools/devservice/TokenGate.h"

#include <algorithm>
#include <cstdlib>

namespace devservice {

namespace {

constexpr const char* kWelcome = "Welcome to Zelmora! Write to us here whenever you need help: we answer within a day.";
constexpr const char* kThanks = "Thank you for your message. A member of our team will look into it and answer you here.";

kit::Value serviceRefusal(int code, std::string_view message)
{
    return { { "retcode", code }, { "msg", message } };
}

} // namespace

kit::Status ServiceMailHandlers::prepare()
{
    bool isNew = false;
    {
        auto lock = m_database.lock();
        auto existing = m_database.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'service_mail'");
        // Asked before the CREATE below, since afterwards the table is there on every run and
        // nothing would show that the welcome is due.
        isNew = !existing.step();
        if (existing.failed())
            return kit::makeError("cannot read the database's tables");
        if (!m_database.execute("CREATE TABLE IF NOT EXISTS service_mail (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "to_uid INTEGER NOT NULL, sent_at INTEGER NOT NULL, detail TEXT NOT NULL, "
                                "read INTEGER NOT NULL DEFAULT 0)")
            || !m_database.execute("CREATE TABLE IF NOT EXISTS service_feedback (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                   "from_uid INTEGER NOT NULL, sent_at INTEGER NOT NULL, text TEXT NOT NULL, "
                                   "client TEXT NOT NULL)"))
            return kit::makeError("cannot create the customer-service tables");
    }
    if (isNew) {
        // Dated two hours back, 2 * 3600 = 7200 seconds. Without a demo account no welcome is
        // written, and later runs do not make up for it because the table then exists.
        if (auto demo = m_context.members.findByAccount(m_context.options.demoAccount))
            (void)addMail(demo->uid, m_context.now() - 2 * 3600, kWelcome);
    }
    return kit::ok();
}

void ServiceMailHandlers::install(HostServer& api)
{
    api.route("/javaapi/api_feedback.php", [this](Exchange& exchange) { feedback(exchange); });
    api.route("/msg/listadm.php", [this](Exchange& exchange) { listMails(exchange); });
}

bool ServiceMailHandlers::addMail(std::int64_t to, std::int64_t sentAt, const std::string& detail)
{
    auto lock = m_database.lock();
    return m_database.prepare("INSERT INTO service_mail (to_uid, sent_at, detail) VALUES (?1, ?2, ?3)")
        .bindInt(1, to)
        .bindInt(2, sentAt)
        .bindText(3, detail)
        .run();
}

void ServiceMailHandlers::feedback(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange); // Also refuses a uid the token is not for.
    if (!uid)
        return;
    std::string text = exchange.value("text");
    // The limit counts bytes, not characters: 700 characters of three bytes each make 2100 and are
    // refused.
    if (text.empty() || text.size() > MAX_TEXT_LENGTH)
        return exchange.replyJson(serviceRefusal(EMPTY_TEXT, "the text is empty or too long"));
    std::string client = exchange.value("client_type") + " channel " + exchange.value("channelId") + " version "
        + exchange.value("versionId");
    bool kept = false;
    {
        auto lock = m_database.lock();
        kept = m_database.prepare("INSERT INTO service_feedback (from_uid, sent_at, text, client) VALUES (?1, ?2, ?3, ?4)")
                   .bindInt(1, *uid)
                   .bindInt(2, m_context.now())
                   .bindText(3, text)
                   .bindText(4, client)
                   .run();
    }
    // The thanks are stored only once the message itself is kept; `addMail` is not reached when
    // the insert failed.
    if (!kept || !addMail(*uid, m_context.now(), kThanks))
        return exchange.replyJson(serviceRefusal(0, "the message could not be kept"));
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" } });
}

void ServiceMailHandlers::listMails(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange); // Also refuses a uid the token is not for.
    if (!uid)
        return;
    // A missing or non-numeric mintime gives 0 and so lists from the start. The comparison below
    // is strict: with 100.5 a mail of second 101 is listed, with 101 it no longer is.
    double mintime = std::atof(exchange.value("mintime").c_str());
    std::int64_t pageSize = std::clamp<std::int64_t>(exchange.integer("page_size", MAX_PAGE_SIZE), 1, MAX_PAGE_SIZE);
    std::int64_t page = std::max<std::int64_t>(exchange.integer("p", 1), 1);
    kit::Value mails = kit::Value::array();
    auto lock = m_database.lock();
    auto select = m_database.prepare("SELECT id, sent_at, detail, read FROM service_mail WHERE to_uid = ?1 AND sent_at > ?2 "
                                     "ORDER BY sent_at DESC, id DESC LIMIT ?3 OFFSET ?4");
    // Page 3 of 20 skips (3 - 1) * 20 = 40 rows. The id in the sort order settles mails of the
    // same second, so that their order holds from page to page.
    select.bindInt(1, *uid).bindReal(2, mintime).bindInt(3, pageSize).bindInt(4, (page - 1) * pageSize);
    while (select.step()) {
        mails.push_back({ { "msg_id", std::to_string(select.integer(0)) }, { "send_time", select.integer(1) },
            { "user_info_detail", select.text(2) }, { "nickname", SERVICE_NICKNAME }, { "to_status", select.integer(3) } });
    }
    exchange.replyJson({ { "retcode", 1 }, { "msg_list", mails } });
}

} // namespace devservice
