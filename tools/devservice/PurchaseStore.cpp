/*
 * Keeps purchases in four database tables and lets their primary keys enforce the rules: one row
 * for each order code, store transaction, member and service, and member's free stamp. prepare()
 * must have succeeded before the other methods are used, since they expect the tables to exist.
 * Each method holds the database lock while its statement runs, and callers pass in the current
 * time in seconds.
 */
#include "tools/devservice/PurchaseStore.h"

#include <algorithm>

namespace devservice {

namespace {

constexpr std::int64_t STORE_DAY = 24 * 60 * 60;

} // namespace

kit::Status PurchaseStore::prepare()
{
    auto lock = m_database.lock();
    const char* tables[] = {
        "CREATE TABLE IF NOT EXISTS pre_orders (code TEXT PRIMARY KEY, uid INTEGER NOT NULL, "
        "product TEXT NOT NULL, created_at INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS credited_transactions (transaction_id TEXT PRIMARY KEY, uid INTEGER NOT NULL, "
        "product TEXT NOT NULL, credited_at INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS member_services (uid INTEGER NOT NULL, service_id INTEGER NOT NULL, "
        "expires_at INTEGER NOT NULL, PRIMARY KEY (uid, service_id))",
        "CREATE TABLE IF NOT EXISTS free_read_mail_stamps (uid INTEGER PRIMARY KEY, taken_at INTEGER NOT NULL)",
    };
    // Creation stops at the first failure. Tables that already exist are left as they are, so
    // running this at every start keeps the stored rows.
    for (const char* table : tables) {
        if (!m_database.execute(table))
            return kit::makeError("cannot create the purchase tables");
    }
    return kit::ok();
}

bool PurchaseStore::addPreOrder(std::string_view code, std::int64_t uid, std::string_view productId, std::int64_t at)
{
    auto lock = m_database.lock();
    // A plain INSERT: a code already in the table is refused by the primary key and does not
    // overwrite the earlier order.
    return m_database.prepare("INSERT INTO pre_orders (code, uid, product, created_at) VALUES (?1, ?2, ?3, ?4)")
        .bindText(1, code)
        .bindInt(2, uid)
        .bindText(3, productId)
        .bindInt(4, at)
        .run();
}

bool PurchaseStore::hasPreOrder(std::string_view code, std::int64_t uid, std::string_view productId)
{
    auto lock = m_database.lock();
    // All three values must match one row. The row stays after the lookup, so the code is not used
    // up here; creditOnce() is what stops a second credit.
    auto select = m_database.prepare("SELECT 1 FROM pre_orders WHERE code = ?1 AND uid = ?2 AND product = ?3");
    select.bindText(1, code).bindInt(2, uid).bindText(3, productId);
    return select.step();
}

bool PurchaseStore::creditOnce(std::string_view transactionId, std::int64_t uid, std::string_view productId,
    std::int64_t at)
{
    auto lock = m_database.lock();
    auto insert = m_database.prepare(
        "INSERT OR IGNORE INTO credited_transactions (transaction_id, uid, product, credited_at) VALUES (?1, ?2, ?3, ?4)");
    insert.bindText(1, transactionId).bindInt(2, uid).bindText(3, productId).bindInt(4, at);
    // A repeated transaction is ignored without an error, so run() alone cannot tell it from a new
    // one; the count of changed rows can. The lock must still be held here, or the count could
    // belong to another caller's statement.
    return insert.run() && m_database.changes() == 1;
}

bool PurchaseStore::extendService(std::int64_t uid, int serviceId, std::int64_t now, int days)
{
    std::int64_t from = now;
    // Time left is kept: with now at 1,000,000 and an end at 1,500,000, 30 days (2,592,000
    // seconds) give 4,092,000. A service that has ended is not returned by services(), so its days
    // count from now.
    for (const auto& held : services(uid, now)) {
        if (held.serviceId == serviceId)
            from = std::max(from, held.expiresAt);
    }
    auto lock = m_database.lock();
    // The key is member and service together, so this replaces the old end and leaves the member's
    // other services alone.
    return m_database
        .prepare("INSERT OR REPLACE INTO member_services (uid, service_id, expires_at) VALUES (?1, ?2, ?3)")
        .bindInt(1, uid)
        .bindInt(2, serviceId)
        .bindInt(3, from + days * STORE_DAY)
        .run();
}

std::vector<HeldService> PurchaseStore::services(std::int64_t uid, std::int64_t now)
{
    std::vector<HeldService> held;
    auto lock = m_database.lock();
    // The end is exclusive: a service whose expires_at equals now is already over. Ended rows stay
    // in the table and are only filtered out.
    auto select = m_database.prepare(
        "SELECT service_id, expires_at FROM member_services WHERE uid = ?1 AND expires_at > ?2 ORDER BY service_id");
    select.bindInt(1, uid).bindInt(2, now);
    while (select.step())
        held.push_back({ int(select.integer(0)), select.integer(1) });
    return held;
}

bool PurchaseStore::takeFreeReadMailStamp(std::int64_t uid, std::int64_t at)
{
    auto lock = m_database.lock();
    auto insert = m_database.prepare("INSERT OR IGNORE INTO free_read_mail_stamps (uid, taken_at) VALUES (?1, ?2)");
    insert.bindInt(1, uid).bindInt(2, at);
    // As in creditOnce(), the changed-row count tells a first taking from a repeat, and the first
    // taken_at is kept.
    return insert.run() && m_database.changes() == 1;
}

bool PurchaseStore::hasFreeReadMailStamp(std::int64_t uid)
{
    auto lock = m_database.lock();
    auto select = m_database.prepare("SELECT 1 FROM free_read_mail_stamps WHERE uid = ?1");
    select.bindInt(1, uid);
    return select.step();
}

} // namespace devservice
