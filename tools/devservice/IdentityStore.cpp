/*
 * Keeps two tables of credentials: open_identities, which ties a platform word and id to a member,
 * and web_keys, which holds members' page keys. An identity is created unbound by renewSecret, can
 * be checked with isUnboundWithSecret and is tied to a member by bind, after which memberHasSecret
 * finds the same secret by member. The methods hold the database lock while their statements run,
 * and secrets and keys are written as hashes.
 */
#include "tools/devservice/IdentityStore.h"

#include "tools/devservice/Digests.h"

namespace devservice {

std::optional<std::int64_t> IdentityStore::boundMember(std::string_view openplat, std::string_view openid)
{
    auto lock = m_database.lock();
    auto statement = m_database.prepare("SELECT uid FROM open_identities WHERE openplat = ?1 AND openid = ?2");
    statement.bindText(1, openplat).bindText(2, openid);
    if (!statement.step())
        return std::nullopt;
    return statement.isNull(0) ? 0 : statement.integer(0);
}

std::string IdentityStore::renewSecret(std::string_view openplat, std::string_view openid)
{
    // 20 hexadecimal digits: the client's registration form checks its password field, which
    // carries this secret for an open identity, for 6 to 20 letters and digits.
    auto secret = randomHex(10);
    auto lock = m_database.lock();
    // On a conflict only secret_hash is replaced, so an identity that is already bound keeps its
    // member.
    auto statement = m_database.prepare(
        "INSERT INTO open_identities (openplat, openid, uid, secret_hash) VALUES (?1, ?2, NULL, ?3) "
        "ON CONFLICT (openplat, openid) DO UPDATE SET secret_hash = excluded.secret_hash");
    statement.bindText(1, openplat).bindText(2, openid).bindText(3, sha256Hex(secret));
    // The table has only the hash, so this return value is the one chance to pass the plain secret
    // on; an empty string means the write failed.
    return statement.run() ? secret : std::string();
}

bool IdentityStore::isUnboundWithSecret(std::string_view openplat, std::string_view openid, std::string_view secret)
{
    auto lock = m_database.lock();
    auto statement = m_database.prepare("SELECT 1 FROM open_identities WHERE openplat = ?1 AND openid = ?2 "
                                        "AND uid IS NULL AND secret_hash = ?3");
    statement.bindText(1, openplat).bindText(2, openid).bindText(3, sha256Hex(secret));
    return statement.step();
}

bool IdentityStore::bind(std::string_view openplat, std::string_view openid, std::int64_t uid)
{
    auto lock = m_database.lock();
    auto statement = m_database.prepare(
        "UPDATE open_identities SET uid = ?3 WHERE openplat = ?1 AND openid = ?2 AND uid IS NULL");
    statement.bindText(1, openplat).bindText(2, openid).bindInt(3, uid);
    // An UPDATE that matches no row still succeeds, so the change count tells whether the identity
    // was there and unbound. It is read under the same lock, before another statement can alter
    // it.
    return statement.run() && m_database.changes() == 1;
}

bool IdentityStore::memberHasSecret(std::int64_t uid, std::string_view secret)
{
    auto lock = m_database.lock();
    auto statement = m_database.prepare("SELECT 1 FROM open_identities WHERE uid = ?1 AND secret_hash = ?2");
    statement.bindInt(1, uid).bindText(2, sha256Hex(secret));
    return statement.step();
}

bool IdentityStore::putWebKey(std::int64_t uid, std::string_view kind, std::string_view rh)
{
    // Hashed before the lock is taken, so that other users of the database do not wait for it.
    auto hash = hashSecret(rh);
    auto lock = m_database.lock();
    auto statement = m_database.prepare("INSERT OR REPLACE INTO web_keys (uid, kind, key_hash) VALUES (?1, ?2, ?3)");
    statement.bindInt(1, uid).bindText(2, kind).bindText(3, hash);
    return statement.run();
}

bool IdentityStore::verifyWebKey(std::int64_t uid, std::string_view rh)
{
    std::vector<std::string> hashes;
    {
        auto lock = m_database.lock();
        auto statement = m_database.prepare("SELECT key_hash FROM web_keys WHERE uid = ?1");
        statement.bindInt(1, uid);
        while (statement.step())
            hashes.push_back(statement.text(0));
    }
    // Checked after the block above has released the lock. One matching key of whatever kind is
    // enough, and a member without keys gets false.
    for (const auto& hash : hashes) {
        if (verifySecret(rh, hash))
            return true;
    }
    return false;
}

std::vector<std::int64_t> IdentityStore::membersWithWebKeys()
{
    std::vector<std::int64_t> members;
    auto lock = m_database.lock();
    auto statement = m_database.prepare("SELECT DISTINCT uid FROM web_keys");
    while (statement.step())
        members.push_back(statement.integer(0));
    return members;
}

} // namespace devservice
