/*
 * Exercises the SQLite store that keeps a member's messages, chat partners and settings, from the
 * opening of new, foreign and damaged files to paging, counting and deleting. Tests act through
 * the store and use a second, raw connection to the same file to prepare it or to see what was
 * really written. The file's path depends on the signed-in member, so the fixture signs in first,
 * and each test opens the store itself. The clock stands still during a test, which lets the names
 * of files set aside be worked out in advance.
 */
#include "Chat/ChatDataBase.h"

#include "tests/Chat/ChatStoreRows.h"
#include "tests/Common/ShareDataFixture.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"

#include <sqlite3.h>

#include <fstream>
#include <set>

using namespace zelmora;

namespace {

// A second connection to the store's file, for setting up and looking at what the store wrote.
class RawFile {
public:
    // Opening creates a missing file but not its directory, which a test has to make first. The
    // check is an EXPECT because an ASSERT returns from its function, which a constructor does not
    // allow.
    explicit RawFile(const std::filesystem::path& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK); }
    // Closing gives up the connection's locks. A temporary such as RawFile(path()).exec(...) is
    // gone at the end of its statement, before the store is used again.
    ~RawFile() { sqlite3_close(m_db); }

    // The ASSERT leaves only this function; a test whose script fails is marked as failed but runs
    // on.
    void exec(const std::string& sql) { ASSERT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

    // Every row of a query, each column as text ("~" for NULL), joined by "|".
    std::vector<std::string> rows(const std::string& sql)
    {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        return zelmora::testing::takeTextRows(statement);
    }

private:
    sqlite3* m_db = nullptr;
};

// Gives a message with pk 0. Tests keep it in a variable, since a successful insert writes the new
// row's id back into it.
ChatMessage message(uint32_t friendUid, int64_t createdAt, std::string content, bool isRead = false)
{
    ChatMessage m;
    m.friendUid = friendUid;
    m.createdAt = createdAt;
    m.content = std::move(content);
    m.isRead = isRead;
    return m;
}

// Keeps the order of the page, so one comparison checks both which messages came and how they are
// sorted.
std::vector<std::string> contents(const std::vector<std::shared_ptr<ChatMessage>>& messages)
{
    std::vector<std::string> result;
    for (const auto& m : messages)
        result.push_back(m->content);
    return result;
}

class ChatDataBaseTest : public zelmora::testing::ShareDataFixture {
protected:
    ChatDataBaseTest()
    {
        // Has to come before the store is opened, as the member's uid is the directory of the
        // file.
        signIn(7001);
        // The date decides the age worked out from a birthday and the seconds in the name of a
        // file set aside.
        setNow(2026, 3, 1);
    }

    // Asked anew at each call, so it follows the member signed in at that moment.
    std::filesystem::path path() const { return ChatDataBase::storePath(); }

    // Starts closed; a test can lay out a file at the path before its first openDB.
    ChatDataBase store;
};

} // namespace

TEST_F(ChatDataBaseTest, newStoreHasTheThreeTablesColumnByColumn)
{
    // There is no file yet, so this open creates all three tables.
    ASSERT_TRUE(store.openDB());
    EXPECT_TRUE(store.isOpened());
    EXPECT_EQ(path(), kit::Paths::documents() / "7001" / "chat.sqlite");
    RawFile raw(path());
    // cid|name|type|notnull|default|pk
    EXPECT_EQ(raw.rows("pragma table_info(chat_log)"),
        (std::vector<std::string> { "0|pk|INTEGER|0|~|1", "1|msgId||0|NULL|0", "2|msgType|INTEGER|0|0|0",
            "3|msgStatus|INTEGER|0|0|0", "4|msgSource|INTEGER|0|1|0", "5|createdAt|timestamp|1|~|0",
            "6|content|TEXT|0|NULL|0", "7|linkURL|TEXT|0|NULL|0", "8|attachmentData|TEXT|0|NULL|0",
            "9|attachmentData2|TEXT|0|NULL|0", "10|friendUid|INTEGER|1|~|0", "11|friendNickname|TEXT|0|NULL|0",
            "12|isRead|INTEGER|0|0|0", "13|isAck|INTEGER|0|0|0" }));
    EXPECT_EQ(raw.rows("pragma table_info(chat_friend)"),
        (std::vector<std::string> { "0|id|INTEGER|0|~|1", "1|avatar|TEXT|0|~|0", "2|nick|varchar(64)|0|~|0",
            "3|education|TEXT|0|~|0", "4|prov|TEXT|0|~|0", "5|city|TEXT|0|~|0",
            "6|birthday_year|varchar(20)|0|~|0", "7|birthday|varchar(20)|0|~|0", "8|marriage|TEXT|0|~|0",
            "9|ctime|timestamp|0|~|0", "10|remark|varchar(64)|0|~|0", "11|tauid|INTEGER|1|~|0" }));
    EXPECT_EQ(raw.rows("pragma table_info(config)"),
        (std::vector<std::string> { "0|key|varchar(64)|1|~|1", "1|user|INTEGER|1|~|2", "2|value|TEXT|0|~|0" }));
    EXPECT_EQ(raw.rows("select seq from sqlite_sequence"), std::vector<std::string> {}); // AUTOINCREMENT keeps its table.
    EXPECT_TRUE(store.IsTableExists("chat_friend"));
    // The name must be looked up as plain text. Pasted into the query, its quote would end the
    // string and the OR would make the answer true.
    EXPECT_FALSE(store.IsTableExists("chat_friend' OR '1'='1"));
}

