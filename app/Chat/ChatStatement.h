#pragma once

// One run of a statement of the chat store: either a statement of its own, prepared on construction
// and finalized by scope, or one the store keeps prepared (ChatStatementCache), lent for the run and
// given back reset by scope. Values are always bound, never written into the SQL text. Texts follow
// the store's rules both ways: an empty text is bound as NULL (the model has no other way to say
// "missing"), and NULL reads back as the empty text. Failures are logged with SQLite's own message,
// and later calls on a failed run do nothing.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace zelmora {

class ChatStatementCache;

class ChatStatement {
public:
    // Nothing is prepared when `database` is null (the store is closed).
    ChatStatement(sqlite3* database, std::string_view sql);
    // A run of the cache's statement of `sql`; nothing runs while the cache has no connection.
    ChatStatement(ChatStatementCache& cache, const char* sql);
    ~ChatStatement();
    ChatStatement(const ChatStatement&) = delete;
    ChatStatement& operator=(const ChatStatement&) = delete;

    bool failed() const { return m_failed; }
    // SQLite's code of the first failure, SQLITE_OK while there is none.
    int errorCode() const { return m_errorCode; }

    bool bindInt(int index, std::int64_t value);
    bool bindString(int index, std::string_view text);

    // Steps once and resets; true when SQLite answers done, a row or OK.
    bool exec();
    // Steps to the next row; false at the end or on failure.
    bool nextRow();

    std::int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    bool flag(int column) const { return integer(column) > 0; }
    std::string text(int column) const;

private:
    bool check(int result, const char* what);

    sqlite3* m_database;
    sqlite3_stmt* m_statement = nullptr;
    ChatStatementCache* m_cache = nullptr; // The lender, for a kept statement.
    bool m_failed = false;
    int m_errorCode = SQLITE_OK;
};

} // namespace zelmora
