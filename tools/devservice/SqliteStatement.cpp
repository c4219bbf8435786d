/*
 * Wraps preparing, binding, stepping and reading one SQLite statement. A failed prepare leaves no
 * statement and sets `m_failed`; binding then does nothing and `step` returns false, so a chain
 * ending in `run` reports the failure at its end. Columns may be read only after `step` returned
 * true. Parameters count from 1, columns from 0.
 */
#include "tools/devservice/SqliteStatement.h"

namespace devservice {

SqliteStatement::SqliteStatement(sqlite3* database, std::string_view sql)
{
    sqlite3_stmt* statement = nullptr;
    // The length is passed along because a string_view need not end in a zero byte.
    if (sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
        m_failed = true;
    m_statement.reset(statement);
}

SqliteStatement& SqliteStatement::bindInt(int index, std::int64_t value)
{
    if (m_statement)
        sqlite3_bind_int64(m_statement.get(), index, value);
    return *this;
}

SqliteStatement& SqliteStatement::bindReal(int index, double value)
{
    if (m_statement)
        sqlite3_bind_double(m_statement.get(), index, value);
    return *this;
}

SqliteStatement& SqliteStatement::bindText(int index, std::string_view value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may be gone before
    // `step`.
    if (m_statement)
        sqlite3_bind_text(m_statement.get(), index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index)
{
    if (m_statement)
        sqlite3_bind_null(m_statement.get(), index);
    return *this;
}

bool SqliteStatement::step()
{
    if (!m_statement || m_failed)
        return false;
    int result = sqlite3_step(m_statement.get());
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        m_failed = true;
    return false;
}

bool SqliteStatement::run()
{
    while (step()) { }
    return !m_failed;
}

std::int64_t SqliteStatement::integer(int column) const { return sqlite3_column_int64(m_statement.get(), column); }

double SqliteStatement::real(int column) const { return sqlite3_column_double(m_statement.get(), column); }

std::string SqliteStatement::text(int column) const
{
    // The text is fetched before its length, so that the byte count is that of the converted text.
    // SQL NULL gives an empty string.
    auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement.get(), column));
    return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(m_statement.get(), column))) : std::string();
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement.get(), column) == SQLITE_NULL;
}

} // namespace devservice
