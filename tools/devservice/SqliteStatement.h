#pragma once

// One prepared SQLite statement, finalized by scope. Values are always bound, never formatted
// into the SQL text.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace devservice {

class SqliteStatement {
public:
    SqliteStatement(sqlite3* database, std::string_view sql);

    SqliteStatement& bindInt(int index, std::int64_t value);
    SqliteStatement& bindReal(int index, double value);
    SqliteStatement& bindText(int index, std::string_view value);
    SqliteStatement& bindNull(int index);

    // True while a row is ready; false when done or failed (see failed()).
    bool step();
    // Steps to the end; true when the statement completed without error.
    [[nodiscard]] bool run();
    bool failed() const { return m_failed; }

    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    std::unique_ptr<sqlite3_stmt, Finalizer> m_statement;
    bool m_failed = false;
};

} // namespace devservice