TEST_F(ChatDataBaseTest, openingCreatesOnlyTheMissingTableAndKeepsTheOthersRows)
{
    // Each round loses another table, while the rows in the other two show that opening did not
    // make those anew.
    for (const char* missing : { "chat_log", "chat_friend", "config" }) {
        SCOPED_TRACE(missing);
        ASSERT_TRUE(store.openDB());
        auto m = message(9, 100, "kept");
        ASSERT_TRUE(store.insertChatMsg(m));
        UserInfo friendInfo;
        friendInfo.uid = 9;
        ASSERT_TRUE(store.insertChatFriend(friendInfo));
        ASSERT_TRUE(store.setConfig("k", "v"));
        // The drop comes from another connection, so the store lets go of the file first.
        store.closeDB();
        RawFile(path()).exec(std::string("drop table ") + missing);

        ASSERT_TRUE(store.openDB());
        EXPECT_TRUE(store.IsTableExists(missing));
        // The dropped table comes back empty, the others with their row: 0 messages if the log was
        // dropped, else 1.
        EXPECT_EQ(store.numberOfChatMsgFrom(9), std::string(missing) == "chat_log" ? 0 : 1);
        EXPECT_EQ(store.isExitChatFriend(9), std::string(missing) != "chat_friend");
        EXPECT_EQ(store.getConfig("k").has_value(), std::string(missing) != "config");
        // Removes the file, so the next round starts with all three tables and no rows.
        store.deleteDB();
    }
}

