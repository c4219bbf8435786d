#pragma once

// The stand-in's SQLite file: members, login tokens, SMS codes, password-reset permissions, open
// identities, stamps and greetings, and web-page keys. One connection shared by the request
// threads; the stores take lock() around each of their operations so that a check and the write
// after it stay together.

#include "tools/devservice/SqliteStatement.h"

#include "kit/foundation/Result.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

namespace devservice {

class Database {
    struct Private {
        explicit Private() = default;
    };

public:
    static kit::Result<std::unique_ptr<Database>> open(const std::filesystem::path& file);
    Database(Private, sqlite3* connection);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    [[nodiscard]] std::unique_lock<std::mutex> lock() { return std::unique_lock(m_mutex); }
    SqliteStatement prepare(std::string_view sql) { return SqliteStatement(m_connection, sql); }
    [[nodiscard]] bool execute(const char* sql);
    std::int64_t lastInsertId() const { return sqlite3_last_insert_rowid(m_connection); }
    int changes() const { return sqlite3_changes(m_connection); }

private:
    sqlite3* m_connection;
    std::mutex m_mutex;
};

} // namespace devservice
