/*
 * Keeps one SQLite connection, m_db, and turns each public call into a bound statement or a short
 * script run on it. openDB sets the connection up through openFile, which checks that the file
 * takes writes, fits the tables, switches to the write-ahead log and starts the checkpointer, in
 * that order; an unusable file is renamed and the open tried once more. Most reads and writes
 * borrow a ChatStatement from m_statements, bind it, and copy rows into ChatMessage or UserInfo
 * objects through shared row readers. Column numbers in those readers and binders must match the
 * SQL texts at the top. closeDB undoes the setup in the order the checkpointer and the log need.
 */
#include "Chat/ChatDataBase.h"

#include "Chat/ChatStatement.h"
#include "Chat/ChatStatementCache.h"
#include "Chat/ChatStoreSchema.h"
#include "Chat/ChatStoreVfs.h"
#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

namespace zelmora {

namespace {

constexpr const char* kTableExists = "select * from sqlite_master WHERE type='table' AND name=?;";

// Thirteen columns and thirteen placeholders, in the order bindMessage fills them. `pk` is left
// out so that SQLite assigns it; insertChatMsg reads it back afterwards.
constexpr const char* kInsertMessage
    = "insert into chat_log(msgId,msgType,msgStatus,msgSource, createdAt, "
      "content,linkURL,attachmentData,attachmentData2,friendUid,friendNickname,isRead,isAck) values(?, ?, ?, ?, "
      "?,?,?,?,?,?,?,?,?) ";
constexpr const char* kDeleteMessage = "delete from chat_log where pk = ?";
constexpr const char* kDeleteMessagesFrom = "delete from chat_log where friendUid =?";
constexpr const char* kClearMessages = "DELETE FROM chat_log";
constexpr const char* kMarkRead = "update  chat_log set isRead = 1  where  friendUid =?";
// Pages by position instead of by offset, so messages arriving between two pages shift nothing. If
// the oldest message shown has createdAt 500 and pk 42, the next page is bound with (500, 42) and
// takes rows of second 500 with a pk below 42, then older seconds. With a pk bound of 0 the second
// branch matches no row that SQLite numbered itself, which leaves only rows older than 500. The
// select list is what readMessage expects, column by column.
constexpr const char* kHistoryPage
    = "select pk,msgId,msgType,msgStatus,msgSource, createdAt, "
      "content,linkURL,attachmentData,attachmentData2,friendUid,friendNickname,isRead,isAck from chat_log where "
      "friendUid=?1 and (createdAt < ?2 or (createdAt = ?2 and pk < ?3)) order by createdAt desc, pk desc limit 10";
constexpr const char* kFindMessageId = "select count(*) from chat_log where friendUid=? and msgId=?";
constexpr const char* kCountUnread = "select count(*) from chat_log where isRead=0";
constexpr const char* kCountUnreadFrom = "select count(*) from chat_log where friendUid=? and isRead=0";
constexpr const char* kCountFrom = "select count(*) from chat_log where friendUid=?";
constexpr const char* kCountUnreadPartners = "select count(distinct friendUid) from chat_log where isRead=0";
// Each partner is described by its own latest row (ties go to the later insert), never by the row
// a bare column of a grouped query happens to come from.
constexpr const char* kUnreadConversations
    = "select friendUid,friendNickname,createdAt,msgType,content,unread from (select "
      "pk,friendUid,friendNickname,createdAt,msgType,content,count(*) over partner as unread,row_number() over "
      "(partner order by createdAt desc, pk desc) as latest from chat_log where isRead=0 window partner as "
      "(partition by friendUid)) where latest=1 order by createdAt desc, pk desc limit 50";
// Same ranking as the unread query but over all rows, and without its sixth column, `unread`;
// readConversations must therefore not read column 5 here.
constexpr const char* kAllConversations
    = "select friendUid,friendNickname,createdAt,msgType,content from (select "
      "pk,friendUid,friendNickname,createdAt,msgType,content,row_number() over (partition by friendUid order by "
      "createdAt desc, pk desc) as latest from chat_log) where latest=1 order by createdAt desc, pk desc limit 50";

constexpr const char* kFindFriend = "select nick from chat_friend where tauid=?";
// Would overwrite a friend already stored, which is why insertChatFriend looks for the row first.
// The placeholders follow bindFriend's order.
constexpr const char* kInsertFriend
    = "insert or replace into chat_friend(tauid,ctime,avatar, nick, education, prov, city, marriage, "
      "birthday,birthday_year) values(?, ?,?,?,?,?,?,?,?,?)";
constexpr const char* kUpdateFriendTime = "update  chat_friend set ctime =?  where  tauid =?";
constexpr const char* kDeleteFriend = "delete from chat_friend where tauid =?";
// The uid comes first here, so the profile columns start at 1, while kOneFriend has them from 0.
// Keep the eight profile columns in the same order in both, as readFriendColumns reads them for
// both.
constexpr const char* kAllFriends
    = "select distinct tauid, avatar, nick, education, prov, city, marriage, birthday, birthday_year from "
      "chat_friend order by ctime desc";
constexpr const char* kOneFriend
    = "select avatar, nick, education, prov, city, marriage, birthday, birthday_year from chat_friend where tauid = ?";

constexpr const char* kBegin = "begin";
constexpr const char* kCommit = "commit";
constexpr const char* kRollback = "rollback";

constexpr const char* kGetConfig = "select value from config where key=? and user=?";
constexpr const char* kSetConfig = "insert or replace into config(key,value,user) values(?, ?, ?)";

// Asked at each getConfig and setConfig, whereas the file itself stays the one chosen when openDB
// ran.
uint32_t currentUid() { return ShareData::sharedInstance().currentUid(); }

// Writes that belong together, rolled back unless committed: stored whole or not at all.
class Transaction {
public:
    Transaction(sqlite3* database, ChatStatementCache& statements)
        : m_database(database)
        , m_statements(statements)
    {
        // Stays false when SQLite refuses to begin; commit then answers false and the destructor
        // has nothing to undo.
        m_open = ChatStatement(m_statements, kBegin).exec();
    }
    ~Transaction() { rollback(); }
    // Two objects holding the same open transaction would both try to end it.
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Must be checked before writing: without an open transaction each insert would commit by
    // itself and could not be taken back with the others.
    bool isOpen() const { return m_open; }
    bool commit()
    {
        // A failed commit, for instance on a busy file, can leave the transaction open in SQLite.
        // m_open then stays true so that the destructor still rolls it back.
        bool committed = m_open && ChatStatement(m_statements, kCommit).exec();
        if (committed)
            m_open = false;
        return committed;
    }

private:
    // SQLite may have rolled back already (some failures end the transaction by themselves).
    void rollback()
    {
        // Autocommit is off only while a transaction is open, so a non-zero answer means SQLite
        // has ended it already and another rollback would be an error.
        if (m_open && !sqlite3_get_autocommit(m_database))
            (void)ChatStatement(m_statements, kRollback).exec();
        m_open = false;
    }

