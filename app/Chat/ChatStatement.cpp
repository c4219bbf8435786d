/*
 * Wraps one SQLite statement from preparation to release. The first failure sticks: check() stores
 * and logs it, and later binds and steps return false at once, so a caller can chain calls and
 * test failed() at the end.
 */
#include "Chat/ChatStatement.h"

#include "Chat/ChatStatementCache.h"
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
    int result = sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr);
    // SQLite answers OK with a null statement for SQL that is empty or only a comment; this makes
    // it a failure, so nothing is bound to null.
    if (check(result, "prepare") && !m_statement)
        check(SQLITE_MISUSE, "prepare (no statement)");
}

ChatStatement::ChatStatement(ChatStatementCache& cache, const char* sql)
    : m_database(cache.database())
{
    if (!m_database) {
        m_failed = true;
        m_errorCode = SQLITE_MISUSE;
        return;
    }
    int result = SQLITE_OK;
    m_statement = cache.lend(sql, result);
    // Set only for a statement really lent, because the destructor uses it to choose between
    // giving back and finalizing.
    if (m_statement)
        m_cache = &cache;
    else
        check(result, "prepare");
}

ChatStatement::~ChatStatement()
{
    if (m_cache)
        m_cache->giveBack(m_statement);
    else
        sqlite3_finalize(m_statement);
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
    return check(sqlite3_bind_int64(m_statement, index, value), "bind");
}

bool ChatStatement::bindString(int index, std::string_view text)
{
    if (m_failed)
        return false;
    if (text.empty())
        return check(sqlite3_bind_null(m_statement, index), "bind");
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before the
    // step.
    return check(sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT),
        "bind");
}

bool ChatStatement::exec()
{
    if (m_failed)
        return false;
    int result = sqlite3_step(m_statement);
    // Reset whatever the result, so the statement can run again. A reset keeps the bound values,
    // so a parameter not bound anew repeats its last one.
    sqlite3_reset(m_statement);
    return check(result, "step");
}

bool ChatStatement::nextRow()
{
    if (m_failed)
        return false;
    // Not reset afterwards, so the columns of this row stay readable until the next step.
    int result = sqlite3_step(m_statement);
    return check(result, "step") && result == SQLITE_ROW;
}

std::string ChatStatement::text(int column) const
{
    // The text is fetched before its length, because fetching may convert the value and change the
    // byte count.
    auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
                 : std::string();
}

} // namespace zelmora
