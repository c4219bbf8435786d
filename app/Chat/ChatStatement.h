#pragma once

// One statement of the chat store: prepared on construction, finalized by scope. Values are always
// bound, never written into the SQL text. Texts follow the store's rules both ways: an empty text
// is bound as NULL (the model has no other way to say "missing"), and NULL reads back as the empty
// text. Failures are logged with SQLite's own message, and later calls on a failed statement do
// nothing.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zelmora {

class ChatStatement {
public:
    // Nothing is prepared when `database` is null (the store is closed).
    ChatStatement(sqlite3* database, std::string_view sql);

    bool failed() const { return m_failed; }
    // SQLite's code of the first failure, SQLITE_OK while there is none.
    int errorCode() const { return m_errorCode; }

    bool bindInt(int index, std::int64_t value);
    bool bindString(int index, std::string_view text);

    // Steps once and resets; true when SQLite answers done, a row or OK.
    bool exec();
    // Steps to the next row; false at the end or on failure.
    bool nextRow();

    std::int64_t integer(int column) const { return sqlite3_column_int64(m_statement.get(), column); }
    bool flag(int column) const { return integer(column) > 0; }
    std::string text(int column) const;

private:
    bool check(int result, const char* what);

    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    sqlite3* m_database;
    std::unique_ptr<sqlite3_stmt, Finalizer> m_statement;
    bool m_failed = false;
    int m_errorCode = SQLITE_OK;
};

} // namespace zelmora