TEST_F(ChatDataBaseTest, aDamagedFileIsMovedAsideAndANewStoreMade)
{
    std::filesystem::create_directories(path().parent_path());
    // A run of one letter is no SQLite header, so the file cannot be taken for a database.
    std::string garbage(4096, 'x');
    std::ofstream(path(), std::ios::binary) << garbage;
    // A log left beside the damaged file belongs to that file. Were it still there under the old
    // name, the new store would find it next to its own file.
    auto wal = path();
    wal += "-wal";
    std::ofstream(wal, std::ios::binary) << "a log of another file";

    ASSERT_TRUE(store.openDB());
    auto m = message(3, 10, "new");
    EXPECT_TRUE(store.insertChatMsg(m));
    // The name ends in the wall clock's whole seconds, here the same as when the store was opened.
    auto kept = path();
    kept += ".damaged-" + std::to_string(static_cast<long long>(kit::Clock::current().wall()));
    ASSERT_TRUE(std::filesystem::exists(kept));
    EXPECT_EQ(store.numberOfUnreadChatMsg(), 1); // Nothing of the stale log reached the new file.
    // The file set aside must hold its bytes unchanged, so that something may still be recovered
    // from it.
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

namespace {

// The schema as the store's scripts make it, but laid out by hand: what another tool may write.
constexpr const char* kLogByHand =
    "create table chat_log(pk integer PRIMARY KEY AUTOINCREMENT,msgId default "
    "NULL,msgType integer default 0,msgStatus integer default 0,msgSource integer default "
    "1,createdAt timestamp NOT NULL ,content text default NULL,linkURL text default "
    "NULL,attachmentData text default NULL,attachmentData2 text default NULL,friendUid "
    "integer NOT NULL,friendNickname text default NULL,isRead integer default 0,isAck "
    "integer default 0);";
// The partner's uid is tauid; id is just the row's own key.
constexpr const char* kFriendByHand = "create table chat_friend(id integer PRIMARY KEY AUTOINCREMENT,avatar text,nick "
                                      "varchar(64),education text,prov text,city text,birthday_year "
                                      "varchar(20),birthday varchar(20),marriage text,ctime timestamp,remark "
                                      "varchar(64),tauid integer NOT NULL);";
// The key over both columns gives a member one row per setting, which is what lets a second
// setConfig replace the first.
constexpr const char* kConfigByHand =
    "create table config (key varchar(64) NOT NULL,user integer NOT NULL,value text,PRIMARY KEY(key,user));";

// Appends to the file name itself, where the "/" operator would add a directory level.
std::filesystem::path withSuffix(std::filesystem::path path, const std::string& suffix)
{
    path += suffix;
    return path;
}

// Changes the first match only. If the text is not found the test fails, since a case would
// otherwise go on with the unchanged schema and prove nothing.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

} // namespace

// Files made by hand that the store can work on: its own scripts, columns in another order and case,
// extra columns an insert may leave out, a trigger of a table's name. Each keeps its rows and takes new ones.
TEST_F(ChatDataBaseTest, aFileMadeElsewhereWithTheColumnsTheStoreNeedsOpensAsItIs)
{
    const std::string log = kLogByHand;
    const std::vector<std::string> schemas = {
        log + "create table t(x); create trigger chat_log after insert on t begin select 1; end;", // Names apart.
        replaced(replaced(log, "isAck integer default 0", "ISACK integer, note text, seen integer NOT NULL default 1"),
            "msgId default NULL,", ""), // isAck in capitals, msgId moved to the end below.
        "create table chat_log(friendUid integer NOT NULL, createdAt integer NOT NULL, content, linkURL, "
        "attachmentData,"
        " attachmentData2, friendNickname, isRead, isAck, msgType, msgStatus, msgSource, pk INTEGER primary key, "
        "msgId)",
    };
    // The index tells the layouts apart below: 1 still needs its msgId column, and 2 brings a
    // config table of its own.
    for (std::size_t index = 0; index < schemas.size(); ++index) {
        SCOPED_TRACE(index);
        std::filesystem::create_directories(path().parent_path());
        {
            // The block ends the raw connection before the store opens the file.
            RawFile raw(path());
            raw.exec(schemas[index]);
            // An added column goes to the end of the table, so msgId is no longer where the
            // store's own script puts it.
            if (index == 1)
                raw.exec("alter table chat_log add column msgId");
            raw.exec(kFriendByHand);
            // The config key as a unique index of its own, its columns in another order.
            raw.exec(index == 2 ? "create table config(value, USER integer, key text); create unique index "
                                  "config_key on config(user, key)"
                                : kConfigByHand);
            // Names just the three columns, as their order differs between the layouts and the
            // rest can be left out.
            raw.exec("insert into chat_log(friendUid, createdAt, content) values(9, 100, 'kept')");
        }
        ASSERT_TRUE(store.openDB());
        auto m = message(9, 200, "new");
        ASSERT_TRUE(store.insertChatMsg(m));
        // Finding the old row beside the new one shows that the store works in this very file and
        // not in a new one.
        EXPECT_EQ(contents(store.getChatMsgFromUser(9, 1000)), (std::vector<std::string> { "new", "kept" }));
        EXPECT_TRUE(store.deleteChatMsg(m));
        EXPECT_EQ(store.numberOfChatMsgFrom(9), 1);
        EXPECT_TRUE(store.setConfig("k", "1"));
        // In the third layout a unique index on (user, key) has to do the work of the primary key:
        // the second value must replace the first there too.
        EXPECT_TRUE(store.setConfig("k", "2"));
        EXPECT_EQ(store.getConfig("k"), "2");
        store.deleteDB();
        // A file set aside would outlast deleteDB and be counted here, so an empty directory
        // proves that the layout was accepted.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path().parent_path()), {}), 0);
    }
}

// Files whose tables the store cannot work on: each is kept aside as it was, and a new store opens
// and keeps what is written to it.
TEST_F(ChatDataBaseTest, aFileWhoseTablesDoNotFitIsSetAsideAndANewStoreMade)
{
    const std::string log = kLogByHand;
    const std::string config = kConfigByHand;
    // A case that is not about the settings leaves configScript out and gets a config table that
    // fits, so the log alone is at fault.
    struct Case {
        const char* what;
        std::string script;
        std::string configScript = kConfigByHand;
    };
    // Several cases differ from a good schema by one detail. A partial unique index covers only
    // some rows, so it cannot keep one value per key. Only "integer PRIMARY KEY" makes pk the row
    // id: "pk int PRIMARY KEY" or a plain "pk integer" would stay NULL on insert, and a table
    // without rowid has no row id to hand back. Content that must not be NULL refuses empty texts,
    // which the store writes as NULL.
    const Case cases[] = {
        { "other columns", "create table chat_log(id integer primary key, uid integer, body text, at integer);" },
        // A value set would be a row beside the old one, which reads on: settings never change.
        { "a config without its key", log, replaced(config, ",PRIMARY KEY(key,user)", "") },
        { "a config keyed by more", log, replaced(config, "PRIMARY KEY(key,user)", "PRIMARY KEY(key,user,value)") },
        { "a config keyed where it pleases", log,
            replaced(config, ",PRIMARY KEY(key,user)", "")
                + "create unique index k on config(key, user) where value > 0" },
        { "a column missing", replaced(log, "friendNickname text default NULL,", "") },
        { "a view", "create table messages(x); create view chat_log as select * from messages;" },
        { "an index of the name", "create table t(x); create index chat_log on t(x);" },
        { "no row key", replaced(log, "pk integer PRIMARY KEY AUTOINCREMENT", "pk integer") },
        { "a key of another type", replaced(log, "pk integer PRIMARY KEY AUTOINCREMENT", "pk int PRIMARY KEY") },
        { "no row ids", replaced(replaced(log, "AUTOINCREMENT", ""), ");", ") without rowid;") },
        { "an empty text refused", replaced(log, "content text default NULL", "content text NOT NULL") },
        { "an extra column needing a value", replaced(log, "isAck integer default 0", "isAck integer, x NOT NULL") },
        { "a virtual table",
            "create virtual table chat_log using fts5(pk, msgId, msgType, msgStatus, msgSource, "
            "createdAt, content, linkURL, attachmentData, attachmentData2, friendUid, friendNickname,"
            " isRead, isAck);" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(path().parent_path());
        {
            RawFile raw(path());
            raw.exec(c.script);
            raw.exec(kFriendByHand);
            raw.exec(c.configScript);
            // Marks the old file: the value must be found in the file set aside and not in the new
            // store.
            raw.exec("insert into config values('k', 7001, 'old')");
        }
        ASSERT_TRUE(store.openDB());
        auto m = message(9, 200, "new");
        ASSERT_TRUE(store.insertChatMsg(m));
        // Reading the message back shows that the new store really keeps what it accepts.
        EXPECT_EQ(contents(store.getChatMsgFromUser(9, 1000)), std::vector<std::string> { "new" });
        EXPECT_EQ(store.getConfig("k"), std::nullopt); // A new file.

        auto kept = path();
        kept += ".damaged-" + std::to_string(static_cast<long long>(kit::Clock::current().wall()));
        ASSERT_TRUE(std::filesystem::exists(kept));
        // Read as a database, since the file is intact and merely has tables that do not fit.
        EXPECT_EQ(RawFile(kept).rows("select value from config"), std::vector<std::string> { "old" });
        store.deleteDB();
        // deleteDB leaves the file set aside. With the clock standing still, the next case would
        // have to take another name, and the check above would look at this case's file instead.
        std::filesystem::remove_all(path().parent_path());
    }
}

// Unusable files met within one second are each kept under a name of their own.
TEST_F(ChatDataBaseTest, aFileSetAsideNeverReplacesOneKeptBefore)
{
    // Different letters tell afterwards which file ended up under which name.
    const std::vector<std::string> garbage { std::string(4096, 'a'), std::string(4096, 'b'), std::string(4096, 'c') };
    for (const auto& bytes : garbage) {
        std::filesystem::create_directories(path().parent_path());
        std::ofstream(path(), std::ios::binary) << bytes;
        ASSERT_TRUE(store.openDB());
        // Clears the path for the next damaged file but must leave those set aside before.
        store.deleteDB();
    }
    // The first file takes the plain name, the next two add "-2" and "-3", in the order they were
    // met.
    auto kept = path();
    kept += ".damaged-" + std::to_string(static_cast<long long>(kit::Clock::current().wall()));
    const std::vector<std::filesystem::path> names { kept, withSuffix(kept, "-2"), withSuffix(kept, "-3") };
    for (std::size_t index = 0; index < names.size(); ++index) {
        SCOPED_TRACE(names[index]);
        std::ifstream in(names[index], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage[index]);
    }
}

// A file of a later format, which this SQLite may read but never write (its write version above 2):
// it would open and refuse every message.
TEST_F(ChatDataBaseTest, aFileThisSqliteOnlyReadsIsSetAside)
{
    ASSERT_TRUE(store.openDB());
    auto m = message(9, 100, "old");
    ASSERT_TRUE(store.insertChatMsg(m));
    store.closeDB();
    // Takes the file out of WAL mode, so that no log is left beside it and the header bytes are
    // those of a rollback-journal file.
    RawFile(path()).exec("pragma journal_mode=delete");
    {
        // Opened for reading as well as writing, because writing alone would empty the file.
        std::fstream file(path(), std::ios::in | std::ios::out | std::ios::binary);
        // Byte 18 of the header is the write version and byte 19 the read version. Raising just
        // the first to 3 leaves a file that can be read but not written.
        file.seekp(18);
        file.put(3);
    }

    ASSERT_TRUE(store.openDB());
    auto again = message(9, 200, "new");
    EXPECT_TRUE(store.insertChatMsg(again));
    // Just the new message: the old one went with the file set aside, although it could still be
    // read.
    EXPECT_EQ(contents(store.getChatMsgFromUser(9, 1000)), std::vector<std::string> { "new" });
    auto kept = path();
    kept += ".damaged-" + std::to_string(static_cast<long long>(kit::Clock::current().wall()));
    EXPECT_TRUE(std::filesystem::exists(kept));
}

TEST_F(ChatDataBaseTest, anotherOpenFailureLeavesTheStoreClosedAndTheFileInPlace)
{
    // Being unable to open the path is not the same as finding a damaged database there: openDB
    // answers false and moves nothing.
    std::filesystem::create_directories(path()); // Something SQLite cannot open as a file.
    std::filesystem::create_directories(path() / "inside");

    EXPECT_FALSE(store.openDB());
    EXPECT_FALSE(store.isOpened());
    EXPECT_TRUE(std::filesystem::exists(path() / "inside"));
}

TEST_F(ChatDataBaseTest, messagesRoundTripWithPkAndTheNullAndFlagRules)
{
    ASSERT_TRUE(store.openDB());
    // Gives the stored fields telling values, so that a column written or read in the wrong place
    // shows up below.
    ChatMessage voice = message(42, 1000, "", true);
    voice.msgId = "clip-1";
    voice.msgType = 1;
    voice.msgStatus = 2;
    voice.msgSource = 5;
    voice.linkURL = "3";
    voice.attachmentData = "2300";
    voice.attachmentData2 = "data";
    voice.friendNickname = "Mei";
    voice.isAck = true;
    // These two belong to the message in memory. They are set here so that their defaults after
    // reading prove they were not stored.
    voice.isOnline = true;
    voice.retcode = 100;
    ChatMessage text = message(42, 1001, "hello \"there\"");
    ASSERT_TRUE(store.insertChatMsg(voice));
    ASSERT_TRUE(store.insertChatMsg(text));
    EXPECT_EQ(voice.pk, 1u);
    EXPECT_EQ(text.pk, 2u);

    RawFile raw(path());
    EXPECT_EQ(raw.rows("select content, linkURL, friendNickname from chat_log where pk=1"),
        std::vector<std::string> { "~|3|Mei" }); // An empty text is stored as NULL.
    // Values the store does not write for flags itself, to pin down how it reads them: anything
    // above 0 is true.
    raw.exec("insert into chat_log(createdAt, friendUid, isRead, isAck, msgSource) values(999, 42, 2, -1, 7)");

    // Newest first, so the times 1001, 1000 and 999 put the text at 0, the voice clip at 1 and the
    // raw row at 2.
    auto page = store.getChatMsgFromUser(42, 2000);
    ASSERT_EQ(page.size(), 3u);
    const ChatMessage& back = *page[1];
    EXPECT_EQ(back.pk, 1u);
    EXPECT_EQ(back.msgId, "clip-1");
    EXPECT_EQ(back.msgType, 1);
    EXPECT_EQ(back.msgStatus, 2);
    EXPECT_EQ(back.msgSource, 5);
    EXPECT_EQ(back.createdAt, 1000);
    EXPECT_EQ(back.content, "");
    EXPECT_EQ((std::vector<std::string> { back.linkURL, back.attachmentData, back.attachmentData2, back.friendNickname }),
        (std::vector<std::string> { "3", "2300", "data", "Mei" }));
    EXPECT_EQ(back.friendUid, 42u);
    EXPECT_TRUE(back.isRead);
    EXPECT_TRUE(back.isAck);
    EXPECT_FALSE(back.isOnline); // Not stored.
    EXPECT_EQ(back.retcode, 0);
    EXPECT_EQ(page[0]->content, "hello \"there\"");
    EXPECT_EQ(page[0]->linkURL, ""); // NULL reads back missing.
    EXPECT_TRUE(page[2]->isRead);    // 2 > 0.
    EXPECT_FALSE(page[2]->isAck);    // -1 is not.
    EXPECT_EQ(page[2]->msgSource, 7);
}

TEST_F(ChatDataBaseTest, historyPagesTenAtATimeAndKeepsMessagesOfTheSameSecond)
{
    ASSERT_TRUE(store.openDB());
    // Twelve messages, all but the first in one second, and another partner's between them.
    for (int i = 0; i < 12; ++i) {
        auto m = message(5, i == 0 ? 100 : 200, "m" + std::to_string(i));
        ASSERT_TRUE(store.insertChatMsg(m));
        // Rows of partner 6 take every second pk, so the ids within partner 5's history have gaps.
        auto other = message(6, 150, "other");
        ASSERT_TRUE(store.insertChatMsg(other));
    }
    EXPECT_EQ(contents(store.getChatMsgFromUser(5, 200)), std::vector<std::string> { "m0" }); // Strictly older.

    std::vector<std::string> all;
    int64_t before = 1000;
    // The first call needs no real pk, since no message was created in second 1000.
    int64_t beforePk = 0;
    // The first page is m11 to m2, all from second 200. The next call passes 200 and the pk of m2
    // and gets m1 from the same second, then m0. The third page is empty and ends the loop.
    for (auto page = store.getChatMsgFromUser(5, before, beforePk); !page.empty();
         page = store.getChatMsgFromUser(5, before, beforePk)) {
        EXPECT_LE(page.size(), 10u);
        for (const auto& m : page)
            all.push_back(m->content);
        // Time and pk have to move on together: the time alone would skip m1, which shares its
        // second with m2.
        before = page.back()->createdAt;
        beforePk = page.back()->pk;
    }
    EXPECT_EQ(all,
        (std::vector<std::string> { "m11", "m10", "m9", "m8", "m7", "m6", "m5", "m4", "m3", "m2", "m1", "m0" }));
}

// Messages that arrive together go in one transaction; when the file refuses one of them (an
// insert that fails, or one that ends the transaction itself) nothing of the batch stays, and each
// is stored on its own, so only the refused one is missing and no message keeps a row id it lost.
TEST_F(ChatDataBaseTest, aBatchIsStoredWholeOrMessageByMessage)
{
    ASSERT_TRUE(store.openDB());
    // Counts on across the batches, so no two messages share a second and each batch is newer than
    // the one before.
    int64_t time = 100;
    auto batch = [&](std::vector<std::string> texts) {
        std::vector<std::shared_ptr<ChatMessage>> messages;
        for (auto& text : texts)
            messages.push_back(std::make_shared<ChatMessage>(message(5, time++, std::move(text))));
        return messages;
    };
    // Reads the ids from the caller's objects, not from the file.
    auto pks = [](const std::vector<std::shared_ptr<ChatMessage>>& messages) {
        std::vector<uint32_t> all;
        for (const auto& m : messages)
            all.push_back(m->pk);
        return all;
    };
    auto good = batch({ "a", "b", "c" });
    EXPECT_EQ(store.insertChatMsgs(good), 3u);
    EXPECT_EQ(pks(good), (std::vector<uint32_t> { 1, 2, 3 }));
    // An empty batch is no error; it simply stores nothing.
    EXPECT_EQ(store.insertChatMsgs({}), 0u);

    // Abort undoes just the failing insert and leaves the transaction open, while rollback ends
    // the transaction as well, so the store cannot count on still having one to undo.
    RawFile(path()).exec("create trigger refuse before insert on chat_log when new.content = 'bad' begin "
                         "select raise(abort, 'refused'); end; create trigger ends before insert on chat_log when "
                         "new.content = 'worse' begin select raise(rollback, 'ended'); end;");
    for (const char* refused : { "bad", "worse" }) {
        SCOPED_TRACE(refused);
        auto mixed = batch({ "before", refused, "after" });
        EXPECT_EQ(store.insertChatMsgs(mixed), 2u);
        // No id may remain on the refused message, as it has no row.
        EXPECT_EQ(mixed[1]->pk, 0u);
        // The largest time and pk as the starting point give the newest page, which begins with
        // the two stored messages of this batch.
        auto page = store.getChatMsgFromUser(5, ChatDataBase::kNewest, ChatDataBase::kNewest);
        ASSERT_GE(page.size(), 2u);
        EXPECT_EQ((std::vector<std::string> { page[1]->content, page[0]->content }),
            (std::vector<std::string> { "before", "after" }));
        // The ids handed out in the batch that was undone no longer count; the objects must carry
        // those of the rows that exist now.
        EXPECT_EQ((std::vector<uint32_t> { page[1]->pk, page[0]->pk }),
            (std::vector<uint32_t> { mixed[0]->pk, mixed[2]->pk }));
    }
    // 3 + 2 + 2 = 7. A message left over from an undone batch and stored again on its own would
    // make it more.
    EXPECT_EQ(store.numberOfChatMsgFrom(5), 7);
    store.closeDB();
    auto closed = batch({ "x", "y" });
    EXPECT_EQ(store.insertChatMsgs(closed), 0u);
}

TEST_F(ChatDataBaseTest, countsReadMarksAndDeletes)
{
    ASSERT_TRUE(store.openDB());
    // Unread are a and b from partner 5 and c from partner 6; d and e are stored as read.
    std::vector<ChatMessage> stored { message(5, 1, "a"), message(5, 2, "b"), message(6, 3, "c"), message(6, 4, "d", true),
        message(7, 5, "e", true) };
    for (auto& m : stored)
        ASSERT_TRUE(store.insertChatMsg(m));

    EXPECT_EQ(store.numberOfUnreadChatMsg(), 3);
    EXPECT_EQ(store.numberOfUnReadChatMsgFrom(6), 1);
    EXPECT_EQ(store.numberOfChatMsgFrom(6), 2);
    // Counts partners, not messages: 5 and 6 have unread ones, 7 has none.
    EXPECT_EQ(store.numberOfFriendWithUnreadChatMsg(), 2);

    EXPECT_TRUE(store.setChatMsgIsReadFromUser(5));
    // Only c is left unread.
    EXPECT_EQ(store.numberOfUnreadChatMsg(), 1);
    EXPECT_EQ(store.numberOfFriendWithUnreadChatMsg(), 1);

    // Deletes c by the pk its insert wrote into the object; d of the same partner must stay.
    EXPECT_TRUE(store.deleteChatMsg(stored[2]));
    EXPECT_EQ(store.numberOfChatMsgFrom(6), 1);
    EXPECT_TRUE(store.deleteChatMsgFromUser(5));
    EXPECT_EQ(store.numberOfChatMsgFrom(5), 0);
    // Takes what is left, d and e, whoever the partner.
    EXPECT_TRUE(store.clearChatMsg());
    EXPECT_EQ(store.numberOfChatMsgFrom(7), 0);
}

TEST_F(ChatDataBaseTest, conversationsTakeEachPartnersLatestRowNewestFirst)
{
    ASSERT_TRUE(store.openDB());
    // Partner 5's newest message is a read one, so the two lists have to choose different rows.
    // Partner 6 has two messages in one second, so time alone does not decide between them.
    std::vector<ChatMessage> stored {
        message(5, 10, "old unread"),
        message(5, 30, "latest unread"),
        message(5, 40, "latest, read", true),
        message(6, 20, "same second, first"),
        message(6, 20, "same second, second"),
    };
    stored[1].friendNickname = "Lina";
    stored[1].msgType = 6;
    for (auto& m : stored)
        ASSERT_TRUE(store.insertChatMsg(m));

    // For partner 5 this is the row from second 30, not the read one from 40, and the older unread
    // message adds to the count of 2.
    auto unread = store.getUnReadConversation();
    ASSERT_EQ(unread.size(), 2u);
    EXPECT_EQ(unread[0]->uid, 5u);
    EXPECT_EQ(unread[0]->nickName, "Lina");
    EXPECT_EQ(unread[0]->mostRecentDate, 30);
    EXPECT_EQ(unread[0]->msgType, 6u);
    EXPECT_EQ(unread[0]->mostRecentMessage, "latest unread");
    EXPECT_EQ(unread[0]->unreadMsgNumber, 2u);
    EXPECT_EQ(unread[1]->mostRecentMessage, "same second, second"); // Ties go to the later row.
    EXPECT_EQ(unread[1]->unreadMsgNumber, 2u);

    auto all = store.getAllConversation();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->mostRecentMessage, "latest, read");
    // The nickname comes from the chosen row. The latest one has none, and the older row's "Lina"
    // is not used in its place.
    EXPECT_EQ(all[0]->nickName, "");
    EXPECT_EQ(all[0]->unreadMsgNumber, 0u); // The hub fills it.
    EXPECT_EQ(all[1]->uid, 6u);
}

TEST_F(ChatDataBaseTest, conversationListsStopAtFiftyPartners)
{
    ASSERT_TRUE(store.openDB());
    // Makes 51 partners, one more than a list holds, each with a message in the second equal to
    // its uid.
    for (uint32_t uid = 10; uid < 61; ++uid) {
        auto m = message(uid, uid, "hi");
        ASSERT_TRUE(store.insertChatMsg(m));
    }
    auto all = store.getAllConversation();
    ASSERT_EQ(all.size(), 50u);
    EXPECT_EQ(all.front()->uid, 60u);
    // The fifty newest are 60 down to 11; partner 10, with the oldest message, falls out.
    EXPECT_EQ(all.back()->uid, 11u);
    EXPECT_EQ(store.getUnReadConversation().size(), 50u);
}

TEST_F(ChatDataBaseTest, friendsAreInsertedOnceAndOrderedByTheirTime)
{
    ASSERT_TRUE(store.openDB());
    UserInfo mei;
    mei.uid = 21;
    mei.mostRecentDate = 100;
    mei.nickName = "Mei";
    mei.avatarURL = "http://a/21.jpg";
    mei.degree = "30";
    mei.location = "11";
    mei.subLocation = "1105";
    mei.marriage = "1";
    mei.birthday = "0815";
    mei.birthday_year = "1996";
    // Has just a uid and a time, so its text columns show how missing values are read back.
    UserInfo bare;
    bare.uid = 22;
    bare.mostRecentDate = 200;

    EXPECT_FALSE(store.isExitChatFriend(21));
    ASSERT_TRUE(store.insertChatFriend(mei));
    ASSERT_TRUE(store.insertChatFriend(bare));
    // The same uid with another name and a newer time: had the insert overwritten the row, 21
    // would move ahead of 22 below.
    UserInfo renamed = mei;
    renamed.nickName = "Someone else";
    renamed.mostRecentDate = 999;
    EXPECT_TRUE(store.insertChatFriend(renamed)); // Answers YES, changes nothing.
    EXPECT_TRUE(store.isExitChatFriend(21));

    auto friends = store.getAllChatFriends();
    ASSERT_EQ(friends.size(), 2u);
    // The later time comes first, 200 before 100.
    EXPECT_EQ(friends[0]->uid, 22u);
    EXPECT_EQ(friends[0]->nickName, ""); // NULL reads back as the empty text.
    EXPECT_EQ(friends[1]->nickName, "Mei");

    // Changes only the time the list is sorted by: 300 now puts 21 ahead of the 200 of 22.
    EXPECT_TRUE(store.updateChatFriend(21, 300));
    friends = store.getAllChatFriends();
    EXPECT_EQ(friends[0]->uid, 21u);

    auto one = store.getChatFriendWithUid(21);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->uid, 21u);
    EXPECT_EQ((std::vector<std::string> { one->avatarURL, one->nickName, one->degree, one->location, one->subLocation,
                  one->marriage, one->birthday, one->birthday_year }),
        (std::vector<std::string> { "http://a/21.jpg", "Mei", "30", "11", "1105", "1", "0815", "1996" }));
    // The age is worked out on reading: 2026 - 1996 = 30, less one as the birthday in August is
    // still to come.
    EXPECT_EQ(one->age, 29u); // 2026-03-01, born 1996-08-15.
    EXPECT_EQ(store.getChatFriendWithUid(23), nullptr);

    EXPECT_TRUE(store.deleteFriend(21));
    EXPECT_FALSE(store.isExitChatFriend(21));
    // The delete must not reach the other partner's row.
    EXPECT_EQ(RawFile(path()).rows("select count(*) from chat_friend where tauid=22"), std::vector<std::string> { "1" });
}

