/*
 * Opens the SQLite file, creates the tables that are absent and hands out the single connection
 * the stores work on. open() is the way in: it configures the connection and returns an object
 * that owns it. SQLite's own mutex protects single calls, while lock() is needed to hold several
 * statements together.
 */
#include "tools/devservice/Database.h"

namespace devservice {

namespace {

// Run at every open, so each statement must tolerate an existing table. IF NOT EXISTS leaves such
// a table as it is: a column added here does not reach an older file. The primary keys decide
// which row INSERT OR REPLACE overwrites, such as one SMS code per phone and purpose. `account`
// and `mobile` are unique yet may be NULL, and SQLite lets many rows hold NULL there.
constexpr const char* SCHEMA = R"(
CREATE TABLE IF NOT EXISTS members (
    uid INTEGER PRIMARY KEY,
    account TEXT UNIQUE,
    mobile TEXT UNIQUE,
    password_hash TEXT,
    nickname TEXT NOT NULL,
    sex TEXT NOT NULL,
    birth_year INTEGER NOT NULL,
    birthday TEXT NOT NULL,
    province TEXT NOT NULL,
    city TEXT NOT NULL,
    height INTEGER NOT NULL,
    weight INTEGER NOT NULL,
    degree TEXT NOT NULL,
    marriage TEXT NOT NULL,
    income TEXT NOT NULL,
    zodiac TEXT NOT NULL,
    house TEXT NOT NULL,
    note TEXT NOT NULL,
    avatar_file TEXT NOT NULL,
    status INTEGER NOT NULL,
    last_login INTEGER NOT NULL,
    unread_mail INTEGER NOT NULL,
    longitude REAL,
    latitude REAL,
    geo_location TEXT,
    geo_sublocation TEXT
);
CREATE TABLE IF NOT EXISTS member_fields (
    uid INTEGER NOT NULL,
    code TEXT NOT NULL,
    value TEXT NOT NULL,
    PRIMARY KEY (uid, code)
);
CREATE TABLE IF NOT EXISTS tokens (
    token_hash TEXT PRIMARY KEY,
    uid INTEGER NOT NULL,
    expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sms_codes (
    phone TEXT NOT NULL,
    purpose TEXT NOT NULL,
    code TEXT NOT NULL,
    expires_at INTEGER NOT NULL,
    PRIMARY KEY (phone, purpose)
);
CREATE TABLE IF NOT EXISTS reset_permissions (
    uid INTEGER PRIMARY KEY,
    permission_hash TEXT NOT NULL,
    expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS open_identities (
    openplat TEXT NOT NULL,
    openid TEXT NOT NULL,
    uid INTEGER,
    secret_hash TEXT NOT NULL,
    PRIMARY KEY (openplat, openid)
);
CREATE TABLE IF NOT EXISTS stamps (
    uid INTEGER PRIMARY KEY,
    balance INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS greetings (
    from_uid INTEGER NOT NULL,
    to_uid INTEGER NOT NULL,
    text TEXT NOT NULL,
    paid INTEGER NOT NULL,
    sent_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS web_keys (
    uid INTEGER NOT NULL,
    kind TEXT NOT NULL,
    key_hash TEXT NOT NULL,
    PRIMARY KEY (uid, kind)
);
)";

} // namespace

kit::Result<std::unique_ptr<Database>> Database::open(const std::filesystem::path& file)
{
    sqlite3* connection = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(file.c_str(), &connection, flags, nullptr) != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, and it must still be closed.
        // The message belongs to that handle, so it is copied first; closing a null handle does
        // nothing.
        std::string message = connection ? sqlite3_errmsg(connection) : "out of memory";
        sqlite3_close(connection);
        return kit::makeError("cannot open " + file.string() + ": " + message);
    }
    // From here the object owns the connection, and the error return below closes it through the
    // destructor.
    auto database = std::make_unique<Database>(Private {}, connection);
    // Write-ahead logging lets readers on other connections continue during a write. With NORMAL,
    // a power loss may undo the latest commits but does not corrupt the file.
    if (!database->execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") || !database->execute(SCHEMA))
        return kit::makeError("cannot create the tables in " + file.string() + ": " + sqlite3_errmsg(connection));
    return database;
}

// Public so that make_unique can reach it, while the private tag type keeps code outside the class
// from naming the argument.
Database::Database(Private, sqlite3* connection)
    : m_connection(connection)
{
    // Waits up to two seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(m_connection, 2000);
}

// sqlite3_close refuses while prepared statements remain, so they must be gone before this object
// is.
Database::~Database() { sqlite3_close(m_connection); }

// Accepts several statements in one text and discards their rows. It stops at the first failure,
// and statements already completed are not undone.
bool Database::execute(const char* sql)
{
    return sqlite3_exec(m_connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace devservice
