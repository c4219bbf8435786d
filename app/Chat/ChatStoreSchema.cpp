#include "Chat/ChatStoreSchema.h"

#include "Chat/ChatStatement.h"
#include "kit/foundation/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace zelmora {

namespace {

struct Column {
    const char* name;
    bool takesNull; // The store writes NULL into it for an empty text.
};

struct Table {
    const char* name;
    const char* script; // Drops and creates the table; run only for a name nothing uses.
    std::span<const Column> columns;
    const char* rowId; // The column that must be the row id, if any.
    // The columns a unique key must hold, no more and no fewer, if any: "insert or replace"
    // replaces a row only where a unique key says it is the same row.
    std::span<const char* const> uniqueKey;
};

constexpr Column kLogColumns[] = { { "pk", false }, { "msgId", true }, { "msgType", false }, { "msgStatus", false },
    { "msgSource", false }, { "createdAt", false }, { "content", true }, { "linkURL", true },
    { "attachmentData", true }, { "attachmentData2", true }, { "friendUid", false }, { "friendNickname", true },
    { "isRead", false }, { "isAck", false } };
constexpr Column kFriendColumns[] = { { "tauid", false }, { "ctime", false }, { "avatar", true }, { "nick", true },
    { "education", true }, { "prov", true }, { "city", true }, { "marriage", true }, { "birthday", true },
    { "birthday_year", true } };
constexpr Column kConfigColumns[] = { { "key", false }, { "user", false }, { "value", true } };
constexpr const char* kConfigKey[] = { "key", "user" };

const Table kTables[] = {
    { "chat_log",
        "drop table if exists chat_log; create table chat_log(pk integer PRIMARY KEY AUTOINCREMENT,msgId default "
        "NULL,msgType integer default 0,msgStatus integer default 0,msgSource integer default 1,createdAt "
        "timestamp NOT NULL ,content text default NULL,linkURL text default NULL,attachmentData text default "
        "NULL,attachmentData2 text default NULL,friendUid integer NOT NULL,friendNickname text default NULL,isRead "
        "integer default 0,isAck integer default 0);",
        kLogColumns, "pk", {} },
    { "chat_friend",
        "drop table if exists chat_friend; create table chat_friend(id integer PRIMARY KEY AUTOINCREMENT,avatar "
        "text,nick varchar(64),education text,prov text,city text,birthday_year varchar(20),birthday "
        "varchar(20),marriage text,ctime timestamp,remark varchar(64),tauid integer NOT NULL);",
        kFriendColumns, nullptr, {} },
    { "config",
        "drop table if exists config; create table config (key varchar(64) NOT NULL,user integer NOT NULL,value "
        "text,PRIMARY KEY(key,user));",
        kConfigColumns, nullptr, kConfigKey },
};

// Names in SQLite ignore ASCII case; tables, views and indexes share them, triggers have their own.
constexpr const char* kObjectsNamed =
    "select type from main.sqlite_master where name = ?1 collate nocase and type != 'trigger'";
constexpr const char* kTableKind =
    "select type, wr from pragma_table_list where schema = 'main' and name = ?1 collate nocase";
constexpr const char* kColumns =
    "select name, type, \"notnull\", dflt_value is not null, pk from pragma_table_info(?1)";
// A partial index makes no row the same as another outside its condition.
constexpr const char* kUniqueIndexes = "select name from pragma_index_list(?1) where \"unique\" and not partial";
constexpr const char* kIndexColumns = "select name from pragma_index_info(?1)";
// Message ids are looked up per partner (hasChatMsgWithId); a file made elsewhere gets it too.
constexpr const char* kMessageIdIndex =
    "create index if not exists chat_log_friendUid_msgId on chat_log(friendUid, msgId)";

struct ColumnInfo {
    std::string type;
    bool notNull = false;
    bool hasDefault = false;
    int keyPart = 0;
};

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

kit::Error doesNotFit(const Table& table, const std::string& why)
{
    return kit::makeError(std::string(table.name) + " " + why, ChatStoreSchema::kDoesNotFit);
}

// A failure that says nothing about the file's shape (busy, out of memory or disk, I/O) keeps its
// own code; the file is damaged when SQLite says so; any other failure to read a table's shape
// means the store cannot work on that table.
kit::Error readFailure(sqlite3* database, const Table& table, const ChatStatement& statement)
{
    int primary = statement.errorCode() & 0xff;
    std::string detail = sqlite3_errmsg(database);
    bool passesThrough = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_BUSY
        || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM || primary == SQLITE_IOERR || primary == SQLITE_FULL
        || primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY;
    if (passesThrough)
        return kit::makeError(std::string("read the shape of ") + table.name + ": " + detail, statement.errorCode());
    return doesNotFit(table, "cannot be read: " + detail);
}

// The first column of every row of a query about the table, with `argument` as ?1.
kit::Result<std::vector<std::string>> firstColumn(sqlite3* database, const Table& table, const char* sql,
    const std::string& argument)
{
    std::vector<std::string> values;
    ChatStatement statement(database, sql);
    statement.bindString(1, argument);
    while (statement.nextRow())
        values.push_back(statement.text(0));
    if (statement.failed())
        return readFailure(database, table, statement);
    return values;
}

// The kinds of the objects named like the table: none, or "table", or what took the name.
kit::Result<std::vector<std::string>> objectsNamed(sqlite3* database, const Table& table)
{
    return firstColumn(database, table, kObjectsNamed, table.name);
}

kit::Status checkKind(sqlite3* database, const Table& table)
{
    ChatStatement statement(database, kTableKind);
    statement.bindString(1, table.name);
    bool found = statement.nextRow();
    if (statement.failed())
        return readFailure(database, table, statement);
    if (!found || statement.text(0) != "table")
        return doesNotFit(table, "is a " + (found ? statement.text(0) : std::string("table of another schema")));
    if (statement.flag(1))
        return doesNotFit(table, "has no row ids");
    return kit::ok();
}

kit::Result<std::map<std::string, ColumnInfo>> columnsOf(sqlite3* database, const Table& table)
{
    std::map<std::string, ColumnInfo> columns;
    ChatStatement statement(database, kColumns);
    statement.bindString(1, table.name);
    while (statement.nextRow()) {
        columns[lowered(statement.text(0))] = { lowered(statement.text(1)), statement.flag(2), statement.flag(3),
            static_cast<int>(statement.integer(4)) };
    }
    if (statement.failed())
        return readFailure(database, table, statement);
    return columns;
}

kit::Status checkColumns(const Table& table, const std::map<std::string, ColumnInfo>& columns)
{
    for (const auto& column : table.columns) {
        auto found = columns.find(lowered(column.name));
        if (found == columns.end())
            return doesNotFit(table, std::string("has no column ") + column.name);
        if (column.takesNull && found->second.notNull)
            return doesNotFit(table, std::string("refuses an empty ") + column.name);
    }
    for (const auto& [name, info] : columns) {
        // The binding is named by an init-capture: clang 14, which builds the fuzzers, captures none.
        bool named = std::any_of(table.columns.begin(), table.columns.end(),
            [&name = name](const Column& column) { return lowered(column.name) == name; });
        if (!named && info.notNull && !info.hasDefault && info.keyPart == 0)
            return doesNotFit(table, "needs a value for its column " + name);
    }
    return kit::ok();
}

// The row id is the one column of the primary key, declared exactly "integer".
kit::Status checkRowId(const Table& table, const std::map<std::string, ColumnInfo>& columns)
{
    if (!table.rowId)
        return kit::ok();
    const ColumnInfo& rowId = columns.at(lowered(table.rowId));
    bool alone = std::none_of(columns.begin(), columns.end(),
        [&](const auto& entry) { return entry.second.keyPart > 0 && entry.first != lowered(table.rowId); });
    if (rowId.keyPart != 1 || rowId.type != "integer" || !alone)
        return doesNotFit(table, std::string("keeps its row id outside ") + table.rowId);
    return kit::ok();
}

kit::Status checkUniqueKey(sqlite3* database, const Table& table)
{
    if (table.uniqueKey.empty())
        return kit::ok();
    std::set<std::string> wanted;
    for (const char* column : table.uniqueKey)
        wanted.insert(lowered(column));
    KIT_TRY_ASSIGN(indexes, firstColumn(database, table, kUniqueIndexes, table.name));
    for (const auto& index : indexes) {
        KIT_TRY_ASSIGN(names, firstColumn(database, table, kIndexColumns, index));
        std::set<std::string> columns; // An expression is no column: its name reads empty.
        for (const auto& name : names)
            columns.insert(lowered(name));
        if (columns == wanted)
            return kit::ok();
    }
    return doesNotFit(table, "has no unique key of its rows");
}

kit::Status create(sqlite3* database, const Table& table)
{
    char* message = nullptr;
    int result = sqlite3_exec(database, table.script, nullptr, nullptr, &message);
    std::string detail = message ? message : sqlite3_errstr(result);
    sqlite3_free(message);
    if (result != SQLITE_OK)
        return kit::makeError(std::string("create ") + table.name + ": " + detail, result);
    return kit::ok();
}

kit::Status fitTable(sqlite3* database, const Table& table)
{
    KIT_TRY_ASSIGN(kinds, objectsNamed(database, table));
    if (kinds.empty())
        return create(database, table);
    for (const auto& kind : kinds) {
        if (kind != "table")
            return doesNotFit(table, "is taken by a " + kind);
    }
    KIT_TRY(checkKind(database, table));
    KIT_TRY_ASSIGN(columns, columnsOf(database, table));
    KIT_TRY(checkColumns(table, columns));
    KIT_TRY(checkRowId(table, columns));
    return checkUniqueKey(database, table);
}

// Only speed hangs on the index: a file that refuses it (its name taken) is used without.
void indexMessageIds(sqlite3* database)
{
    char* message = nullptr;
    if (sqlite3_exec(database, kMessageIdIndex, nullptr, nullptr, &message) != SQLITE_OK)
        kit::log::warning(std::string("chat store: message ids are looked up without an index: ")
            + (message ? message : "unknown error"));
    sqlite3_free(message);
}

} // namespace

kit::Status ChatStoreSchema::fit(sqlite3* database)
{
    for (const auto& table : kTables)
        KIT_TRY(fitTable(database, table));
    indexMessageIds(database);
    return kit::ok();
}

} // namespace zelmora