TEST_F(ChatDataBaseTest, configIsKeptPerKeyAndSignedInMember)
{
    ASSERT_TRUE(store.openDB());
    // Never set reads as nothing, which a caller can tell from a setting stored with an empty
    // text.
    EXPECT_EQ(store.getConfig("update_chat_friend_time"), std::nullopt);
    EXPECT_TRUE(store.setConfig("update_chat_friend_time", "100"));
    EXPECT_TRUE(store.setConfig("update_chat_friend_time", "200"));
    EXPECT_EQ(store.getConfig("update_chat_friend_time"), "200");
    EXPECT_FALSE(store.setConfig("", "x"));
    // One row: the second value replaced the first, and the empty key was refused without leaving
    // a row.
    EXPECT_EQ(RawFile(path()).rows("select count(*) from config"), std::vector<std::string> { "1" });
    EXPECT_TRUE(store.setConfig("empty", ""));
    EXPECT_EQ(store.getConfig("empty"), ""); // A row with NULL: the empty text, not nothing.

    // The store stays open across the sign-in, so only the user column keeps the two members'
    // values apart.
    signIn(7002); // Same file, another member's values.
    EXPECT_EQ(store.getConfig("update_chat_friend_time"), std::nullopt);
    EXPECT_TRUE(store.setConfig("update_chat_friend_time", "300"));
    signIn(7001);
    EXPECT_EQ(store.getConfig("update_chat_friend_time"), "200");
}

