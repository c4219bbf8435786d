#pragma once

// Members in the stand-in's database. Passwords are kept only as hashSecret() of the SHA-1 hex
// digest the client sends at sign-on, never as the password itself.

#include "tools/devservice/Database.h"
#include "tools/devservice/Member.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devservice {

class MemberStore {
public:
    explicit MemberStore(Database& database)
        : m_database(database)
    {
    }

    std::optional<Member> find(std::int64_t uid);
    // By account or mobile number, compared in lower case.
    std::optional<Member> findByAccount(std::string_view account);
    std::optional<std::string> passwordHash(std::int64_t uid);
    std::int64_t count();
    // Every member, the most recently signed-in first.
    std::vector<std::int64_t> uids();

    // The member with its new uid; an error when the account or mobile number is taken.
    kit::Result<Member> insert(Member member, std::string_view passwordHash);
    bool setPasswordHash(std::int64_t uid, std::string_view passwordHash);
    bool setAvatarFile(std::int64_t uid, std::string_view file);
    bool setLastLogin(std::int64_t uid, std::int64_t time);
    // Keeps the edited profile fields; all or none.
    bool setFields(std::int64_t uid, const std::map<std::string, std::string>& fields);
    bool setLocation(std::int64_t uid, double longitude, double latitude, std::string_view location,
        std::string_view subLocation);
    // The last position the member's client reported, as longitude and latitude.
    std::optional<std::pair<double, double>> location(std::int64_t uid);

private:
    std::optional<Member> findWhere(const char* condition, std::string_view value);
    bool update(const char* assignment, std::int64_t uid, std::string_view value);
    void loadFields(Member& member);

    Database& m_database;
};

} // namespace devservice
