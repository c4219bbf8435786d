/*
 * Stores each message as a row with its data as JSON text, and hands a member's rows over once.
 * prepare() must have created the table before add() or take() is used. Each method holds the
 * database lock for its whole work.
 */
#include "tools/devservice/ChatOfflineStore.h"

namespace devservice {

kit::Result<bool> ChatOfflineStore::prepare()
{
    auto lock = m_database.lock();
    auto existing = m_database.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'chat_offline'");
    // Asked before the CREATE below, which succeeds for an existing table too and so could not
    // tell a new one. step() is also false on an error, hence the failed() check.
    bool isNew = !existing.step();
    if (existing.failed())
        return kit::makeError("cannot read the database's tables");
    if (!m_database.execute("CREATE TABLE IF NOT EXISTS chat_offline (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "to_uid INTEGER NOT NULL, from_uid INTEGER NOT NULL, sent_at INTEGER NOT NULL, "
                            "data TEXT NOT NULL)"))
        return kit::makeError("cannot create the chat_offline table");
    return isNew;
}

bool ChatOfflineStore::add(std::int64_t to, const Message& message)
{
    auto lock = m_database.lock();
    return m_database.prepare("INSERT INTO chat_offline (to_uid, from_uid, sent_at, data) VALUES (?1, ?2, ?3, ?4)")
        .bindInt(1, to)
        .bindInt(2, message.from)
        .bindInt(3, message.sentAt)
        .bindText(4, kit::toJsonText(message.data))
        .run();
}

std::vector<ChatOfflineStore::Message> ChatOfflineStore::take(std::int64_t to)
{
    std::vector<Message> messages;
    auto lock = m_database.lock();
    auto select = m_database.prepare("SELECT from_uid, sent_at, data FROM chat_offline WHERE to_uid = ?1 ORDER BY id");
    select.bindInt(1, to);
    // Ids grow with each insert, so the order is that of storing, whatever sent_at says. Rows that
    // do not parse to an object are skipped here but deleted below with the rest.
    while (select.step()) {
        if (auto data = kit::parseJson(select.text(2)); data && data->is_object())
            messages.push_back({ select.integer(0), select.integer(1), std::move(*data) });
    }
    (void)m_database.prepare("DELETE FROM chat_offline WHERE to_uid = ?1").bindInt(1, to).run();
    return messages;
}

} // namespace devservice
