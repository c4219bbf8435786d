#pragma once

// The signed-in member's chat on the device: stored chat messages, chat friends and a few
// configuration values, in Documents/<uid>/chat.sqlite (the member signed in when openDB runs).
// The chat hub is its only user. Each statement is prepared once per open store and bound afresh
// for every run; there is no cache of rows above the database. Messages that arrive together are
// stored in one transaction, a live message in its own. Main thread only. The file keeps a
// write-ahead log (chat.sqlite-wal, -shm), synced at checkpoints rather than at each message; the
// checkpoints run off the main thread (ChatCheckpointer), and a commit's pages reach the log
// together rather than one write each (ChatStoreVfs).
//
//   chat_log     one row per message (ChatMessage; isOnline and retcode are not kept)
//   chat_friend  one row per chat friend (UserInfo), at most one per tauid
//   config       text values by (key, user), user being the member signed in at the call
//
// Texts: an empty text is stored as NULL and NULL reads back as the empty text. Integer flags read
// back as YES when greater than 0.
//
// A closed store answers -1 from numberOfUnreadChatMsg and numberOfChatMsgFrom, 0 from the other
// counts, nothing (empty lists, no config value, no friend) from queries and NO from writes.

#include "Chat/ChatCheckpointer.h"
#include "Chat/ChatStatementCache.h"
#include "Modal/ChatMessage.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace zelmora {

class ChatStatement;

class ChatDataBase {
public:
    static constexpr const char* kFileName = "chat.sqlite";
    static constexpr int kBusyTimeoutMilliseconds = 10000;
    // The longest text a row may hold: four times a chat frame's limit.
    static constexpr int kLongestValue = 4 * 1024 * 1024;

    // Checkpoints run on `checkpoints`, a serial queue.
    explicit ChatDataBase(
        std::shared_ptr<kit::DispatchQueue> checkpoints = kit::DispatchQueue::createSerial("chat store checkpoints"));
    ~ChatDataBase();
    ChatDataBase(const ChatDataBase&) = delete;
    ChatDataBase& operator=(const ChatDataBase&) = delete;

    // Opens the signed-in member's file, creating it and any missing table; the rows of the tables
    // present are kept. A file SQLite calls no database or corrupt, or one whose tables the store
    // cannot work on (ChatStoreSchema), is moved aside (renamed with a ".damaged-<seconds>" suffix)
    // and a new one made; any other failure leaves the store closed and the file as it was.
    bool openDB();
    bool isOpened() const { return m_db != nullptr; }
    void closeDB();
    // Closes the store and removes the signed-in member's file (with its journal).
    void deleteDB();
    bool IsTableExists(std::string_view tableName);

    // Messages. A successful insert gives the message its new row id as `pk`.
    bool insertChatMsg(ChatMessage& message);
    // Messages that arrived together (a batch of offline messages, a mail check), in one
    // transaction; answers how many were stored. A batch the file refuses as a whole leaves no row
    // and is stored one by one, so that a message the file refuses costs only itself.
    std::size_t insertChatMsgs(const std::vector<std::shared_ptr<ChatMessage>>& messages);
    bool deleteChatMsg(const ChatMessage& message);
    bool deleteChatMsgFromUser(uint32_t uid);
    bool clearChatMsg();
    bool setChatMsgIsReadFromUser(uint32_t uid);
    // Whether a message of `friendUid` is stored under `msgId`.
    bool hasChatMsgWithId(uint32_t friendUid, std::string_view msgId);
    // As both bounds of a history page: the newest messages, whatever time they carry.
    static constexpr std::int64_t kNewest = INT64_MAX;

    // One page of history with `uid`, newest first, at most 10: the messages before (before,
    // beforePk) in (createdAt, pk) order. The page after the oldest shown message passes both of
    // its values, so messages of the same second are neither skipped nor repeated; without beforePk
    // the page holds only messages strictly older than `before`.
    std::vector<std::shared_ptr<ChatMessage>> getChatMsgFromUser(uint32_t uid, std::int64_t before,
        std::int64_t beforePk = 0);
    int numberOfUnreadChatMsg() const;
    int numberOfUnReadChatMsgFrom(uint32_t uid) const;
    int numberOfChatMsgFrom(uint32_t uid) const;
    int numberOfFriendWithUnreadChatMsg() const;
    // At most 50 partners, most recent first, each described by its latest (unread) message.
    std::vector<std::shared_ptr<UserInfo>> getUnReadConversation();
    std::vector<std::shared_ptr<UserInfo>> getAllConversation();

    // Chat friends.
    bool isExitChatFriend(uint32_t uid);
    // A friend already stored is left as it is (and the answer is YES).
    bool insertChatFriend(const UserInfo& friendInfo);
    bool updateChatFriend(uint32_t uid, std::int64_t withCtime);
    bool deleteFriend(uint32_t uid);
    // Most recently opened or added first.
    std::vector<std::shared_ptr<UserInfo>> getAllChatFriends();
    std::shared_ptr<UserInfo> getChatFriendWithUid(uint32_t uid);

    // Configuration of the signed-in member. An empty key is refused.
    std::optional<std::string> getConfig(std::string_view key);
    bool setConfig(std::string_view key, std::string_view andValue);

    static std::filesystem::path storePath();

private:
    kit::Status openFile(const std::filesystem::path& path);
    bool insertTogether(const std::vector<std::shared_ptr<ChatMessage>>& messages);
    kit::Result<bool> tableExists(std::string_view tableName);
    bool ExecSQL(const char* script);
    bool execWithUid(const char* sql, uint32_t uid);
    int countWithUid(const char* sql, std::optional<uint32_t> uid, int whenClosed) const;
    std::vector<std::shared_ptr<UserInfo>> readConversations(const char* sql, bool withUnreadCount);
    std::vector<std::shared_ptr<UserInfo>> readFriends(ChatStatement& statement, std::optional<uint32_t> uid);

    sqlite3* m_db = nullptr;
    mutable ChatStatementCache m_statements; // Lent even to the counts.
    ChatCheckpointer m_checkpointer;
};

} // namespace zelmora
