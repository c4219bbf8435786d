#pragma once

// Short-lived codes: SMS codes by phone number and purpose ("register", "findpass"), and the
// password-reset permissions (`hash`) a correct recovery code earns. Each is taken once.

#include "tools/devservice/Database.h"

#include <cstdint>
#include <string>

namespace devservice {

class CodeStore {
public:
    enum class Check { Accepted, Wrong, Missing };

    explicit CodeStore(Database& database)
        : m_database(database)
    {
    }

    // Replaces an earlier code for the same number and purpose.
    bool putSmsCode(std::string_view phone, std::string_view purpose, std::string_view code, std::int64_t expiresAt);
    // A correct code is used up; a wrong one stays for another try.
    Check takeSmsCode(std::string_view phone, std::string_view purpose, std::string_view code, std::int64_t now);

    // A new random permission for `uid`, replacing an earlier one.
    std::string issueResetPermission(std::int64_t uid, std::int64_t expiresAt);
    bool takeResetPermission(std::int64_t uid, std::string_view permission, std::int64_t now);

private:
    Database& m_database;
};

} // namespace devservice
