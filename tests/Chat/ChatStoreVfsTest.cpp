#include "Chat/ChatStoreVfs.h"

#include "Chat/ChatDataBase.h"
#include "tests/Chat/ChatStoreRows.h"
#include "tests/Common/ShareDataFixture.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace zelmora;

namespace {

// A connection to a chat store file: through the store's layer, or SQLite's default one.
class VfsTestConnection {
public:
    VfsTestConnection(const std::filesystem::path& path, const char* vfs)
    {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs), SQLITE_OK);
    }
    ~VfsTestConnection() { close(); }
    VfsTestConnection(const VfsTestConnection&) = delete;
    VfsTestConnection& operator=(const VfsTestConnection&) = delete;

    void exec(const std::string& sql)
    {
        ASSERT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
    }
    std::vector<std::string> rows(const std::string& sql)
    {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        return zelmora::testing::takeTextRows(statement);
    }
    // Closing with a transaction open rolls it back, as a member quitting mid-batch would.
    void close()
    {
        sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    sqlite3* m_db = nullptr;
};

// Each message by its id, its text's length and the text's end, in the order stored, after a check
// of the whole file.
constexpr const char* kMessagesRead = "select (select group_concat(integrity_check) from pragma_integrity_check), "
                                      "msgId, length(content), substr(content, -12) from chat_log order by pk";

std::string longText(int index)
{
    // Some texts span overflow pages, so that a transaction's frames pass what is gathered at once.
    std::string text = "message " + std::to_string(index) + ":";
    text.resize(index % 7 == 0 ? 9000 + static_cast<std::size_t>(index) : 60 + static_cast<std::size_t>(index % 50),
        static_cast<char>('a' + index % 26));
    return text + std::to_string(index);
}

std::shared_ptr<ChatMessage> sampleMessage(int index)
{
    auto message = std::make_shared<ChatMessage>();
    message->msgId = std::to_string(1767225600000000 + index);
    message->friendUid = 1000 + static_cast<uint32_t>(index % 40);
    message->createdAt = 1767225600 + index;
    message->content = longText(index);
    return message;
}

class ChatStoreVfsTest : public zelmora::testing::ShareDataFixture {
protected:
    ChatStoreVfsTest() { signIn(7001); }

    static std::filesystem::path path() { return ChatDataBase::storePath(); }

    // The store's files as a crash at this moment would leave them, opened by the default layer.
    static std::vector<std::string> readCopy(const std::string& name)
    {
        auto copy = path().parent_path() / name;
        std::filesystem::copy_file(path(), copy);
        std::filesystem::copy_file(path().string() + "-wal", copy.string() + "-wal");
        return VfsTestConnection(copy, nullptr).rows(kMessagesRead);
    }

    // What the rows must read: the first `count` sample messages, in order, in a sound file.
    static void expectRows(const std::vector<std::string>& rows, int count)
    {
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(count));
        for (int index = 0; index < count; ++index) {
            auto message = sampleMessage(index);
            ASSERT_EQ(rows[static_cast<std::size_t>(index)],
                "ok|" + message->msgId + "|" + std::to_string(message->content.size()) + "|"
                    + message->content.substr(message->content.size() - 12))
                << index;
        }
    }

    std::size_t storeBatch(ChatDataBase& store, int first, int count)
    {
        std::vector<std::shared_ptr<ChatMessage>> batch;
        for (int index = first; index < first + count; ++index)
            batch.push_back(sampleMessage(index));
        return store.insertChatMsgs(batch);
    }
};

} // namespace

TEST_F(ChatStoreVfsTest, aCommitIsWholeInTheFileWhenItReturns)
{
    ChatDataBase store;
    ASSERT_TRUE(store.openDB());
    VfsTestConnection reader(path(), nullptr);
    int stored = 0;
    for (int count : { 1, 100, 100, 7, 250 }) {
        SCOPED_TRACE(stored);
        ASSERT_EQ(storeBatch(store, stored, count), static_cast<std::size_t>(count));
        stored += count;
        // Another connection learns of the commit at once; so would a checkpoint copying its pages.
        expectRows(reader.rows(kMessagesRead), stored);
        expectRows(readCopy("copy-" + std::to_string(stored) + ".sqlite"), stored);
    }
    reader.exec("PRAGMA wal_checkpoint(PASSIVE)");
    store.closeDB();
    expectRows(reader.rows(kMessagesRead), stored);
}

TEST_F(ChatStoreVfsTest, anAbandonedTransactionLeavesWhatWasCommittedBefore)
{
    {
        ChatDataBase store;
        ASSERT_TRUE(store.openDB());
        ASSERT_EQ(storeBatch(store, 0, 120), 120u);
    }
    VfsTestConnection writer(path(), ChatStoreVfs::name());
    // A cache too small for a transaction: its pages spill into the log before its commit.
    writer.exec("PRAGMA cache_size=8");
    auto insertFrom = [&](int first, int last) {
        for (int index = first; index < last; ++index) {
            auto message = sampleMessage(index);
            writer.exec("insert into chat_log(msgId, createdAt, content, friendUid) values('" + message->msgId + "', "
                + std::to_string(message->createdAt) + ", '" + message->content + "', "
                + std::to_string(message->friendUid) + ")");
        }
    };

    writer.exec("begin");
    insertFrom(1000, 1280);
    expectRows(readCopy("crashed.sqlite"), 120);
    writer.exec("rollback");
    expectRows(VfsTestConnection(path(), nullptr).rows(kMessagesRead), 120);

    // The next commit writes over the frames the rolled-back one left in the log.
    writer.exec("begin");
    insertFrom(120, 300);
    writer.exec("commit");
    expectRows(readCopy("committed.sqlite"), 300);

    writer.exec("begin");
    insertFrom(2000, 2100);
    writer.close();
    EXPECT_FALSE(std::filesystem::exists(path().string() + "-wal"));
    expectRows(VfsTestConnection(path(), ChatStoreVfs::name()).rows(kMessagesRead), 300);
}
