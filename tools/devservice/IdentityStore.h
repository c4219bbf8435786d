#pragma once

// Open identities (an account at an outside open platform, known by platform word and id) with
// the secret `md5pass` the service hands out for them, and the members' web-page keys `rh`.
// Secrets are random and stored as SHA-256; `rh` derives from a password digest and is stored as
// hashSecret().

#include "tools/devservice/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devservice {

class IdentityStore {
public:
    explicit IdentityStore(Database& database)
        : m_database(database)
    {
    }

    // The member an identity is bound to: 0 when it is known but unbound, no value when unknown.
    std::optional<std::int64_t> boundMember(std::string_view openplat, std::string_view openid);
    // A new secret for the identity (created unbound when unknown); the previous one stops working.
    std::string renewSecret(std::string_view openplat, std::string_view openid);
    bool isUnboundWithSecret(std::string_view openplat, std::string_view openid, std::string_view secret);
    bool bind(std::string_view openplat, std::string_view openid, std::int64_t uid);
    bool memberHasSecret(std::int64_t uid, std::string_view secret);

    // `kind` tells an account's key from an open identity's, so that each sign-on replaces its own.
    bool putWebKey(std::int64_t uid, std::string_view kind, std::string_view rh);
    bool verifyWebKey(std::int64_t uid, std::string_view rh);
    std::vector<std::int64_t> membersWithWebKeys();

private:
    Database& m_database;
};

} // namespace devservice
