/*
 * Stores SMS codes and reset permissions with an expiry and uses them up when they are taken. Each
 * operation holds the database lock from its first statement to its last result, which keeps two
 * requests from spending the same code. Callers supply the current time and the expiry, which must
 * share one unit.
 */
#include "tools/devservice/CodeStore.h"

#include "tools/devservice/Digests.h"

namespace devservice {

bool CodeStore::putSmsCode(std::string_view phone, std::string_view purpose, std::string_view code, std::int64_t expiresAt)
{
    auto lock = m_database.lock();
    auto statement = m_database.prepare(
        "INSERT OR REPLACE INTO sms_codes (phone, purpose, code, expires_at) VALUES (?1, ?2, ?3, ?4)");
    statement.bindText(1, phone).bindText(2, purpose).bindText(3, code).bindInt(4, expiresAt);
    return statement.run();
}

// An expired code counts as Missing, and the bound is strict: one that expires at 100 is accepted
// at 99 but not at 100. A wrong code leaves the row untouched.
CodeStore::Check CodeStore::takeSmsCode(std::string_view phone, std::string_view purpose, std::string_view code,
    std::int64_t now)
{
    auto lock = m_database.lock();
    auto select = m_database.prepare(
        "SELECT code FROM sms_codes WHERE phone = ?1 AND purpose = ?2 AND expires_at > ?3");
    select.bindText(1, phone).bindText(2, purpose).bindInt(3, now);
    if (!select.step())
        return Check::Missing;
    if (!equalInConstantTime(select.text(0), code))
        return Check::Wrong;
    auto remove = m_database.prepare("DELETE FROM sms_codes WHERE phone = ?1 AND purpose = ?2");
    remove.bindText(1, phone).bindText(2, purpose);
    // If the row can't be deleted, the code would remain usable, so the attempt is not accepted.
    return remove.run() ? Check::Accepted : Check::Missing;
}

// The table keeps just the SHA-256 of the permission, so the plain value can't be read back later.
// An empty result means that it was not stored.
std::string CodeStore::issueResetPermission(std::int64_t uid, std::int64_t expiresAt)
{
    auto permission = randomHex(16);
    auto lock = m_database.lock();
    auto statement = m_database.prepare(
        "INSERT OR REPLACE INTO reset_permissions (uid, permission_hash, expires_at) VALUES (?1, ?2, ?3)");
    statement.bindInt(1, uid).bindText(2, sha256Hex(permission)).bindInt(3, expiresAt);
    return statement.run() ? permission : std::string();
}

bool CodeStore::takeResetPermission(std::int64_t uid, std::string_view permission, std::int64_t now)
{
    auto lock = m_database.lock();
    auto remove = m_database.prepare(
        "DELETE FROM reset_permissions WHERE uid = ?1 AND permission_hash = ?2 AND expires_at > ?3");
    remove.bindInt(1, uid).bindText(2, sha256Hex(permission)).bindInt(3, now);
    // The delete is check and use in one: one changed row means that uid, hash and expiry all
    // matched. changes() reports on the shared connection's latest write, so it is read before the
    // lock is released.
    return remove.run() && m_database.changes() == 1;
}

} // namespace devservice