    sqlite3* m_database;
    ChatStatementCache& m_statements;
    bool m_open = false;
};

bool isDamagedFile(int code)
{
    // Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xff gives 11, SQLITE_CORRUPT.
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Must run before any further call on `db`, since sqlite3_errmsg describes the latest one. `db` is
// null when SQLite could not even allocate a connection; the text then comes from the code alone.
// The code travels in the error because openDB decides by it whether the file is set aside.
kit::Error sqliteError(sqlite3* db, int code, const std::string& what)
{
    std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return kit::makeError(what + ": " + detail, code);
}

std::filesystem::path withSuffix(std::filesystem::path path, const std::string& suffix)
{
    // Appends to the file name without a separator, so chat.sqlite and "-wal" give
    // chat.sqlite-wal; `/` would name an entry inside a directory.
    path += suffix;
    return path;
}

// The files SQLite keeps beside the store while it works on it.
constexpr const char* kCompanionSuffixes[] = { "-journal", "-wal", "-shm" };

// A file SQLite calls damaged, or one whose tables the store cannot work on: kept aside.
// Also "out of memory" while the file opens: SQLite answers so for a schema whose records claim
// sizes beyond what it allocates, and a store's own schema is a few kilobytes. A file set aside is
// kept beside the new one, so even a real shortage of memory loses nothing.
bool isUnusableFile(int code)
{
    // The store's own code is compared whole, while SQLite's codes are first cut to their low
    // byte.
    return isDamagedFile(code) || (code & 0xff) == SQLITE_NOMEM || code == ChatStoreSchema::kDoesNotFit;
}

// Whether the store file or a companion under `suffix` already has its name taken. A check that
// fails counts as taken, so doubt leads to another name and not to a rename over an existing file.
bool anyExists(const std::filesystem::path& path, const std::string& suffix)
{
    std::error_code error;
    bool taken = std::filesystem::exists(withSuffix(path, suffix), error) || error;
    for (const char* companion : kCompanionSuffixes)
        taken = taken || std::filesystem::exists(withSuffix(path, suffix + companion), error) || error;
    return taken;
}

// ".damaged-<seconds>", or with "-2", "-3" ... after it when a file set aside earlier (in the same
// second) holds that name: a kept file is never replaced.
std::optional<std::string> freeDamagedSuffix(const std::filesystem::path& path)
{
    constexpr int kMostKeptInOneSecond = 1000;
    // Rounded down to whole seconds: at 1700000000.9 the first name tried ends in
    // ".damaged-1700000000", the next in ".damaged-1700000000-2".
    auto base = ".damaged-" + std::to_string(static_cast<long long>(std::floor(kit::Clock::current().wall())));
    for (int number = 1; number <= kMostKeptInOneSecond; ++number) {
        auto suffix = number == 1 ? base : base + "-" + std::to_string(number);
        if (!anyExists(path, suffix))
            return suffix;
    }
    return std::nullopt;
}

// Keeps a damaged file, and the journals that belong to it (they must not meet the new file),
// beside the new one for inspection.
void moveAside(const std::filesystem::path& path)
{
    auto free = freeDamagedSuffix(path);
    if (!free) {
        kit::log::warning("chat store: no free name to set the damaged file aside under");
        return;
    }
    const std::string& suffix = *free;
    std::error_code error;
    std::filesystem::rename(path, withSuffix(path, suffix), error);
    if (error)
        kit::log::warning("chat store: cannot move the damaged file aside: " + error.message());
    // The companion's suffix goes last, giving chat.sqlite.damaged-N-wal, which is the name SQLite
    // looks for when chat.sqlite.damaged-N is opened, so the set-aside file can still be read with
    // its log. Companions are often absent, so errors here are not reported.
    for (const char* companion : kCompanionSuffixes)
        std::filesystem::rename(withSuffix(path, companion), withSuffix(path, suffix + companion), error);
    kit::log::warning("chat store: the file was set aside as " + path.filename().string() + suffix);
}

// The format version a file asks of its writers (the header's byte 18); 0 for no database header.
int writeVersionOf(const std::filesystem::path& path)
{
    // The length is given because the header's magic includes its closing zero byte; built from
    // the bare literal, the view would stop at 15 characters.
    constexpr std::string_view kMagic("SQLite format 3\0", 16);
    char header[19] = {};
    std::ifstream file(path, std::ios::binary);
    // A file shorter than 19 bytes, such as the empty one of a new store, fails the read and gives
    // 0, which takesWrites lets pass.
    if (!file.read(header, sizeof header) || std::string_view(header, kMagic.size()) != kMagic)
        return 0;
    // Through unsigned char, so that a byte above 127 does not turn negative where char is signed
    // and slip under the version check.
    return static_cast<unsigned char>(header[18]);
}

// A file SQLite opens only for reading (write-protected, or of a format later than the writer's
// 2) would open and then refuse every message: it does not fit the store.
kit::Status takesWrites(sqlite3* db, const std::filesystem::path& path)
{
    // Asked separately because SQLITE_OPEN_READWRITE falls back to reading only on a
    // write-protected file, and the open still succeeds.
    if (sqlite3_db_readonly(db, "main") == 1)
        return kit::makeError("the file is write-protected", ChatStoreSchema::kDoesNotFit);
    // Versions 1 (rollback journal) and 2 (write-ahead log) pass; a 3 gives kDoesNotFit, on which
    // openDB sets the file aside.
    if (int version = writeVersionOf(path); version > 2)
        return kit::makeError("the file asks for writers of format " + std::to_string(version),
            ChatStoreSchema::kDoesNotFit);
    return kit::ok();
}

// A write-ahead log that is synced at checkpoints rather than at every commit: each live message
// is its own transaction, and a sync per message would stall the main thread for milliseconds. A
// power cut may lose the last messages, never the file.
kit::Status useWriteAheadLog(sqlite3* db)
{
    int result = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // Only damage fails the open. Other refusals are logged and the store goes on, since it works
    // with a rollback journal too.
    if (isDamagedFile(result))
        return sqliteError(db, result, "journal");
    if (result != SQLITE_OK)
        kit::log::warning(std::string("chat store: keeps the rollback journal: ") + sqlite3_errmsg(db));
    return kit::ok();
}

// Columns are counted from 0 and follow kHistoryPage's select list; a column added there moves the
// numbers after it.
std::shared_ptr<ChatMessage> readMessage(const ChatStatement& row)
{
    auto message = std::make_shared<ChatMessage>();
    message->pk = static_cast<uint32_t>(row.integer(0));
    message->msgId = row.text(1);
    message->msgType = static_cast<int32_t>(row.integer(2));
    message->msgStatus = static_cast<int32_t>(row.integer(3));
    message->msgSource = static_cast<int32_t>(row.integer(4));
    message->createdAt = row.integer(5);
    message->content = row.text(6);
    message->linkURL = row.text(7);
    message->attachmentData = row.text(8);
    message->attachmentData2 = row.text(9);
    message->friendUid = static_cast<uint32_t>(row.integer(10));
    message->friendNickname = row.text(11);
    message->isRead = row.flag(12);
    message->isAck = row.flag(13);
    return message;
}

// Placeholders are counted from 1, and without `pk` each of them still has the number of the
// matching column in readMessage. Stops at the first value that cannot be bound and answers false,
// so that the caller does not run a half-filled insert.
bool bindMessage(ChatStatement& statement, const ChatMessage& message)
{
    return statement.bindString(1, message.msgId) && statement.bindInt(2, message.msgType)
        && statement.bindInt(3, message.msgStatus) && statement.bindInt(4, message.msgSource)
        && statement.bindInt(5, message.createdAt) && statement.bindString(6, message.content)
        && statement.bindString(7, message.linkURL) && statement.bindString(8, message.attachmentData)
        && statement.bindString(9, message.attachmentData2) && statement.bindInt(10, message.friendUid)
        && statement.bindString(11, message.friendNickname) && statement.bindInt(12, message.isRead)
        && statement.bindInt(13, message.isAck);
}

// The members map onto columns of other names: mostRecentDate to ctime, degree to education,
// location to prov, subLocation to city. The order is that of kInsertFriend.
bool bindFriend(ChatStatement& statement, const UserInfo& info)
{
    return statement.bindInt(1, info.uid) && statement.bindInt(2, info.mostRecentDate)
        && statement.bindString(3, info.avatarURL) && statement.bindString(4, info.nickName)
        && statement.bindString(5, info.degree) && statement.bindString(6, info.location)
        && statement.bindString(7, info.subLocation) && statement.bindString(8, info.marriage)
        && statement.bindString(9, info.birthday) && statement.bindString(10, info.birthday_year);
}

// The eight profile columns of a friend row, from column `first` on.
void readFriendColumns(const ChatStatement& row, int first, UserInfo& info)
{
    info.avatarURL = row.text(first);
    info.nickName = row.text(first + 1);
    info.degree = row.text(first + 2);
    info.location = row.text(first + 3);
    info.subLocation = row.text(first + 4);
    info.marriage = row.text(first + 5);
    info.birthday = row.text(first + 6);
    info.birthday_year = row.text(first + 7);
    // Comes after birthday and birthday_year have been filled in. The friend queries do not select
    // ctime, so mostRecentDate is not set from the row.
    info.generateAge();
}

} // namespace

ChatDataBase::ChatDataBase(std::shared_ptr<kit::DispatchQueue> checkpoints)
    : m_checkpointer(std::move(checkpoints))
{
}

// Closing here, before the members are destroyed, keeps the order between checkpointer, statements
// and connection that closeDB sets.
ChatDataBase::~ChatDataBase() { closeDB(); }

std::filesystem::path ChatDataBase::storePath() { return ZelmoraLocalData::getCurrentUserStoreagePath(kFileName); }

// At most two attempts. The path is taken once, so both attempts and the renaming concern the same
// file.
bool ChatDataBase::openDB()
{
    closeDB();
    auto path = storePath();
    auto opened = openFile(path);
    if (opened.isError() && isUnusableFile(opened.error().code)) {
        kit::log::warning("chat store: unusable: " + opened.error().message);
        // The connection must let go before the rename, or it would go on holding the set-aside
        // file and its log.
        closeDB();
        moveAside(path);
        opened = openFile(path);
    }
    if (opened.isError()) {
        kit::log::warning("chat store: cannot open: " + opened.error().message);
        // openFile can fail with the connection already open; closing it makes isOpened answer
        // false and releases the handle.
        closeDB();
    }
    return !opened.isError();
}

kit::Status ChatDataBase::openFile(const std::filesystem::path& path)
{
    // SQLite usually hands back a connection even when the open fails. It is kept in m_db for the
    // error text and for closeDB to release.
    int result = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, ChatStoreVfs::name());
    if (result != SQLITE_OK)
        return sqliteError(m_db, result, "open");
    // Before the schema check and everything else that may borrow a statement.
    m_statements.setDatabase(m_db);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMilliseconds);
    // A damaged file may claim values of any size; none the store writes comes near this.
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, kLongestValue);
    // The tables first: a file set aside keeps the journal it came with.
    KIT_TRY(takesWrites(m_db, path));
    KIT_TRY(ChatStoreSchema::fit(m_db));
    KIT_TRY(useWriteAheadLog(m_db));
    // Last, so that a failed open leaves no checkpointer running and closeDB's call to stop
    // returns at once. If the store kept its rollback journal the hook is simply not called.
    m_checkpointer.start(m_db, path);
    return kit::ok();
}