// The lookup of a message id reads an index, not the whole log, in a file made here or elsewhere.
TEST_F(ChatDataBaseTest, messageIdsAreLookedUpByIndex)
{
    std::filesystem::create_directories(path().parent_path());
    // In the first round the store finds a file without any index on message ids. After the
    // deleteDB below, the second round opens one it makes itself.
    RawFile(path()).exec(std::string(kLogByHand) + kFriendByHand + kConfigByHand);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(store.openDB());
        auto m = message(9, 100, "x");
        m.msgId = "m1";
        ASSERT_TRUE(store.insertChatMsg(m));
        EXPECT_TRUE(store.hasChatMsgWithId(9, "m1"));
        EXPECT_FALSE(store.hasChatMsgWithId(9, "m2"));
        // The id counts together with the partner; the same id under another uid is not a match.
        EXPECT_FALSE(store.hasChatMsgWithId(8, "m1"));
        auto plan = RawFile(path()).rows(
            "explain query plan select count(*) from chat_log where friendUid=? and msgId=?");
        ASSERT_EQ(plan.size(), 1u);
        // A covering index holds both columns, so the count is answered without reading the
        // table's rows.
        EXPECT_NE(plan[0].find("USING COVERING INDEX"), std::string::npos) << plan[0];
        store.deleteDB();
    }
}

