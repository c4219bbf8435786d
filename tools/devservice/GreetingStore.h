#pragma once

// Greetings and the stamps that pay for them. A member the store has not met yet holds the
// starting balance, so every seeded or newly registered member (the demo account too) can pay a
// few greetings with stamps before running out.

#include "tools/devservice/Database.h"

#include <cstdint>
#include <string_view>

namespace devservice {

class GreetingStore {
public:
    static constexpr int STARTING_STAMPS = 5;

    explicit GreetingStore(Database& database)
        : m_database(database)
    {
    }

    int stamps(std::int64_t uid);
    // Takes one stamp; false when none is left.
    bool takeStamp(std::int64_t uid) { return takeStamps(uid, 1); }
    // Takes `count` stamps at once; false, taking none, when fewer are left.
    bool takeStamps(std::int64_t uid, int count);
    bool addStamps(std::int64_t uid, int count);

    bool record(std::int64_t from, std::int64_t to, std::string_view text, bool paid, std::int64_t sentAt);
    // Greetings `from` sent without paying after `after`.
    int freeGreetingsAfter(std::int64_t from, std::int64_t after);
    // Greetings `from` sent with exactly `text` after `after`.
    int greetingsWithTextAfter(std::int64_t from, std::string_view text, std::int64_t after);

private:
    bool ensureBalance(std::int64_t uid);

    Database& m_database;
};

} // namespace devservice
