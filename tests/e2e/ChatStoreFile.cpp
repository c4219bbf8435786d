/*
 * Finds the member's chat.sqlite and reads it with plain SQL, giving rows as text that partnerOf
 * can search. Failures come back as nothing or as no rows, so callers can poll while the program
 * is still creating the store.
 */
#include "tests/e2e/ChatStoreFile.h"

#include <sqlite3.h>

namespace e2e {

std::optional<std::filesystem::path> chatStore(const std::filesystem::path& documents)
{
    // With the error code, a missing documents folder gives an empty walk instead of an exception.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(documents, ignored)) {
        if (entry.path().filename() == "chat.sqlite")
            return entry.path();
    }
    return std::nullopt;
}

std::vector<std::string> storedMessages(const std::filesystem::path& file, const std::string& columns)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    // Read-only, so a missing file is not created and the program's data stays untouched.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        std::string sql = "select " + columns + " from chat_log order by createdAt, pk";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        // The statement stays null when the SQL cannot be prepared, for instance before the table
        // exists.
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                row += (column ? "|" : "") + std::string(text ? text : "");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

std::optional<std::string> partnerOf(const std::vector<std::string>& rows, const std::string& content)
{
    for (const auto& row : rows) {
        auto bar = row.find('|');
        // Expects the partner first; only the first bar splits, so "77|a|b" has the text "a|b".
        if (row.substr(bar + 1) == content)
            return row.substr(0, bar);
    }
    return std::nullopt;
}

} // namespace e2e
