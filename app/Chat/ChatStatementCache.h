#pragma once

// The statements of one open chat store, each prepared on its first run and kept until the store
// closes, so that a run only binds, steps and resets. A statement is known by the address of its
// SQL text, a constant of the store. A statement lent out and asked for again before it came back
// (a query run inside a loop over its own rows) is prepared afresh for the second run. Main thread
// only.

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zelmora {

class ChatStatementCache {
public:
    ChatStatementCache() = default;
    ~ChatStatementCache() { clear(); }
    ChatStatementCache(const ChatStatementCache&) = delete;
    ChatStatementCache& operator=(const ChatStatementCache&) = delete;

    // The connection the statements are prepared on; none while the store is closed. Finalizes the
    // statements of the previous one.
    void setDatabase(sqlite3* database);
    sqlite3* database() const { return m_database; }

    // A statement of `sql` with no value bound, or null with SQLite's code in `result`.
    sqlite3_stmt* lend(const char* sql, int& result);
    // Resets the statement and forgets its values; one that was prepared only for this run is
    // finalized.
    void giveBack(sqlite3_stmt* statement);
    // Finalizes every statement; runs before the connection closes.
    void clear();

private:
    struct Entry {
        const char* sql;
        sqlite3_stmt* statement;
        bool lent;
    };
    sqlite3* m_database = nullptr;
    std::vector<Entry> m_entries;
};

} // namespace zelmora
