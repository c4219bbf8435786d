#pragma once

// Login tokens. A token is random; only its SHA-256 is stored, with its member and expiry time.

#include "tools/devservice/Database.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace devservice {

class TokenStore {
public:
    explicit TokenStore(Database& database)
        : m_database(database)
    {
    }

    std::string issue(std::int64_t uid, std::int64_t expiresAt);
    // The member of a token that is known and not expired at `now`.
    std::optional<std::int64_t> memberOf(std::string_view token, std::int64_t now);
    // Expire now; each answers how many tokens it expired.
    int expire(std::string_view token, std::int64_t now);
    int expireMember(std::int64_t uid, std::int64_t now);
    int expireAll(std::int64_t now);

private:
    int expireWhere(const char* condition, const std::function<void(SqliteStatement&)>& bind, std::int64_t now);

    Database& m_database;
};

} // namespace devservice
