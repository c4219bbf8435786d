#include "Chat/ChatStatement.h"

#include "kit/foundation/Log.h"

namespace zelmora {

ChatStatement::ChatStatement(sqlite3* database, std::string_view sql)
    : m_database(database)
{
    if (!database) {
        m_failed = true;
        m_errorCode = SQLITE_MISUSE;
        return;
    }
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    m_statement.reset(statement);
    if (check(result, "prepare") && !statement)
        check(SQLITE_MISUSE, "prepare (no statement)");
}

bool ChatStatement::check(int result, const char* what)
{
    if (result == SQLITE_OK || result == SQLITE_DONE || result == SQLITE_ROW)
        return true;
    if (!m_failed) {
        m_failed = true;
        m_errorCode = result;
        kit::log::warning(std::string("chat store: ") + what + " failed: " + sqlite3_errstr(result) + " ("
            + sqlite3_errmsg(m_database) + ")");
    }
    return false;
}

bool ChatStatement::bindInt(int index, std::int64_t value)
{
    if (m_failed)
        return false;
    return check(sqlite3_bind_int64(m_statement.get(), index, value), "bind");
}

bool ChatStatement::bindString(int index, std::string_view text)
{
    if (m_failed)
        return false;
    if (text.empty())
        return check(sqlite3_bind_null(m_statement.get(), index), "bind");
    return check(sqlite3_bind_text(m_statement.get(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT),
        "bind");
}

bool ChatStatement::exec()
{
    if (m_failed)
        return false;
    int result = sqlite3_step(m_statement.get());
    sqlite3_reset(m_statement.get());
    return check(result, "step");
}

bool ChatStatement::nextRow()
{
    if (m_failed)
        return false;
    int result = sqlite3_step(m_statement.get());
    return check(result, "step") && result == SQLITE_ROW;
}

std::string ChatStatement::text(int column) const
{
    auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement.get(), column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_statement.get(), column))) : std::string();
}

} // namespace zelmora