kit::Result<bool> ChatDataBase::tableExists(std::string_view tableName)
{
    ChatStatement statement(m_statements, kTableExists);
    statement.bindString(1, tableName);
    bool found = statement.nextRow();
    // nextRow answers false both for no row and for a failure; only this check tells a missing
    // table from a lookup that went wrong.
    if (statement.failed())
        return sqliteError(m_db, statement.errorCode(), std::string("look up ") + std::string(tableName));
    return found;
}

// A failed lookup answers false, like a missing table.
bool ChatDataBase::IsTableExists(std::string_view tableName) { return tableExists(tableName).valueOr(false); }

// May be called on a closed store: stop returns early without a writer and the null m_db is
// skipped. openDB and deleteDB rely on this.
void ChatDataBase::closeDB()
{
    // First, so that this connection is the last and folds the log in as it closes.
    m_checkpointer.stop();
    m_statements.setDatabase(nullptr); // A statement left unfinalized would keep the file open.
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void ChatDataBase::deleteDB()
{
    closeDB(); // A connection to a removed file would take writes that no later open sees.
    // The file of the member signed in at this moment, which is not necessarily the one that was
    // open.
    auto path = storePath();
    std::error_code error;
    std::filesystem::remove(path, error);
    // A journal or log left behind could be taken by SQLite as belonging to the next file created
    // under this name. Errors are ignored, as missing companions are normal.
    for (const char* companion : kCompanionSuffixes)
        std::filesystem::remove(withSuffix(path, companion), error);
}

bool ChatDataBase::ExecSQL(const char* script)
{
    return m_db && sqlite3_exec(m_db, script, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Binds one number to a statement with a single placeholder. It need not be a uid: deleteChatMsg
// passes a row's pk.
bool ChatDataBase::execWithUid(const char* sql, uint32_t uid)
{
    ChatStatement statement(m_statements, sql);
    return statement.bindInt(1, uid) && statement.exec();
}

// `uid` is empty for statements without a placeholder. `whenClosed` lets a caller tell a closed
// store from an empty one: numberOfChatMsgFrom gives -1 for the first and 0 for the second. A
// query that yields no row on an open store counts as 0.
int ChatDataBase::countWithUid(const char* sql, std::optional<uint32_t> uid, int whenClosed) const
{
    if (!m_db)
        return whenClosed;
    ChatStatement statement(m_statements, sql);
    if (uid)
        statement.bindInt(1, *uid);
    return statement.nextRow() ? static_cast<int>(statement.integer(0)) : 0;
}

bool ChatDataBase::insertChatMsg(ChatMessage& message)
{
    ChatStatement statement(m_statements, kInsertMessage);
    if (!bindMessage(statement, message) || !statement.exec())
        return false;
    // Read straight after the insert, because the next insert on this connection replaces the
    // value. On failure the message keeps the pk it had.
    message.pk = static_cast<uint32_t>(sqlite3_last_insert_rowid(m_db));
    return true;
}

std::size_t ChatDataBase::insertChatMsgs(const std::vector<std::shared_ptr<ChatMessage>>& messages)
{
    // A single message skips the batch, as its insert is a transaction of its own anyway. If the
    // second of three messages is refused, the batch leaves no row, then the loop stores the first
    // and third and the answer is 2. An empty list answers 0. The pointers must not be null.
    if (messages.size() > 1 && insertTogether(messages))
        return messages.size();
    // One by one, so that a message the file refuses costs only itself.
    std::size_t stored = 0;
    for (const auto& message : messages)
        stored += insertChatMsg(*message) ? 1 : 0;
    return stored;
}

bool ChatDataBase::insertTogether(const std::vector<std::shared_ptr<ChatMessage>>& messages)
{
    Transaction transaction(m_db, m_statements);
    // The order matters: nothing is written without an open transaction, the first refused message
    // ends the inserts, and commit is tried only after all went in.
    bool stored = transaction.isOpen()
        && std::all_of(messages.begin(), messages.end(), [&](const auto& message) { return insertChatMsg(*message); })
        && transaction.commit();
    if (!stored) {
        for (const auto& message : messages)
            message->pk = 0; // Rolled back: no row holds it.
    }
    // The transaction's destructor rolls back as this returns, before insertChatMsgs starts its
    // one-by-one loop. Were it still open, those inserts would join the failed batch.
    return stored;
}

// Goes by pk alone. A pk of 0, as insertTogether leaves after a rollback, matches no row, since
// SQLite numbers rows from 1.
bool ChatDataBase::deleteChatMsg(const ChatMessage& message) { return execWithUid(kDeleteMessage, message.pk); }

bool ChatDataBase::deleteChatMsgFromUser(uint32_t uid) { return execWithUid(kDeleteMessagesFrom, uid); }

bool ChatDataBase::clearChatMsg() { return ExecSQL(kClearMessages); }

bool ChatDataBase::setChatMsgIsReadFromUser(uint32_t uid) { return execWithUid(kMarkRead, uid); }

std::vector<std::shared_ptr<ChatMessage>> ChatDataBase::getChatMsgFromUser(uint32_t uid, std::int64_t before,
    std::int64_t beforePk)
{
    std::vector<std::shared_ptr<ChatMessage>> messages;
    ChatStatement statement(m_statements, kHistoryPage);
    if (!statement.bindInt(1, uid) || !statement.bindInt(2, before) || !statement.bindInt(3, beforePk))
        return messages;
    while (statement.nextRow())
        messages.push_back(readMessage(statement));
    return messages;
}

bool ChatDataBase::hasChatMsgWithId(uint32_t friendUid, std::string_view msgId)
{
    ChatStatement statement(m_statements, kFindMessageId);
    // The count yields a row even when nothing matches, so the number decides, not the presence of
    // a row.
    return statement.bindInt(1, friendUid) && statement.bindString(2, msgId) && statement.nextRow()
        && statement.integer(0) > 0;
}

int ChatDataBase::numberOfUnreadChatMsg() const { return countWithUid(kCountUnread, std::nullopt, -1); }

int ChatDataBase::numberOfUnReadChatMsgFrom(uint32_t uid) const { return countWithUid(kCountUnreadFrom, uid, 0); }

int ChatDataBase::numberOfChatMsgFrom(uint32_t uid) const { return countWithUid(kCountFrom, uid, -1); }

int ChatDataBase::numberOfFriendWithUnreadChatMsg() const { return countWithUid(kCountUnreadPartners, std::nullopt, 0); }

// A partner with unread rows pk 3 at 100, pk 5 at 120 and pk 6 at 120 appears once, described by
// pk 6 with an unread count of 3: the count spans the partner's whole group, while the ranking
// settles the tie by pk.
std::vector<std::shared_ptr<UserInfo>> ChatDataBase::getUnReadConversation()
{
    return readConversations(kUnreadConversations, true);
}

std::vector<std::shared_ptr<UserInfo>> ChatDataBase::getAllConversation()
{
    return readConversations(kAllConversations, false);
}

std::vector<std::shared_ptr<UserInfo>> ChatDataBase::readConversations(const char* sql, bool withUnreadCount)
{
    std::vector<std::shared_ptr<UserInfo>> partners;
    ChatStatement statement(m_statements, sql);
    while (statement.nextRow()) {
        auto partner = std::make_shared<UserInfo>();
        partner->uid = static_cast<uint32_t>(statement.integer(0));
        // The nickname stored with that latest message, not the one in chat_friend, so partners
        // who are not chat friends are named too.
        partner->nickName = statement.text(1);
        partner->mostRecentDate = statement.integer(2);
        partner->msgType = static_cast<uint32_t>(statement.integer(3));
        partner->mostRecentMessage = statement.text(4);
        if (withUnreadCount)
            partner->unreadMsgNumber = static_cast<uint32_t>(statement.integer(5));
        partners.push_back(std::move(partner));
    }
    return partners;
}

bool ChatDataBase::isExitChatFriend(uint32_t uid)
{
    ChatStatement statement(m_statements, kFindFriend);
    return statement.bindInt(1, uid) && statement.nextRow();
}

// A stored friend answers true without being touched, so a changed nickname or avatar in
// `friendInfo` is not saved; updateChatFriend moves only the time.
bool ChatDataBase::insertChatFriend(const UserInfo& friendInfo)
{
    if (!m_db)
        return false;
    if (isExitChatFriend(friendInfo.uid))
        return true;
    ChatStatement statement(m_statements, kInsertFriend);
    return bindFriend(statement, friendInfo) && statement.exec();
}

// An unknown uid matches no row, which SQLite does not count as an error, and no friend is added.
bool ChatDataBase::updateChatFriend(uint32_t uid, std::int64_t withCtime)
{
    ChatStatement statement(m_statements, kUpdateFriendTime);
    return statement.bindInt(1, withCtime) && statement.bindInt(2, uid) && statement.exec();
}

bool ChatDataBase::deleteFriend(uint32_t uid) { return execWithUid(kDeleteFriend, uid); }

std::vector<std::shared_ptr<UserInfo>> ChatDataBase::getAllChatFriends()
{
    ChatStatement statement(m_statements, kAllFriends);
    return readFriends(statement, std::nullopt);
}

std::shared_ptr<UserInfo> ChatDataBase::getChatFriendWithUid(uint32_t uid)
{
    ChatStatement statement(m_statements, kOneFriend);
    if (!statement.bindInt(1, uid))
        return nullptr;
    // The uid is passed on because kOneFriend does not select it; readFriends then also reads the
    // profile from column 0.
    auto found = readFriends(statement, uid);
    return found.empty() ? nullptr : found.front();
}

// Rows of (tauid,) avatar .. birthday_year; the uid is the given one when the query has no tauid.
std::vector<std::shared_ptr<UserInfo>> ChatDataBase::readFriends(ChatStatement& statement, std::optional<uint32_t> uid)
{
    std::vector<std::shared_ptr<UserInfo>> friends;
    while (statement.nextRow()) {
        auto info = std::make_shared<UserInfo>();
        info->uid = uid ? *uid : static_cast<uint32_t>(statement.integer(0));
        // The start has to agree with the uid's source: an offset of 0 on kAllFriends would put
        // the tauid into avatarURL and shift the other fields by one.
        readFriendColumns(statement, uid ? 0 : 1, *info);
        friends.push_back(std::move(info));
    }
    return friends;
}

// No value and an empty value differ: a missing row gives nullopt, while a row whose value was
// stored empty gives an empty string.
std::optional<std::string> ChatDataBase::getConfig(std::string_view key)
{
    ChatStatement statement(m_statements, kGetConfig);
    if (!statement.bindString(1, key) || !statement.bindInt(2, currentUid()) || !statement.nextRow())
        return std::nullopt;
    return statement.text(0);
}

bool ChatDataBase::setConfig(std::string_view key, std::string_view andValue)
{
    if (key.empty())
        return false;
    ChatStatement statement(m_statements, kSetConfig);
    return statement.bindString(1, key) && statement.bindString(2, andValue) && statement.bindInt(3, currentUid())
        && statement.exec();
}

} // namespace zelmora
