#pragma once

// Reading a chat store file back in tests, beside the store's own connection.

#include <sqlite3.h>

#include <string>
#include <vector>

namespace zelmora::testing {

// Every row of a prepared statement, each column as text ("~" for NULL) joined by "|"; finalizes
// the statement. A null statement (one that failed to prepare) has no rows.
inline std::vector<std::string> takeTextRows(sqlite3_stmt* statement)
{
    std::vector<std::string> result;
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        std::string row;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            row += (column ? "|" : "") + std::string(text ? text : "~");
        }
        result.push_back(row);
    }
    sqlite3_finalize(statement);
    return result;
}

} // namespace zelmora::testing