// Before openDB each call gives its empty or failing answer, so callers need not check isOpened
// first.
TEST_F(ChatDataBaseTest, aClosedStoreAnswersWithoutTouchingAnything)
{
    ChatMessage m = message(5, 1, "x");
    UserInfo info;
    info.uid = 5;
    EXPECT_FALSE(store.isOpened());
    EXPECT_FALSE(store.insertChatMsg(m));
    EXPECT_EQ(m.pk, 0u);
    EXPECT_FALSE(store.deleteChatMsg(m));
    EXPECT_FALSE(store.deleteChatMsgFromUser(5));
    EXPECT_FALSE(store.clearChatMsg());
    EXPECT_FALSE(store.setChatMsgIsReadFromUser(5));
    EXPECT_TRUE(store.getChatMsgFromUser(5, 100).empty());
    // Two of the counts answer -1 on a closed store and the other two 0. Code that adds up or
    // shows these numbers has to expect the -1.
    EXPECT_EQ(store.numberOfUnreadChatMsg(), -1);
    EXPECT_EQ(store.numberOfUnReadChatMsgFrom(5), 0);
    EXPECT_EQ(store.numberOfChatMsgFrom(5), -1);
    EXPECT_EQ(store.numberOfFriendWithUnreadChatMsg(), 0);
    EXPECT_TRUE(store.getUnReadConversation().empty());
    EXPECT_TRUE(store.getAllConversation().empty());
    EXPECT_FALSE(store.isExitChatFriend(5));
    EXPECT_FALSE(store.insertChatFriend(info));
    EXPECT_FALSE(store.updateChatFriend(5, 1));
    EXPECT_FALSE(store.deleteFriend(5));
    EXPECT_TRUE(store.getAllChatFriends().empty());
    EXPECT_EQ(store.getChatFriendWithUid(5), nullptr);
    EXPECT_EQ(store.getConfig("k"), std::nullopt);
    EXPECT_FALSE(store.setConfig("k", "v"));
    EXPECT_FALSE(store.IsTableExists("chat_log"));
    // No call opened the store behind the caller's back: the file was not even created.
    EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(ChatDataBaseTest, aFailingInsertAnswersNoAndLogsSqlitesError)
{
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it has to be taken out again before the test
    // returns.
    kit::log::setSink([&](kit::log::Level, std::string_view line) { lines.emplace_back(line); });
    ASSERT_TRUE(store.openDB());
    // The text given to raise becomes SQLite's error message, which makes it easy to recognise in
    // the log.
    RawFile(path()).exec("create trigger refuse before insert on chat_log begin select raise(abort, 'refused here'); end");

    auto m = message(5, 1, "x");
    EXPECT_FALSE(store.insertChatMsg(m));
    // A failed insert must leave the message without a row id, as after a refusal by a closed
    // store.
    EXPECT_EQ(m.pk, 0u);
    kit::log::resetSink();
    ASSERT_FALSE(lines.empty());
    // The last line logged must carry the database's own reason, not merely that the insert
    // failed.
    EXPECT_NE(lines.back().find("refused here"), std::string::npos) << lines.back();
}

TEST_F(ChatDataBaseTest, deleteRemovesTheMembersFileAndClosesTheStore)
{
    ASSERT_TRUE(store.openDB());
    auto m = message(5, 1, "x");
    ASSERT_TRUE(store.insertChatMsg(m));
    store.deleteDB();
    EXPECT_FALSE(store.isOpened());
    // Besides the main file SQLite may leave its write-ahead log, shared memory or rollback
    // journal. Left behind, a log or journal would lie beside the next store made at this path.
    for (const char* suffix : { "", "-wal", "-shm", "-journal" })
        EXPECT_FALSE(std::filesystem::exists(path().string() + suffix)) << suffix;
    // The same object can be opened again after a delete and makes its tables anew.
    ASSERT_TRUE(store.openDB()); // A fresh, empty one.
    EXPECT_EQ(store.numberOfUnreadChatMsg(), 0);
}
