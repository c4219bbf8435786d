/*
 * Keeps tokens in one table and hashes a token before it reaches a query, so its plain text leaves
 * only as the result of issue(). Expiring moves expires_at to `now` instead of deleting the row,
 * and memberOf() wants a later time, so the token stops at once.
 */
#include "tools/devservice/TokenStore.h"

#include "tools/devservice/Digests.h"

namespace devservice {

std::string TokenStore::issue(std::int64_t uid, std::int64_t expiresAt)
{
    auto token = randomHex(16);
    auto lock = m_database.lock();
    auto statement = m_database.prepare("INSERT INTO tokens (token_hash, uid, expires_at) VALUES (?1, ?2, ?3)");
    statement.bindText(1, sha256Hex(token)).bindInt(2, uid).bindInt(3, expiresAt);
    // The empty string reports a failed insert.
    return statement.run() ? token : std::string();
}

std::optional<std::int64_t> TokenStore::memberOf(std::string_view token, std::int64_t now)
{
    if (token.empty())
        return std::nullopt;
    auto lock = m_database.lock();
    auto statement = m_database.prepare("SELECT uid FROM tokens WHERE token_hash = ?1 AND expires_at > ?2");
    statement.bindText(1, sha256Hex(token)).bindInt(2, now);
    if (!statement.step())
        return std::nullopt;
    return statement.integer(0);
}

int TokenStore::expire(std::string_view token, std::int64_t now)
{
    auto hash = sha256Hex(token);
    return expireWhere("token_hash = ?2", [&](SqliteStatement& statement) { statement.bindText(2, hash); }, now);
}

int TokenStore::expireMember(std::int64_t uid, std::int64_t now)
{
    return expireWhere("uid = ?2", [uid](SqliteStatement& statement) { statement.bindInt(2, uid); }, now);
}

int TokenStore::expireAll(std::int64_t now)
{
    // The condition 1 holds for each row and has no ?2 to bind.
    return expireWhere("1", [](SqliteStatement&) { }, now);
}

int TokenStore::expireWhere(const char* condition, const std::function<void(SqliteStatement&)>& bind, std::int64_t now)
{
    auto lock = m_database.lock();
    // `now` is ?1, so a condition's own value must be ?2. Expired rows are left out: expiring one
    // token twice answers 1, then 0.
    auto statement = m_database.prepare(
        std::string("UPDATE tokens SET expires_at = ?1 WHERE expires_at > ?1 AND ") + condition);
    statement.bindInt(1, now);
    bind(statement);
    return statement.run() ? m_database.changes() : 0;
}

} // namespace devservice
