/*
 * Lends out prepared statements and takes them back, with the entry list telling kept statements
 * from single-run ones: a listed one is reset and marked free, an unlisted one is finalized. A
 * connection must be set before the first loan, since without one and with nothing kept lend gives
 * null and SQLITE_MISUSE.
 */
#include "Chat/ChatStatementCache.h"

#include <sqlite3.h>

#include <algorithm>

namespace zelmora {

void ChatStatementCache::setDatabase(sqlite3* database)
{
    clear();
    m_database = database;
}

sqlite3_stmt* ChatStatementCache::lend(const char* sql, int& result)
{
    result = SQLITE_OK;
    // Compares pointers, not text: equal SQL at another address gets an entry of its own.
    auto entry = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.sql == sql; });
    if (entry != m_entries.end() && !entry->lent) {
        entry->lent = true;
        return entry->statement;
    }
    if (!m_database) {
        result = SQLITE_MISUSE;
        return nullptr;
    }
    sqlite3_stmt* statement = nullptr;
    result = sqlite3_prepare_v3(m_database, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (result == SQLITE_OK && !statement)
        result = SQLITE_MISUSE; // Only blanks or a comment: nothing to run.
    if (result != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    // With the listed statement still out, the new one stays unlisted, which is what makes
    // giveBack finalize it.
    if (entry == m_entries.end())
        m_entries.push_back({ sql, statement, true });
    return statement;
}

void ChatStatementCache::giveBack(sqlite3_stmt* statement)
{
    auto entry =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.statement == statement; });
    if (entry == m_entries.end()) {
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    entry->lent = false;
}

void ChatStatementCache::clear()
{
    for (const auto& entry : m_entries)
        sqlite3_finalize(entry.statement);
    m_entries.clear();
}

} // namespace zelmora
