/*
 * Keeps the members' site mail in one table and answers requests to count, list, open and delete
 * it. prepare() has to run before the handlers, as it creates the table and, on the run that
 * creates it, fills the demo boxes. The handlers admit the caller through TokenGate, choose inbox
 * or outbox by boxtype and query the table; deliver() adds a mail and, for some recipients, an
 * automatic answer. A to_status of 0 marks unread mail and a read_free of 0 mail that needs a
 * stamp, while deletion sets a flag for one side and keeps the row.
 */
#include "tools/devservice/MailHandlers.h"

#include "tools/devservice/TokenGate.h"

#include "kit/foundation/Text.h"

#include <algorithm>
#include <regex>

namespace devservice {

// The members stand in the column order of kColumns, because list() and find() fill them by
// position. A new column has to take the same index in kColumns, here and in both of those
// readers.
struct MailHandlers::StoredMail {
    std::int64_t id = 0;
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::string subject;
    std::string content;
    std::string summary;
    std::int64_t sentAt = 0;
    int toStatus = 0;
    int readFree = 0;
    int rudeType = 0;
};

namespace {

constexpr const char* kColumns =
    "id, from_uid, to_uid, subject, content, summary, sent_at, to_status, read_free, rude_type";

kit::Value mailRefusal(int code, std::string_view message)
{
    return { { "retcode", code }, { "msg", message } };
}

std::string escapedNickname(std::string text)
{
    // The search resumes four characters on, just past the inserted entity: in "a<b" the match at
    // 1 gives "a&lt;b" and the next search starts at 5, on the "b".
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 4))
        text.replace(at, 1, "&lt;");
    return text;
}

} // namespace

kit::Status MailHandlers::prepare()
{
    // Found out before the CREATE below, after which the table exists either way and a first run
    // could no longer be told from a later one.
    bool isNew = false;
    {
        auto lock = m_database.lock();
        auto existing = m_database.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'site_mail'");
        isNew = !existing.step();
        // step() gives false both for no row and for an error, so without this check a failed read
        // would pass for a new database.
        if (existing.failed())
            return kit::makeError("cannot read the database's tables");
        if (!m_database.execute(
                "CREATE TABLE IF NOT EXISTS site_mail (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                "from_uid INTEGER NOT NULL, to_uid INTEGER NOT NULL, subject TEXT NOT NULL, "
                "content TEXT NOT NULL, summary TEXT NOT NULL, sent_at INTEGER NOT NULL, "
                "to_status INTEGER NOT NULL, read_free INTEGER NOT NULL, rude_type INTEGER NOT NULL, "
                "sender_deleted INTEGER NOT NULL DEFAULT 0, receiver_deleted INTEGER NOT NULL DEFAULT 0)"))
            return kit::makeError("cannot create the site-mail table");
    }
    // Called after the block has released the lock, since addMail takes the lock itself.
    return isNew ? seed() : kit::ok();
}

kit::Status MailHandlers::seed()
{
    auto demo = m_context.members.findByAccount(m_context.options.demoAccount);
    if (!demo)
        return kit::ok();
    std::vector<std::int64_t> others;
    for (auto uid : m_context.members.uids()) {
        if (uid != demo->uid && uid != SERVICE_ACCOUNT)
            others.push_back(uid);
    }
    // The mails below use others[0] to others[3]. With fewer members the boxes stay empty, which
    // is not an error.
    if (others.size() < 4)
        return kit::ok();
    auto now = m_context.now();
    // The chain stops at the first insert that fails, and the rows added before it stay. The
    // numbers after each time are to_status, read_free and rude_type: the mail "A stamp for you"
    // has read_free 0, so opening it asks for a stamp.
    bool seeded = addMail(others[3], demo->uid, "Weekend hike?",
                      "Hi! I saw you like the outdoors.<br />Shall we hike "
                      "in the western hills this weekend?",
                      now - 6 * 86400, 1, 1, 0)
        && addMail(others[2], demo->uid, "Hello from the book club",
            "I read your note and loved it. What are you "
            "reading now?",
            now - 2 * 86400, 2, 1, 3)
        && addMail(others[1], demo->uid, "Nice photos", "Your photos from the seaside are lovely.", now - 5 * 3600, 1,
            1, 0)
        && addMail(others[0], demo->uid, "A stamp for you",
            "I sent this one with a stamp so you would see it first. "
            "Coffee on Friday?",
            now - 3 * 3600, 0, 0, 2)
        && addMail(others[1], demo->uid, "Are you free tonight?", "There is a jazz concert downtown at eight.",
            now - 40 * 60, 0, 1, 4)
        && addMail(SERVICE_ACCOUNT, demo->uid, "Your profile is verified",
            "Your profile passed our check.<br /><a "
            "href=\"https://zelmora.local/help\">Read how verification works</a>.",
            now - 10 * 60, 0, 1, 0)
        && addMail(demo->uid, others[0], "Re: A stamp for you", "Friday works for me!", now - 2 * 3600, 1, 1, 0)
        && addMail(demo->uid, others[2], "Thanks", "Thank you for the kind words.", now - 86400, 2, 1, 0);
    return seeded ? kit::ok() : kit::makeError("cannot seed the demo mail boxes");
}

bool MailHandlers::addMail(std::int64_t from, std::int64_t to, const std::string& subject, const std::string& content,
    std::int64_t sentAt, int toStatus, int readFree, int rudeType)
{
    std::string body = content;
    // The summary is the text before the first full stop, so "Thank you for the kind words." loses
    // its stop. Without one, find gives npos and the whole content becomes the summary, as with
    // "Friday works for me!".
    std::string summary = body.substr(0, body.find('.'));
    auto lock = m_database.lock();
    return m_database
        .prepare("INSERT INTO site_mail (from_uid, to_uid, subject, content, summary, sent_at, to_status, read_free, "
                 "rude_type) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
        .bindInt(1, from)
        .bindInt(2, to)
        .bindText(3, subject)
        .bindText(4, body)
        .bindText(5, summary)
        .bindInt(6, sentAt)
        .bindInt(7, toStatus)
        .bindInt(8, readFree)
        .bindInt(9, rudeType)
        .run();
}

// True for an existing member who is neither the service account nor the demo account; deliver()
// writes an answer in the name of such a member.
bool MailHandlers::answersMail(std::int64_t member) const
{
    auto demo = m_context.members.findByAccount(m_context.options.demoAccount);
    return member != SERVICE_ACCOUNT && (!demo || demo->uid != member) && m_context.members.find(member);
}

bool MailHandlers::deliver(std::int64_t from, std::int64_t to, const std::string& content)
{
    auto firstLine = content.substr(0, content.find('\n'));
    // The length is counted in UTF-16 units, not bytes. A first line that is too long is cut to
    // SUBJECT_LENGTH and then gets the ellipsis, so the stored subject can be one unit longer than
    // the limit.
    std::string subject = kit::text::utf16Length(firstLine) > SUBJECT_LENGTH
        ? kit::text::substringTo(firstLine, SUBJECT_LENGTH) + "…"
        : firstLine;
    auto now = m_context.now();
    // Stored as unread and with read_free 1, so the recipient can open it without a stamp.
    if (!addMail(from, to, subject, content, now, 0, 1, 0))
        return false;
    if (!answersMail(to))
        return true;
    auto writer = m_context.members.find(from);
    // An unknown writer or an empty nickname falls back to the plain "Hi!".
    std::string greeting = writer && !writer->nickname.empty() ? "Hi " + writer->nickname + "!" : "Hi!";
    // A second later, so that the answer sorts above the mail it answers.
    return addMail(to, from, "Re: " + subject,
        greeting + " Thank you for your mail, it made my day. Tell me a little more about yourself?", now + 1, 0, 1, 0);
}

void MailHandlers::install(HostServer& api)
{
    api.route("/msg/listcount.php", [this](Exchange& exchange) { count(exchange); });
    api.route("/msg/list.php", [this](Exchange& exchange) { list(exchange); });
    api.route("/msg/showmsg.php", [this](Exchange& exchange) { show(exchange); });
    api.route("/msg/deletemsgs.php", [this](Exchange& exchange) { remove(exchange); });
}

// Reads a list such as {0:'12',1:'15'} into "12" and "15", in the order of the text; the numbers
// before the colons are dropped. "{}" gives an empty list and text of another shape gives no
// value. The quoted parts may be other than digits here; find() turns those away later.
std::optional<std::vector<std::string>> MailHandlers::parseMsgidText(std::string_view text)
{
    static const std::regex whole(R"(\{(\d+:'[^']*'(,\d+:'[^']*')*)?\})");
    static const std::regex entry(R"((\d+):'([^']*)')");
    std::string copy(text);
    // The whole text is matched first because the iterator below only searches: it would skip over
    // malformed parts and return the entries it could find.
    if (!std::regex_match(copy, whole))
        return std::nullopt;
    std::vector<std::string> ids;
    // The iterators point into `copy`, which therefore has to live until the loop ends.
    for (auto it = std::sregex_iterator(copy.begin(), copy.end(), entry); it != std::sregex_iterator(); ++it)
        ids.push_back((*it)[2]);
    return ids;
}

void MailHandlers::count(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    // A boxtype other than "outbox", a missing one included, means the inbox. The conditions are
    // the same as in list(), so the count covers the mails that its pages show.
    bool outbox = exchange.value("boxtype") == "outbox";
    std::string sql = outbox ? "SELECT COUNT(*) FROM site_mail WHERE from_uid = ?1 AND sender_deleted = 0"
                             : "SELECT COUNT(*) FROM site_mail WHERE to_uid = ?1 AND receiver_deleted = 0";
    // Restricts the count to unread mail. For the outbox `order` is ignored, as to_status there
    // tells what the recipient did.
    if (!outbox && exchange.value("order") == "1")
        sql += " AND to_status = 0";
    std::int64_t count = 0;
    {
        auto lock = m_database.lock();
        auto select = m_database.prepare(sql.c_str());
        select.bindInt(1, *uid);
        if (select.step())
            count = select.integer(0);
    }
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" }, { "count", count } });
}

// Describes the mail by its other party: the recipient in the outbox, the sender in the inbox. A
// member who is not found leaves the name and detail empty, while mail from the service account
// gets a fixed name and detail in the inbox.
kit::Value MailHandlers::rowOf(const StoredMail& mail, bool outbox)
{
    auto other = m_context.members.find(outbox ? mail.to : mail.from);
    std::string nickname = mail.from == SERVICE_ACCOUNT && !outbox ? "Zelmora" : other ? other->nickname : "";
    std::string detail = other ? std::to_string(other->height) + " cm, born " + std::to_string(other->birthYear) : "";
    if (mail.from == SERVICE_ACCOUNT && !outbox)
        detail = "Service notice";
    return { { "msg_type", 0 }, { "msg_id", std::to_string(mail.id) }, { "from_uid", mail.from }, { "to_uid", mail.to },
        { "subject", mail.subject }, { "user_info_detail", detail },
        { "user_info_nickname", escapedNickname(nickname) }, { "to_status", mail.toStatus },
        { "send_time", mail.sentAt }, { "ext2", mail.summary }, { "read_free", mail.readFree },
        { "rude_type", mail.rudeType } };
}

void MailHandlers::list(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    bool outbox = exchange.value("boxtype") == "outbox";
    bool unreadOnly = !outbox && exchange.value("order") == "1";
    // Bounded at both ends: a size of 0 or less becomes 1, and a large one MAX_PAGE_SIZE. Page
    // numbers below 1 count as 1, which keeps the offset from going negative.
    std::int64_t pageSize = std::clamp<std::int64_t>(exchange.integer("page_size", 15), 1, MAX_PAGE_SIZE);
    std::int64_t page = std::max<std::int64_t>(exchange.integer("p", 1), 1);
    std::string sql = std::string("SELECT ") + kColumns + " FROM site_mail WHERE "
        + (outbox ? "from_uid = ?1 AND sender_deleted = 0" : "to_uid = ?1 AND receiver_deleted = 0")
        + (unreadOnly ? " AND to_status = 0" : "") + " ORDER BY sent_at DESC, id DESC LIMIT ?2 OFFSET ?3";
    std::vector<StoredMail> mails;
    {
        auto lock = m_database.lock();
        auto select = m_database.prepare(sql.c_str());
        // Pages count from 1: with a page size of 15, page 3 skips 30 rows.
        select.bindInt(1, *uid).bindInt(2, pageSize).bindInt(3, (page - 1) * pageSize);
        while (select.step()) {
            mails.push_back({ select.integer(0), select.integer(1), select.integer(2), select.text(3), select.text(4),
                select.text(5), select.integer(6), int(select.integer(7)), int(select.integer(8)),
                int(select.integer(9)) });
        }
    }
    // The rows are built after the lock is released, since rowOf() looks up a member for each
    // mail.
    kit::Value rows = kit::Value::array();
    for (const auto& mail : mails)
        rows.push_back(rowOf(mail, outbox));
    // The extra row comes on top of the page size and is not part of count(). It is added even to
    // an empty first page, and msg_type 9 tells it from mail, which has 0.
    if (!outbox && page == 1 && exchange.value("ad") == "1") {
        rows.push_back({ { "msg_type", 9 }, { "ad_id", AD_ID }, { "title", "Who viewed you" },
            { "sub_title", "See the members who looked at your profile this week" }, { "go", 502 }, { "link", "" },
            { "send_time", m_context.now() - 30 * 60 } });
    }
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" }, { "msg_list", rows } });
}

// Finds a mail only if it lies in the given box of this member and was not deleted from it. show()
// and remove() rely on this as their ownership check.
std::optional<MailHandlers::StoredMail> MailHandlers::find(std::int64_t uid, const std::string& msgId, bool outbox)
{
    // std::stoll would read "12abc" as 12 and throw on empty text, so only plain digits go
    // further.
    if (msgId.empty() || !std::all_of(msgId.begin(), msgId.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::string sql = std::string("SELECT ") + kColumns + " FROM site_mail WHERE id = ?1 AND "
        + (outbox ? "from_uid = ?2 AND sender_deleted = 0" : "to_uid = ?2 AND receiver_deleted = 0");
    auto lock = m_database.lock();
    auto select = m_database.prepare(sql.c_str());
    select.bindInt(1, std::stoll(msgId)).bindInt(2, uid);
    if (!select.step())
        return std::nullopt;
    return StoredMail { select.integer(0), select.integer(1), select.integer(2), select.text(3), select.text(4),
        select.text(5), select.integer(6), int(select.integer(7)), int(select.integer(8)), int(select.integer(9)) };
}

void MailHandlers::show(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    // Service mail lives in a table of its own with its own ids, so the request branches off
    // before the id is looked up in site_mail.
    if (exchange.value("adm") == "1")
        return showServiceMail(exchange, *uid);
    bool outbox = exchange.value("boxtype") == "outbox";
    auto mail = find(*uid, exchange.value("msg_id"), outbox);
    if (!mail)
        return exchange.replyJson(mailRefusal(-1, "no such mail"));
    // The stamp is settled before the mail is marked read or its content sent. When takeStamp
    // gives false the mail stays locked and unread; the sender's own view from the outbox needs no
    // stamp.
    if (!outbox && mail->readFree == 0) {
        if (!m_greetings.takeStamp(*uid))
            return exchange.replyJson(mailRefusal(NO_STAMP, "a stamp is needed to read this mail"));
        auto lock = m_database.lock();
        // One stamp opens every mail of that sender.
        (void)m_database.prepare("UPDATE site_mail SET read_free = 1 WHERE to_uid = ?1 AND from_uid = ?2")
            .bindInt(1, *uid)
            .bindInt(2, mail->from)
            .run();
    }
    // Only the recipient's first opening changes the status: a sender looking at the outbox leaves
    // the mail unread, and a status other than 0 is kept.
    if (!outbox && mail->toStatus == 0) {
        auto lock = m_database.lock();
        (void)m_database.prepare("UPDATE site_mail SET to_status = 1 WHERE id = ?1").bindInt(1, mail->id).run();
        // The row was loaded before the update, so the copy is changed too and the reply reports
        // the new status.
        mail->toStatus = 1;
    }
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" }, { "from_uid", mail->from }, { "to_uid", mail->to },
        { "subject", mail->subject }, { "content", mail->content }, { "to_status", mail->toStatus },
        { "send_time", mail->sentAt }, { "voicemsg", 0 } });
}

// Expects a uid that show() has already admitted. The query asks for the id together with to_uid,
// so another member's notice gets the same "no such mail" as an unknown id.
void MailHandlers::showServiceMail(Exchange& exchange, std::int64_t uid)
{
    std::string msgId = exchange.value("msg_id");
    if (msgId.empty() || !std::all_of(msgId.begin(), msgId.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return exchange.replyJson(mailRefusal(-1, "no such mail"));
    auto lock = m_database.lock();
    auto select = m_database.prepare("SELECT detail FROM service_mail WHERE id = ?1 AND to_uid = ?2");
    select.bindInt(1, std::stoll(msgId)).bindInt(2, uid);
    if (!select.step())
        return exchange.replyJson(mailRefusal(-1, "no such mail"));
    std::string detail = select.text(0);
    (void)m_database.prepare("UPDATE service_mail SET read = 1 WHERE id = ?1").bindInt(1, std::stoll(msgId)).run();
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" }, { "subject", "Zelmora Service" }, { "content", detail } });
}

void MailHandlers::remove(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    auto ids = parseMsgidText(exchange.value("msgid"));
    // An empty list "{}" is refused like malformed text, so a success reply means that at least
    // one id was given.
    if (!ids || ids->empty())
        return exchange.replyJson(mailRefusal(-2, "msgid is not a list of mail ids"));
    bool outbox = exchange.value("boxtype") == "outbox";
    // All ids are checked before the first one is marked, so a single wrong id refuses the request
    // with nothing deleted. A repeated id passes and merely sets its flag twice.
    for (const auto& id : *ids) {
        if (!find(*uid, id, outbox))
            return exchange.replyJson(mailRefusal(-1, "mail " + id + " is not in the box"));
    }
    // Sets the flag of the caller's side only, so the other party keeps the mail. The statement
    // selects by id alone and depends on the find() checks above for whose mail it is.
    const char* sql = outbox ? "UPDATE site_mail SET sender_deleted = 1 WHERE id = ?1"
                             : "UPDATE site_mail SET receiver_deleted = 1 WHERE id = ?1";
    {
        auto lock = m_database.lock();
        for (const auto& id : *ids)
            (void)m_database.prepare(sql).bindInt(1, std::stoll(id)).run();
    }
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" } });
}

} // namespace devservice
